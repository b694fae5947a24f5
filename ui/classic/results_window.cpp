#include "ui/classic/results_window.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <optional>

#include "core/requests/exact_match.h"
#include "core/scan/ordering.h"
#include "core/text/deviation.h"
#include "core/text/exact_text.h"
#include "ui/classic/selector_indexes.h"
#include "ui/classic/string_grid.h"
#include "ui/common/app_icon.h"
#include "ui/common/dialogs.h"
#include "ui/common/look.h"

namespace brelune::ui {

ResultsWindow::ResultsWindow(const Workspace& workspace, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), workspace_(workspace), dialogs_(dialogs) {
  setObjectName(QStringLiteral("FormResultat"));
  setWindowTitle(QStringLiteral("FormResultat"));
  setWindowIcon(AppIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setFont(look::WindowFont());
  setSizeGripEnabled(false);

  grid_ = new StringGrid(3, kColumnWidth, kRowHeight, this);
  grid_->setObjectName(QStringLiteral("GridResultat"));
  QPalette grid = look::FieldPalette(grid_->palette(), look::kDarkGreen, look::kWhite);
  grid.setColor(QPalette::Button, QColor(look::kGrey));
  grid.setColor(QPalette::ButtonText, QColor(look::kWhite));
  grid_->setPalette(grid);
  grid_->horizontalHeader()->setPalette(grid);
  grid_->SetRowCount(10);
  grid_->SetCurrentCell(0, 1);
  grid_->setGeometry(0, 0, kWidth, kHeight);
  connect(grid_, &StringGrid::mouseDown, this, &ResultsWindow::OrderByPressedColumn);

  // The frame is not known yet: the client area takes the outer size until it is.
  setFixedWidth(kWidth);
  resize(kWidth, kHeight);
  // The frame's top-left corner; placed, not centred; later displays keep wherever the
  // user left it.
  move(351, 369);
}

void ResultsWindow::ShowMatches(ResultStore& matches, long double wanted_value,
                                std::optional<ExactDecimal> exact_wanted, Operation operation) {
  matches_ = &matches;
  wanted_value_ = wanted_value;
  exact_wanted_ = std::move(exact_wanted);
  operation_ = operation;
  OrderBy(ResultColumn::Resultat);
  sort_column_ = ResultColumn::Resultat;
  dialogs_.ShowResults(*this);
}

void ResultsWindow::OrderBy(ResultColumn column) {
  if (matches_ != nullptr) SortBy(*matches_, column);
  const auto captions = HeaderCaptions(column);
  for (int c = 0; c < kResultColumnCount; ++c) {
    grid_->SetCell(c, 0, QString::fromStdString(captions[c]));
  }
  WriteRows();
}

void ResultsWindow::WriteRows() {
  if (matches_ == nullptr || matches_->ResultCount <= 0) return;
  const ResultStore& matches = *matches_;
  grid_->setUpdatesEnabled(false);
  grid_->SetRowCount(matches.ResultCount + 1);
  for (int n = 0; n < matches.ResultCount; ++n) {
    const auto row = ResultRow(matches, n, workspace_.separator);
    for (int c = 0; c < kResultColumnCount; ++c) {
      grid_->SetCell(c, n + 1, QString::fromStdString(row[c]));
    }
    grid_->SetRowHint(n + 1, DeviationHint(matches.entries[static_cast<std::size_t>(n)]));
  }
  if (grid_->Row() < 1) grid_->SetCurrentCell(0, 1);
  grid_->setUpdatesEnabled(true);
}

QString ResultsWindow::DeviationHint(const Match& match) const {
  const std::string deviation =
      exact_wanted_ ? FormatDeviationExact(ExactOf(match, operation_).value, *exact_wanted_,
                                           workspace_.separator)
                    : FormatDeviation(match.value, wanted_value_, workspace_.separator);
  // A wanted value of 0 has no deviation: "-" alone, no percent.
  const QString percent = deviation == "-" ? QString() : QStringLiteral(" %");
  return QStringLiteral("\u00c9cart : ") + QString::fromStdString(deviation) + percent;
}

void ResultsWindow::OrderByPressedColumn(QPoint position) {
  if (position.y() > kRowHeight) return;
  const int col = position.x() / kColumnWidth;
  if (col == static_cast<int>(sort_column_)) return;
  const std::optional<ResultColumn> column = ResultColumnAt(col);
  if (!column) return;
  try {
    sort_column_ = *column;
    OrderBy(sort_column_);
    grid_->SetCurrentCell(col, 1);
  } catch (const std::exception& error) {
    dialogs_.ShowError(ErrorDisplayText(error));
  }
}

QSize ResultsWindow::ConstrainResize(QSize requested) {
  const int H = grid_->height();
  const int n = grid_->RowCount();
  if (n * kRowHeight < H) {
    grid_->SetRowCount(H / kRowHeight + 1);
  } else {
    int first_empty = n;
    for (int row = 0; row < n; ++row) {
      if (grid_->Cell(0, row).isEmpty()) {
        first_empty = row;
        break;
      }
    }
    grid_->SetRowCount(first_empty);
  }
  return QSize(kWidth, requested.height());
}

void ResultsWindow::FitToFrame() {
  // Only while shown, so that the fitting takes the same path on every platform.
  if (!isVisible()) return;
  const std::optional<QMargins> frame = frame_known_.FirstTime(*this);
  if (!frame) return;
  frame_ = *frame;
  const QWindow* handle = windowHandle();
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

bool ResultsWindow::TakeLateReport(QSize size) {
  const auto it = std::find(late_reports_.begin(), late_reports_.end(), size);
  if (it == late_reports_.end()) {
    late_reports_.clear();
    return false;
  }
  late_reports_.erase(late_reports_.begin(), it + 1);
  return true;
}

void ResultsWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitToFrame();
}

void ResultsWindow::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // Where the frame arrives after the window is shown, its first move says so.
  FitToFrame();
}

void ResultsWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Our own sizes only move the grid: fitting the frame and putting the width back.
  if (!own_resize_ && !TakeLateReport(event->size())) {
    // The first size the window is shown at is no change, and neither is a size the
    // platform reports again; every other size is. The rule works on outer sizes.
    QSize outer(kWidth, event->size().grownBy(frame_).height());
    if (event->oldSize().isValid() && event->oldSize() != event->size()) {
      outer = ConstrainResize(outer);
    }
    // A platform that maximises past the fixed width, or shows the window again at its
    // maximised size, gets the width put back.
    const QSize client = outer.shrunkBy(frame_);
    if (client.width() != width()) {
      own_resize_ = true;
      resize(client);
      own_resize_ = false;
    }
  }
  grid_->setGeometry(0, 0, width(), height());
}

void ResultsWindow::keyPressEvent(QKeyEvent* event) {
  // The window has no Cancel button: Escape closes nothing.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace brelune::ui
