#pragma once

#include <QDialog>
#include <QMargins>
#include <QSize>
#include <vector>

#include "core/ordering.h"
#include "ui/frame_known.h"
#include "ui/workspace.h"

namespace brelune::ui {

class Dialogs;
class StringGrid;

// The results window: the matches of the last calculation as a three-column grid
// (combined value, value A, value B), re-ordered by a press in the header row. It can be
// made taller or shorter, never wider or narrower. Ctrl+C copies the whole grid; a result
// row's tooltip gives its deviation from the wanted value.
//
// Glossary: each control's design name, kept as its Qt object name, and its member.
//   FormResultat    this window
//   GridResultat    grid_           the result rows under their header captions
//   SortColumn      sort_column_    the column the rows are ordered by
class ResultsWindow : public QDialog {
  Q_OBJECT

 public:
  // The outer size, the window manager's frame included.
  static constexpr int kWidth = 222;
  static constexpr int kHeight = 244;
  static constexpr int kColumnWidth = 64;
  static constexpr int kRowHeight = 18;

  ResultsWindow(Workspace& workspace, Dialogs& dialogs, QWidget* parent = nullptr);

  // The wanted value of the calculation whose rows come next, for the rows' tooltips.
  void SetWantedValue(long double value) { wanted_value_ = value; }
  // Orders the whole result store by the combined value, writes the header captions for
  // it and rewrites every data row.
  void SortByResultat();
  // Shows the window modally for a new calculation whose rows are already in place.
  void ShowForNewCalculation();

  ResultColumn SortColumn() const { return sort_column_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // A press on the grid at `position` (grid coordinates): a header press re-orders.
  void GridResultatMouseDown(QPoint position);
  // The size the window takes when asked for `requested` (outer sizes): the same height,
  // the fixed width. Adds or removes the grid's empty rows below the results.
  QSize FormCanResize(QSize requested);

  // Re-orders the whole store by `column`, writes the header captions for it and rewrites
  // every data row.
  void SortBy(ResultColumn column);
  // Writes the store's entries into the data rows, each with its deviation as tooltip;
  // nothing when the store is empty.
  void FillGridResultat();
  // "Écart : +0,83 %": how far `result` lies from the wanted value.
  QString DeviationHint(long double result) const;
  // Once the frame is known, shrinks the client area so that the outer size stays.
  void FitToFrame();
  // Whether the platform is only now reporting a size the fitting asked for.
  bool TakeLateReport(QSize size);
  int ClientWidth() const { return kWidth - frame_.left() - frame_.right(); }

  Workspace& workspace_;
  Dialogs& dialogs_;
  StringGrid* grid_;
  ResultColumn sort_column_ = ResultColumn::Resultat;
  long double wanted_value_ = 0;
  FrameKnown frame_known_;
  // The frame the client area was fitted to; none before.
  QMargins frame_;
  bool own_resize_ = false;
  // Sizes the platform may still report on its way to the fitted size.
  std::vector<QSize> late_reports_;
};

}  // namespace brelune::ui
