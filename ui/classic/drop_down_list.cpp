/*
 * Sets up two combo boxes that share a style, a row limit and an item delegate, and differ in row
 * height and typing. The editable one tracks whether its text was typed over, since the index
 * QComboBox keeps does not tell. Typing sets that flag; picking an item or calling Select() clears
 * it.
 */
#include "ui/classic/drop_down_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>

#include "ui/classic/classic_style.h"

namespace brelune::ui {
namespace {

constexpr int kMaxVisibleItems = 8;

void UseClassicLook(QComboBox* box, int row_height) {
  UseClassicStyle(box);
  box->setMaxVisibleItems(kMaxVisibleItems);
  // The box does not own its delegate through this call; the delegate's constructor makes the box
  // its parent, which frees it.
  box->setItemDelegate(new ItemRowDelegate(box, row_height));
}

}  // namespace

ItemRowDelegate::ItemRowDelegate(QComboBox* owner, int row_height)
    : QStyledItemDelegate(owner), owner_(owner), row_height_(row_height) {}

void ItemRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const bool highlighted = (option.state & QStyle::State_Selected) != 0;
  // Ordinary rows follow the selector's own palette, highlighted ones the application's, so a
  // recoloured selector keeps the system's selection colours.
  const QPalette& colours = highlighted ? QApplication::palette() : owner_->palette();
  painter->save();
  painter->fillRect(option.rect, colours.brush(highlighted ? QPalette::Highlight : QPalette::Base));
  painter->setPen(colours.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(owner_->font());
  painter->setClipRect(option.rect);
  painter->drawText(option.rect.adjusted(2, 0, 0, 0),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
  painter->restore();
}

QSize ItemRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  // The width still comes from the base delegate; only the height is fixed.
  return QSize(QStyledItemDelegate::sizeHint(option, index).width(), row_height_);
}

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) { UseClassicLook(this, 16); }

UnitComboBox::UnitComboBox(QWidget* parent) : QComboBox(parent) {
  // Creates the line edit, with a default completer, so it must precede the calls below that use
  // or change them.
  setEditable(true);
  // A plain edit: no completion, and Enter neither adds nor picks an item.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  UseClassicLook(this, 13);
  lineEdit()->installEventFilter(this);
  // textEdited fires for the user's edits but not for text set by code, so choosing an item does
  // not raise the flag.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typed_over_ = true; });
  // activated also fires when the item picked is already the current one, where
  // currentIndexChanged would stay silent.
  connect(this, &QComboBox::activated, this, [this] { typed_over_ = false; });
}

int UnitComboBox::SelectedIndex() const { return typed_over_ ? -1 : currentIndex(); }

void UnitComboBox::Select(int index) {
  const QSignalBlocker blocker(this);
  setCurrentIndex(index);
  typed_over_ = false;
}

bool UnitComboBox::eventFilter(QObject* watched, QEvent* event) {
  // Swallows Enter before the line edit sees it; other keys go on as usual.
  if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
    const auto key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  }
  return QComboBox::eventFilter(watched, event);
}

}  // namespace brelune::ui
