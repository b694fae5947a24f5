/*
 * Implements an integer field whose text is the sole store of its value: reading parses the text,
 * and writing clamps a number and puts it back as text. Button clicks and the up and down keys
 * meet in Step(), which reads, adds and writes. Losing the focus to another control runs the same
 * clamp, so a typed number is corrected there, not while it is being typed.
 */
#include "ui/classic/spin_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <string>

#include "core/numbers/error.h"
#include "core/text/number_text.h"
#include "ui/classic/classic_style.h"

namespace brelune::ui {
namespace {

constexpr int kButtonWidth = 15;
constexpr std::int64_t kStep = 1;
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 100;

}  // namespace

SpinButton::SpinButton(bool up, QWidget* parent) : QAbstractButton(parent), up_(up) {
  setFocusPolicy(Qt::NoFocus);
  setAutoRepeat(true);
  setAutoRepeatDelay(kFirstRepeatMs);
  setAutoRepeatInterval(kRepeatMs);
  // The field's pointer is a text cursor; the buttons keep the arrow.
  setCursor(Qt::ArrowCursor);
}

void SpinButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawRaisedButton(&painter, rect(), isDown());
  DrawArrow(&painter, rect(), up_, isDown(), 5);
}

SpinEdit::SpinEdit(QWidget* parent)
    : QLineEdit(parent), up_(new SpinButton(true, this)), down_(new SpinButton(false, this)) {
  UseClassicStyle(this);
  // Keeps typed text from running under the buttons, which are children lying on top of the field.
  setTextMargins(0, 0, kButtonWidth, 0);
  setText(QStringLiteral("0"));
  // Pressing a button puts the focus in the field, as typing would.
  for (SpinButton* button : {up_, down_}) {
    connect(button, &SpinButton::pressed, this, [this] {
      if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    });
  }
  connect(up_, &SpinButton::clicked, this, [this] { Step(kStep); });
  connect(down_, &SpinButton::clicked, this, [this] { Step(-kStep); });
}

// The text on show is not checked against the new limits here; the next step, SetValue() or loss
// of focus does that.
void SpinEdit::SetRange(std::int32_t min_value, std::int32_t max_value) {
  min_value_ = min_value;
  max_value_ = max_value;
}

std::int32_t SpinEdit::Value() {
  try {
    return ReadInteger(text().toStdString());
  } catch (const Error&) {
    setText(QString::number(min_value_));
    return min_value_;
  }
}

void SpinEdit::SetValue(std::int64_t value) { setText(QString::number(CheckValue(value))); }

std::int64_t SpinEdit::CheckValue(std::int64_t value) const {
  return std::clamp<std::int64_t>(value, min_value_, max_value_);
}

// The sum is made in 64 bits, so a step from the largest 32-bit value cannot overflow before it is
// clamped. With limits 0 and 100, a typed 250 stepped down gives 249 and shows 100.
void SpinEdit::Step(std::int64_t delta) { SetValue(std::int64_t{Value()} + delta); }

void SpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up) {
    Step(kStep);
    event->accept();
  } else if (event->key() == Qt::Key_Down) {
    Step(-kStep);
    event->accept();
  } else {
    QLineEdit::keyPressEvent(event);
  }
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Only a move to another control confirms the value; a dialog or an opened list
  // taking the focus for a while does not.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
    return;
  }
  const std::int64_t value = Value();
  if (CheckValue(value) != value) SetValue(value);
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  const int x = width() - kButtonWidth - 2;
  const int top = 2;
  // Two pixels stay free on each side for the border. The lower button takes the odd pixel: a
  // height of 21 leaves 17, split into 8 and 9.
  const int inner = height() - 4;
  up_->setGeometry(x, top, kButtonWidth, inner / 2);
  down_->setGeometry(x, top + inner / 2, kButtonWidth, inner - inner / 2);
}

}  // namespace brelune::ui
