#include "ui/classic/click_label.h"

#include <QMouseEvent>

namespace brelune::ui {

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
  setFocusPolicy(Qt::NoFocus);
  // Movement without a button pressed must reach us too.
  setMouseTracking(true);
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  // As with a push button, releasing outside the label cancels the click.
  if (rect().contains(event->position().toPoint())) emit clicked();
}

void ClickLabel::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  emit pointerMoved();
}

}  // namespace brelune::ui
