#pragma once

#include <QDialog>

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
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SortBy(int column);

  Workspace& workspace_;
  Dialogs& dialogs_;
  bool restoring_width_ = false;
};

}  // namespace brelune::ui
