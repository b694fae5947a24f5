/*
 * Paints the whole group box itself, without calling QGroupBox's own painting. Two rings with
 * swapped colours form the etched line, then the caption's background is filled over them, so the
 * order of the steps matters.
 */
#include "ui/classic/group_panel.h"

#include <QPainter>

#include "ui/common/look.h"

namespace brelune::ui {
namespace {

// One ring of a 3-D frame: `top` along the top and left, `bottom` along the others.
void FrameRing(QPainter& p, const QRect& r, QColor top, QColor bottom) {
  p.setPen(top);
  p.drawLine(r.bottomLeft(), r.topLeft());
  p.drawLine(r.topLeft(), r.topRight());
  p.setPen(bottom);
  p.drawLine(r.topRight(), r.bottomRight());
  p.drawLine(r.bottomRight(), r.bottomLeft() - QPoint(1, 0));
}

}  // namespace

GroupPanel::GroupPanel(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
  // Has the background filled before paintEvent(), which fills only behind the caption.
  setAutoFillBackground(true);
}

void GroupPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics metrics(font());
  const int text_height = metrics.height();
  // With a text height of 16 the frame starts at y = 7, so its two top rows, 7 and 8, straddle the
  // caption's middle.
  const QRect outer(0, text_height / 2 - 1, width() - 1, height() - (text_height / 2 - 1) - 1);
  FrameRing(p, outer, QColor(look::kGrey), QColor(look::kWhite));
  FrameRing(p, outer.adjusted(1, 1, -1, -1), QColor(look::kWhite), QColor(look::kGrey));
  const QRect caption(8, 0, metrics.horizontalAdvance(title()), text_height);
  p.fillRect(caption, palette().brush(QPalette::Window));
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}

}  // namespace brelune::ui
