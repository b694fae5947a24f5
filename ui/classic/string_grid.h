#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace brelune::ui {

// A grid of texts whose row 0 is a fixed header row that stays on top while the other
// rows scroll. Rows are counted with the header (RowCount() includes it) and pressed
// points are reported in grid coordinates, 0, 0 being the header row's top-left corner.
class StringGrid : public QTableWidget {
  Q_OBJECT

 public:
  StringGrid(int columns, int column_width, int row_height, QWidget* parent = nullptr);

  int RowCount() const { return rowCount() + 1; }
  // Rows beyond `count` go with their texts; new rows are empty. At least the header stays.
  void SetRowCount(int count);
  int RowHeight() const { return row_height_; }

  QString Cell(int col, int row) const;
  void SetCell(int col, int row, const QString& text);
  // The tooltip over every cell of data row `row`; rows added later have none.
  void SetRowHint(int row, const QString& text);
  // Every row's texts, header first, as tab-separated lines each ending in "\n", without
  // the empty rows at the bottom.
  QString TabSeparatedLines() const;

  // The current cell in grid rows (row 1 is the first data row); -1 when there is none.
  int Col() const;
  int Row() const;
  void SetCurrentCell(int col, int row);

 signals:
  // A press of any mouse button on the grid, after the grid's own handling of it, at
  // `position` in grid coordinates.
  void mouseDown(QPoint position);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Copy puts the whole grid on the clipboard, not the current cell, so the rows paste
  // into a spreadsheet; the current cell stays.
  void keyPressEvent(QKeyEvent* event) override;
  // Only clicks and arrow keys move the current cell: typing a character finds nothing.
  void keyboardSearch(const QString& search) override;
  // The current cell stays marked whatever the modifier keys (Ctrl+click unmarks nothing).
  QItemSelectionModel::SelectionFlags selectionCommand(
      const QModelIndex& index, const QEvent* event = nullptr) const override;

 private:
  friend class GridHeader;
  void ReportPress(QMouseEvent* event, QWidget* from);

  int row_height_;
};

// The header row: plain cells in the header colours, text 2 pixels in, no lines.
class GridHeader : public QHeaderView {
  Q_OBJECT

 public:
  GridHeader(StringGrid* grid, int row_height);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  StringGrid* grid_;
  int row_height_;
};

// Data cells: filled in the grid's colours, text 2 pixels in from the left and top edges
// and cut at the cell's borders; the current cell in the selection colours.
class GridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace brelune::ui
