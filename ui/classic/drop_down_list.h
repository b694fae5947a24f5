#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

namespace brelune::ui {

// Draws each item of a selector's opened list as one fixed-height row filled with the
// selector's own colours, the text at the top of the row 2 pixels in, the highlighted
// item in the system's selection colours.
class ItemRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  ItemRowDelegate(QComboBox* owner, int row_height);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QComboBox* owner_;
  int row_height_;
};

// A closed list to pick one item from, without typing: items 16 pixels high, at most
// 8 shown at a time, a classic sunken box with its arrow button.
class DropDownList : public QComboBox {
  Q_OBJECT

 public:
  explicit DropDownList(QWidget* parent = nullptr);
};

// An editable selector (the unit prefixes): items 13 pixels high. Once the user types
// into it, it has no selected item until one is picked from its list again, so
// SelectedIndex() is then -1.
class UnitComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit UnitComboBox(QWidget* parent = nullptr);
  int SelectedIndex() const;
  // Selects an item from code; fires no change.
  void Select(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool typed_over_ = false;
};

}  // namespace brelune::ui
