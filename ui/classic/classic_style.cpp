/*
 * Paints combo boxes and line edits by hand through a proxy style, and passes what it does not
 * handle to a base style. For a combo box, subControlRect() fixes where the button and text go;
 * the two drawing overrides use those same rectangles, so painting and mouse hits agree. The
 * frame, button and arrow painters are free functions that can also be called without the style.
 */
#include "ui/classic/classic_style.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QWidget>

#include "ui/common/look.h"

namespace brelune::ui {
namespace {

constexpr int kFrame = 2;
constexpr int kButtonWidth = 16;

class ClassicStyle : public QProxyStyle {
 public:
  // The proxy takes ownership of its base style, so it gets a fresh instance made by name rather
  // than the application's own object.
  ClassicStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    // A plain list under the box rather than a menu laid over it.
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_DefaultFrameWidth) return kFrame;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelLineEdit) {
      const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
      painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
      // A line edit with its frame turned off reports a line width of 0 and gets the fill alone.
      if (frame != nullptr && frame->lineWidth > 0) DrawSunkenFrame(painter, option->rect);
      return;
    }
    if (element == PE_FrameLineEdit) {
      DrawSunkenFrame(painter, option->rect);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override {
    if (control != CC_ComboBox) return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect r = option->rect;
    const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    const bool editable = box != nullptr && box->editable;
    switch (sub) {
      case SC_ComboBoxFrame:
        return r;
      case SC_ComboBoxArrow:
        // QRect::right() is left + width - 1, hence the + 1. In a box 100 wide at x = 0, the
        // button starts at 99 - 2 - 16 + 1 = 82 and covers 82 to 97, leaving two pixels for the
        // frame.
        return QRect(r.right() - kFrame - kButtonWidth + 1, r.top() + kFrame, kButtonWidth,
                     r.height() - 2 * kFrame);
      case SC_ComboBoxEditField: {
        // An editable box keeps one more pixel around its line edit. With a width of 100 the field
        // covers 3 to 81, or 2 to 81 when not editable, so both end right before the button at 82.
        const int inset = editable ? kFrame + 1 : kFrame;
        return QRect(r.left() + inset, r.top() + inset, r.width() - inset - kFrame - kButtonWidth,
                     r.height() - 2 * inset);
      }
      default:
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    if (control != CC_ComboBox) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const QRect r = option->rect;
    painter->save();
    // Just the inside is filled, as the sunken frame covers the two outer pixels on each side.
    painter->fillRect(r.adjusted(kFrame, kFrame, -kFrame, -kFrame),
                      option->palette.brush(QPalette::Base));
    DrawSunkenFrame(painter, r);
    const QRect button = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
    // The button looks pressed only when the arrow is the active part, not whenever the box is
    // sunken.
    const bool down =
        (option->state & State_Sunken) && (option->activeSubControls & SC_ComboBoxArrow);
    DrawRaisedButton(painter, button, down);
    DrawArrow(painter, button, false, down, 7);
    painter->restore();
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    // An editable box shows its text through its line edit, so the base style handles that case.
    if (element != CE_ComboBoxLabel || box == nullptr || box->editable) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    // The selected item in the closed box, highlighted while the box has the focus.
    const QRect field = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget);
    const bool focused = (option->state & State_HasFocus) != 0;
    painter->save();
    // Keeps a long item from running over the arrow button.
    painter->setClipRect(field);
    const QRect item = field.adjusted(1, 1, -1, -1);
    if (focused) painter->fillRect(item, option->palette.brush(QPalette::Highlight));
    painter->setPen(option->palette.color(focused ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(item.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      box->currentText);
    painter->restore();
  }
};

// The second colour is drawn last and so takes the top right and bottom left corners, which both
// pairs of lines share.
void Edge(QPainter* p, const QRect& r, QColor top_left, QColor bottom_right) {
  p->setPen(top_left);
  p->drawLine(r.topLeft(), r.topRight());
  p->drawLine(r.topLeft(), r.bottomLeft());
  p->setPen(bottom_right);
  p->drawLine(r.bottomLeft(), r.bottomRight());
  p->drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

void UseClassicStyle(QWidget* widget) {
  auto* style = new ClassicStyle;
  // QWidget::setStyle() does not take ownership; without a parent the style would leak.
  style->setParent(widget);
  widget->setStyle(style);
}

void DrawSunkenFrame(QPainter* painter, const QRect& rect) {
  painter->save();
  // Two nested rings make the two-pixel frame that kFrame reserves; changing one means changing
  // the other.
  Edge(painter, rect, QColor(look::kGrey), QColor(look::kWhite));
  Edge(painter, rect.adjusted(1, 1, -1, -1), Qt::black, QColor(look::kSilver));
  painter->restore();
}

void DrawRaisedButton(QPainter* painter, const QRect& rect, bool down) {
  painter->save();
  painter->fillRect(rect, QColor(look::kSilver));
  if (down) {
    painter->setPen(QColor(look::kGrey));
    // drawRect() with a one-pixel pen reaches one pixel past the rectangle's width and height, so
    // it is shrunk to stay inside.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
  } else {
    Edge(painter, rect, QColor(look::kSilver), Qt::black);
    Edge(painter, rect.adjusted(1, 1, -1, -1), QColor(look::kWhite), QColor(look::kGrey));
  }
  painter->restore();
}

// Stacks horizontal lines, each two pixels shorter than the last. Width 7 gives (7 + 1) / 2 = 4
// rows of 7, 5, 3 and 1 pixels; the width must be odd to end in a single-pixel tip. In a button 16
// wide the arrow starts (16 - 7) / 2 = 4 pixels in.
void DrawArrow(QPainter* painter, const QRect& rect, bool up, bool down, int width) {
  const int rows = (width + 1) / 2;
  const int shift = down ? 1 : 0;
  const int left = rect.left() + (rect.width() - width) / 2 + shift;
  const int top = rect.top() + (rect.height() - rows) / 2 + shift;
  painter->save();
  painter->setPen(Qt::black);
  for (int i = 0; i < rows; ++i) {
    // The widest line is drawn first: at the bottom for an up arrow, at the top for a down arrow.
    const int y = up ? top + rows - 1 - i : top + i;
    painter->drawLine(left + i, y, left + width - 1 - i, y);
  }
  painter->restore();
}

}  // namespace brelune::ui
