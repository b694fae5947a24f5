#include "ui/UnitResultat.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <exception>

#include "core/ordering.h"
#include "ui/dialogs.h"
#include "ui/drawings.h"
#include "ui/look.h"

namespace brelune::ui {

TFormResultat::TFormResultat(Workspace& workspace, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), workspace_(workspace), dialogs_(dialogs) {
  setObjectName(QStringLiteral("FormResultat"));
  setWindowTitle(QStringLiteral("FormResultat"));
  setWindowIcon(AppIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setFont(look::WindowFont());
  setSizeGripEnabled(false);

  GridResultat = new StringGrid(3, kColumnWidth, kRowHeight, this);
  GridResultat->setObjectName(QStringLiteral("GridResultat"));
  QPalette grid = look::FieldPalette(GridResultat->palette(), look::kDarkGreen, look::kWhite);
  grid.setColor(QPalette::Button, QColor(look::kGrey));
  grid.setColor(QPalette::ButtonText, QColor(look::kWhite));
  GridResultat->setPalette(grid);
  GridResultat->horizontalHeader()->setPalette(grid);
  GridResultat->SetRowCount(10);
  GridResultat->SetCurrentCell(0, 1);
  GridResultat->setGeometry(0, 0, kWidth, kHeight);
  connect(GridResultat, &StringGrid::mouseDown, this, &TFormResultat::GridResultatMouseDown);

  setFixedWidth(kWidth);
  resize(kWidth, kHeight);
  // Placed, not centred; later displays keep wherever the user left it.
  move(351, 369);
}

void TFormResultat::SortBy(int column) {
  SortByColumn(workspace_.results, column);
  const auto captions = HeaderCaptions(column);
  for (int c = 0; c < 3; ++c) GridResultat->SetCell(c, 0, QString::fromStdString(captions[c]));
  FillGridResultat();
}

void TFormResultat::SortByResultat() { SortBy(kColumnResultat); }
void TFormResultat::SortByValA() { SortBy(kColumnValA); }
void TFormResultat::SortByValB() { SortBy(kColumnValB); }

void TFormResultat::FillGridResultat() {
  const ResultStore& store = workspace_.results;
  if (store.ResultCount <= 0) return;
  GridResultat->setUpdatesEnabled(false);
  GridResultat->SetRowCount(store.ResultCount + 1);
  for (int n = 0; n < store.ResultCount; ++n) {
    const auto row = ResultRow(store, n, workspace_.separator);
    for (int c = 0; c < 3; ++c) GridResultat->SetCell(c, n + 1, QString::fromStdString(row[c]));
  }
  if (GridResultat->Row() < 1) GridResultat->SetCurrentCell(0, 1);
  GridResultat->setUpdatesEnabled(true);
}

void TFormResultat::ShowForNewCalculation() {
  SortColumn = 0;
  dialogs_.ShowResults(*this);
}

void TFormResultat::GridResultatMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
  if (Y > kRowHeight) return;
  const int col = X / kColumnWidth;
  if (col == SortColumn) return;
  if (col >= 3 || col < 0) return;
  try {
    SortColumn = col;
    switch (col) {
      case 0: SortByResultat(); break;
      case 1: SortByValA(); break;
      default: SortByValB(); break;
    }
    GridResultat->SetCurrentCell(SortColumn, 1);
  } catch (const std::exception& error) {
    dialogs_.ShowError(ErrorDisplayText(error.what()));
  }
}

void TFormResultat::FormCanResize(int& NewWidth, int&, bool& Resize) {
  NewWidth = kWidth;
  Resize = true;
  const int H = GridResultat->height();
  const int n = GridResultat->RowCount();
  if (n * kRowHeight < H) {
    GridResultat->SetRowCount(H / kRowHeight + 1);
    return;
  }
  int first_empty = n;
  for (int row = 0; row < n; ++row) {
    if (GridResultat->Cell(0, row).isEmpty()) {
      first_empty = row;
      break;
    }
  }
  GridResultat->SetRowCount(first_empty);
}

void TFormResultat::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Our own putting back of the width only moves the grid.
  if (!restoring_width_) {
    // The first size the window is shown at is no change, and neither is a size the
    // platform reports again; every other size is.
    int new_width = kWidth;
    int new_height = event->size().height();
    if (event->oldSize().isValid() && event->oldSize() != event->size()) {
      bool allowed = true;
      FormCanResize(new_width, new_height, allowed);
    }
    // A platform that maximises past the fixed width, or shows the window again at its
    // maximised size, gets the width put back.
    if (new_width != width()) {
      restoring_width_ = true;
      resize(new_width, new_height);
      restoring_width_ = false;
    }
  }
  GridResultat->setGeometry(0, 0, width(), height());
}

void TFormResultat::keyPressEvent(QKeyEvent* event) {
  // The window has no Cancel button: Escape closes nothing.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace brelune::ui
