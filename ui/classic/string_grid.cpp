/*
 * Builds a read-only text grid on QTableWidget, with the horizontal header playing row 0 and table
 * row n shown as grid row n + 1. Cell(), SetCell(), Row() and SetCurrentCell() each make that
 * shift, so callers see one numbering. The header and the cell delegate paint through the same
 * text helper, which makes both kinds of row look alike. Presses on the header or the data area
 * end in ReportPress(), which turns them into grid coordinates for the mouseDown signal.
 */
#include "ui/classic/string_grid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace brelune::ui {
namespace {

constexpr int kTextInset = 2;

void DrawCellText(QPainter* painter, const QRect& cell, const QString& text) {
  // The clip is undone by restore(); left in place, it would cut off the cells painted next with
  // the same painter.
  painter->save();
  painter->setClipRect(cell);
  painter->drawText(cell.adjusted(kTextInset, kTextInset, 0, 0),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  painter->restore();
}

}  // namespace

StringGrid::StringGrid(int columns, int column_width, int row_height, QWidget* parent)
    : QTableWidget(parent), row_height_(row_height) {
  // Installed before anything else touches the header, since setHorizontalHeader() replaces the
  // existing one and settings made on that would be lost.
  setHorizontalHeader(new GridHeader(this, row_height));
  setColumnCount(columns);
  // Without labels of their own the columns would show Qt's default headings, the numbers 1, 2, 3.
  QStringList empty;
  for (int c = 0; c < columns; ++c) empty << QString();
  setHorizontalHeaderLabels(empty);

  QHeaderView* columns_header = horizontalHeader();
  // The style's minimum section size could otherwise widen narrow columns; the same is done below
  // for low rows.
  columns_header->setMinimumSectionSize(0);
  columns_header->setDefaultSectionSize(column_width);
  columns_header->setSectionResizeMode(QHeaderView::Fixed);
  columns_header->setSectionsMovable(false);
  columns_header->setSectionsClickable(false);
  columns_header->setHighlightSections(false);
  columns_header->setStretchLastSection(false);
  for (int c = 0; c < columns; ++c) setColumnWidth(c, column_width);

  QHeaderView* rows_header = verticalHeader();
  rows_header->hide();
  rows_header->setMinimumSectionSize(0);
  rows_header->setDefaultSectionSize(row_height);
  rows_header->setSectionResizeMode(QHeaderView::Fixed);

  setItemDelegate(new GridCellDelegate(this));
  setShowGrid(false);
  setFrameShape(QFrame::NoFrame);
  setWordWrap(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setDragEnabled(false);
  setCornerButtonEnabled(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Tab moves the focus on to the next control instead of walking through the cells.
  setTabKeyNavigation(false);
  setFocusPolicy(Qt::StrongFocus);
  // The current cell is the one marked, also when rows removed under it move it.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // The index is invalid when no cell is current any more, for instance after the last
            // data row is removed; there is then nothing to mark.
            if (current.isValid()) {
              selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
            }
          });
}

// The header is not a table row, so a count of 5 makes 4 data rows. Counts of 0 or less are raised
// to 1 and leave no data rows.
void StringGrid::SetRowCount(int count) { setRowCount(std::max(count, 1) - 1); }

// A cell that was never written has no item and reads as an empty text, so callers need not tell
// the two apart.
QString StringGrid::Cell(int col, int row) const {
  if (row == 0) {
    const QTableWidgetItem* header = horizontalHeaderItem(col);
    return header != nullptr ? header->text() : QString();
  }
  const QTableWidgetItem* cell = item(row - 1, col);
  return cell != nullptr ? cell->text() : QString();
}

void StringGrid::SetCell(int col, int row, const QString& text) {
  if (row == 0) {
    if (QTableWidgetItem* header = horizontalHeaderItem(col)) {
      header->setText(text);
    } else {
      setHorizontalHeaderItem(col, new QTableWidgetItem(text));
    }
    return;
  }
  if (QTableWidgetItem* cell = item(row - 1, col)) {
    cell->setText(text);
  } else {
    // Items are made on first writing and then belong to the table. The flags leave out editing,
    // so the cell can be selected but not typed into.
    auto* fresh = new QTableWidgetItem(text);
    fresh->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row - 1, col, fresh);
  }
}

void StringGrid::SetRowHint(int row, const QString& text) {
  if (row < 1) return;
  for (int col = 0; col < columnCount(); ++col) {
    // A tooltip is kept by an item, so an unwritten cell first gets one with an empty text. Cell()
    // still returns the same for it.
    if (item(row - 1, col) == nullptr) SetCell(col, row, QString());
    item(row - 1, col)->setToolTip(text);
  }
}

