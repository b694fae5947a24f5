#pragma once

#include <QDialog>
#include <QMargins>
#include <QSize>
#include <optional>
#include <vector>

#include "core/circuits/operation.h"
#include "core/numbers/exact_decimal.h"
#include "core/scan/match.h"
#include "core/scan/ordering.h"
#include "ui/classic/frame_known.h"
#include "ui/classic/workspace.h"

namespace brelune::ui {

class Dialogs;
class StringGrid;

// The results window: the matches of the last calculation as a three-column grid
// (combined value, value A, value B), re-ordered by a press in the header row. It can be
// made taller or shorter, never wider or narrower. Ctrl+C copies the whole grid; a result
// row's tooltip gives its deviation from the wanted value.
//
// Glossary: the design's names, kept as the Qt object names of the controls.
//   FormResultat    this window
//   GridResultat    grid_           the result rows under their header captions
//   SortColumn      sort_column_    the column the rows are ordered by
// and the design's handlers and routines, named here for what they do:
//   GridResultatMouseDown                   OrderByPressedColumn
//   FormCanResize                           ConstrainResize
//   SortByResultat, SortByValA, SortByValB  OrderBy(column)
//   FillGridResultat                        WriteRows
class ResultsWindow : public QDialog {
  Q_OBJECT

 public:
  // The outer size, the window manager's frame included.
  static constexpr int kWidth = 222;
  static constexpr int kHeight = 244;
  static constexpr int kColumnWidth = 64;
  static constexpr int kRowHeight = 18;

  // Created hidden. Rows are written with `workspace`'s decimal separator as it stands
  // when they are written.
  ResultsWindow(const Workspace& workspace, Dialogs& dialogs, QWidget* parent = nullptr);

  // Orders `matches` by the combined value, shows them, with their deviation from
  // `wanted_value`, in place of the rows shown before, and shows the window modally;
  // returns once the user has closed it. A header press re-orders `matches` in place, so
  // they must stay alive until the next call. When `matches` is empty the rows shown before
  // stay.
  // With `exact_wanted` (the wanted value as typed, exactly) and the operation, each
  // deviation is the exact one of the candidates' decimal values, as the command line
  // gives it; without, the deviation of the 80-bit values.
  void ShowMatches(ResultStore& matches, long double wanted_value,
                   std::optional<ExactDecimal> exact_wanted = std::nullopt,
                   Operation operation = Operation::Product);

  // The column the rows are ordered by: the combined value after each ShowMatches.
  ResultColumn SortColumn() const { return sort_column_; }

 protected:
  // The client area is fitted to the frame once the frame is known, on either event.
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  // A size from the user or the platform goes through ConstrainResize; the grid fills
  // the client area.
  void resizeEvent(QResizeEvent* event) override;
  // Escape closes nothing: the window has no Cancel button.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // A press on the grid at `position` (grid coordinates): a press in the header row
  // re-orders by the pressed column, unless the rows are in that order already.
  void OrderByPressedColumn(QPoint position);
  // The size the window takes when asked for `requested` (outer sizes): the same height,
  // the fixed width. Adds or removes the grid's empty rows below the results.
  QSize ConstrainResize(QSize requested);

  // Re-orders all the matches by `column`, writes the header captions for it and
  // rewrites every data row.
  void OrderBy(ResultColumn column);
  // Writes the matches into the data rows, each with its deviation as tooltip; nothing
  // when there are none.
  void WriteRows();
  // "Écart : +0,83 %": how far `result` lies from the wanted value.
  QString DeviationHint(const Match& match) const;
  // Once the frame is known, shrinks the client area so that the outer size stays.
  void FitToFrame();
  // Whether the platform is only now reporting a size the fitting asked for.
  bool TakeLateReport(QSize size);
  int ClientWidth() const { return kWidth - frame_.left() - frame_.right(); }

  // Read for its decimal separator only.
  const Workspace& workspace_;
  Dialogs& dialogs_;
  StringGrid* grid_;
  // The matches shown, and the value they were searched for; none before the first.
  ResultStore* matches_ = nullptr;
  long double wanted_value_ = 0;
  std::optional<ExactDecimal> exact_wanted_;
  Operation operation_ = Operation::Product;
  ResultColumn sort_column_ = ResultColumn::Resultat;
  FrameKnown frame_known_;
  // The frame the client area was fitted to; none before.
  QMargins frame_;
  // Set while the window sets its own size, which resizeEvent then leaves alone.
  bool own_resize_ = false;
  // Sizes the platform may still report on its way to the fitted size.
  std::vector<QSize> late_reports_;
};

}  // namespace brelune::ui
