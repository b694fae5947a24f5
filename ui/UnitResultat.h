#pragma once

#include <QDialog>
#include <QMargins>
#include <QSize>
#include <vector>

#include "core/ordering.h"

#include "ui/string_grid.h"
#include "ui/workspace.h"

namespace brelune::ui {

class Dialogs;

// The results window: the matches of the last calculation as a three-column grid
// (combined value, value A, value B), re-ordered by a press in the header row. It can be
// made taller or shorter, never wider or narrower.
class TFormResultat : public QDialog {
  Q_OBJECT

 public:
  // The outer size, the window manager's frame included.
  static constexpr int kWidth = 222;
  static constexpr int kHeight = 244;
  static constexpr int kColumnWidth = 64;
  static constexpr int kRowHeight = 18;

  TFormResultat(Workspace& workspace, Dialogs& dialogs, QWidget* parent = nullptr);

  // Re-order the whole result store by one column, write the header captions for it and
  // rewrite every data row.
  void SortByResultat();
  void SortByValA();
  void SortByValB();
  // Writes the store's entries into the data rows; nothing when the store is empty.
  void FillGridResultat();

  // Shows the window modally for a new calculation whose rows are already in place.
  void ShowForNewCalculation();

  void GridResultatMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
  void FormCanResize(int& NewWidth, int& NewHeight, bool& Resize);

  StringGrid* GridResultat;
  // The column the rows are ordered by.
  int SortColumn = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SortBy(ResultColumn column);
  // Once the frame is known, shrinks the client area so that the outer size stays.
  void FitToFrame();
  // Whether the platform is only now reporting a size the fitting asked for.
  bool TakeLateReport(QSize size);
  int ClientWidth() const { return kWidth - frame_.left() - frame_.right(); }

  Workspace& workspace_;
  Dialogs& dialogs_;
  // The frame the client area was fitted to; none before.
  QMargins frame_;
  bool own_resize_ = false;
  // Sizes the platform may still report on its way to the fitted size.
  std::vector<QSize> late_reports_;
};

}  // namespace brelune::ui
