#include "ui/UnitResultat.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QWindow>
#include <algorithm>
#include <exception>

#include "core/ordering.h"
#include "ui/dialogs.h"
#include "ui/drawings.h"
#include "ui/look.h"
#include "ui/selector_indexes.h"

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

  // The frame is not known yet: the client area takes the outer size until it is.
  setFixedWidth(kWidth);
  resize(kWidth, kHeight);
  // The frame's top-left corner; placed, not centred; later displays keep wherever the
  // user left it.
  move(351, 369);
}

void TFormResultat::SortBy(ResultColumn column) {
  brelune::SortBy(workspace_.results, column);
  const auto captions = HeaderCaptions(column);
  for (int c = 0; c < 3; ++c) GridResultat->SetCell(c, 0, QString::fromStdString(captions[c]));
  FillGridResultat();
}

void TFormResultat::SortByResultat() { SortBy(ResultColumn::Resultat); }
void TFormResultat::SortByValA() { SortBy(ResultColumn::ValA); }
void TFormResultat::SortByValB() { SortBy(ResultColumn::ValB); }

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
  const std::optional<ResultColumn> column = ResultColumnAt(col);
  if (!column) return;
  try {
    SortColumn = col;
    SortBy(*column);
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

void TFormResultat::FitToFrame() {
  // Only while shown, so that the fitting takes the same path on every platform.
  if (!frame_.isNull() || !isVisible()) return;
  const QWindow* handle = windowHandle();
  if (handle == nullptr || handle->frameMargins().isNull()) return;
  frame_ = handle->frameMargins();
  const QSize before = size();
  const QSize fitted(ClientWidth(), before.height() - frame_.top() - frame_.bottom());
  // Limit lowered, size set, limit raised: one size request, never clamped on the way.
  own_resize_ = true;
  setMinimumWidth(fitted.width());
  resize(fitted);
  setMaximumWidth(fitted.width());
  own_resize_ = false;
  // A window manager framing the window on screen answers later, and may first apply the
  // new width limit to the old height.
  if (handle->isVisible()) late_reports_ = {QSize(fitted.width(), before.height()), fitted};
}

bool TFormResultat::TakeLateReport(QSize size) {
  const auto it = std::find(late_reports_.begin(), late_reports_.end(), size);
  if (it == late_reports_.end()) {
    late_reports_.clear();
    return false;
  }
  late_reports_.erase(late_reports_.begin(), it + 1);
  return true;
}

void TFormResultat::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitToFrame();
}

void TFormResultat::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // Where the frame arrives after the window is shown, its first move says so.
  FitToFrame();
}

void TFormResultat::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Our own sizes only move the grid: fitting the frame and putting the width back.
  if (!own_resize_ && !TakeLateReport(event->size())) {
    // The first size the window is shown at is no change, and neither is a size the
    // platform reports again; every other size is. The rule works on outer sizes.
    int new_width = kWidth;
    int new_height = event->size().grownBy(frame_).height();
    if (event->oldSize().isValid() && event->oldSize() != event->size()) {
      bool allowed = true;
      FormCanResize(new_width, new_height, allowed);
    }
    // A platform that maximises past the fixed width, or shows the window again at its
    // maximised size, gets the width put back.
    const QSize client = QSize(new_width, new_height).shrunkBy(frame_);
    if (client.width() != width()) {
      own_resize_ = true;
      resize(client);
      own_resize_ = false;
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