QString StringGrid::TabSeparatedLines() const {
  int rows = RowCount();
  // Rows are dropped from the bottom until one holds a text, so empty rows between filled ones
  // stay. With texts in rows 0 and 2 of 6, rows ends at 3 and row 1 becomes a line of tabs alone.
  // If the header is blank too, the result is an empty string.
  const auto empty = [this](int row) {
    for (int col = 0; col < columnCount(); ++col) {
      if (!Cell(col, row).isEmpty()) return false;
    }
    return true;
  };
  while (rows > 0 && empty(rows - 1)) --rows;
  QString lines;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columnCount(); ++col) {
      if (col > 0) lines += u'\t';
      lines += Cell(col, row);
    }
    lines += u'\n';
  }
  return lines;
}

int StringGrid::Col() const { return currentColumn(); }

int StringGrid::Row() const {
  const int row = currentRow();
  // Table row 0 is grid row 1. Having no current row must stay -1, as adding 1 would turn it into
  // 0, the header.
  return row < 0 ? -1 : row + 1;
}

void StringGrid::SetCurrentCell(int col, int row) {
  // The header row can't be current; asking for it leaves the current cell where it was.
  if (row < 1) return;
  setCurrentCell(row - 1, col);
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
  // Only the left button moves the current cell; every button is reported.
  if (event->button() == Qt::LeftButton) {
    QTableWidget::mousePressEvent(event);
  } else {
    setFocus(Qt::MouseFocusReason);
    event->accept();
  }
  // Reported last, so that a receiver asking for Row() and Col() after a left press on a cell gets
  // the newly current cell.
  ReportPress(event, viewport());
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press like the first.
  mousePressEvent(event);
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    QGuiApplication::clipboard()->setText(TabSeparatedLines());
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void StringGrid::keyboardSearch(const QString&) {}

QItemSelectionModel::SelectionFlags StringGrid::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
  QItemSelectionModel::SelectionFlags flags = QTableWidget::selectionCommand(index, event);
  // In single selection Qt answers Ctrl+click on the selected cell with Deselect, which would
  // leave a current cell without its mark. Selecting it again keeps the two together.
  if (flags & QItemSelectionModel::Deselect) flags = QItemSelectionModel::ClearAndSelect;
  return flags;
}

void StringGrid::ReportPress(QMouseEvent* event, QWidget* from) {
  // The event's position is relative to the widget pressed. Under a header 17 pixels high, a press
  // at 5, 3 in the data area becomes 5, 20 in the grid.
  const QPoint at = from->mapTo(this, event->position().toPoint());
  emit mouseDown(at);
}

GridHeader::GridHeader(StringGrid* grid, int row_height)
    : QHeaderView(Qt::Horizontal, grid), grid_(grid), row_height_(row_height) {}

// The table takes the header's height from this hint, which keeps row 0 at the height given for
// the data rows.
QSize GridHeader::sizeHint() const { return QSize(QHeaderView::sizeHint().width(), row_height_); }

void GridHeader::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // Beyond the last column the grid's own colour shows, as below the last row.
  painter.fillRect(viewport()->rect(), grid_->palette().brush(QPalette::Base));
  painter.setFont(font());
  for (int c = 0; c < count(); ++c) {
    // The viewport position takes horizontal scrolling into account, so the headings stay above
    // their columns.
    const QRect cell(sectionViewportPosition(c), 0, sectionSize(c), height());
    painter.fillRect(cell, palette().brush(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    DrawCellText(&painter, cell, model()->headerData(c, Qt::Horizontal).toString());
  }
}

// The base class is not called, so a press on a column border can't start a resize.
void GridHeader::mousePressEvent(QMouseEvent* event) {
  event->accept();
  grid_->setFocus(Qt::MouseFocusReason);
  grid_->ReportPress(event, viewport());
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

// The header row can be neither dragged nor resized.
void GridHeader::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void GridHeader::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  // Selected can stand for current here because the grid selects each valid cell that becomes
  // current.
  const bool current = (option.state & QStyle::State_Selected) != 0;
  const QPalette::ColorGroup group =
      (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
  painter->fillRect(option.rect,
                    option.palette.brush(group, current ? QPalette::Highlight : QPalette::Base));
  painter->setPen(
      option.palette.color(group, current ? QPalette::HighlightedText : QPalette::Text));
  DrawCellText(painter, option.rect, index.data(Qt::DisplayRole).toString());
}

}  // namespace brelune::ui
