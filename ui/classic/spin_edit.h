#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <cstdint>

namespace brelune::ui {

// One of the spin box's two small buttons: grey, raised, with a black arrow.
class SpinButton : public QAbstractButton {
  Q_OBJECT

 public:
  SpinButton(bool up, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool up_;
};

// The integer spin box: a text field with up and down buttons. Its value is its text read
// as an integer; text that is not one counts as the minimum and is replaced by it when
// read. The buttons and the up and down keys step the value and stop at the limits. A
// typed value outside the limits stays as typed until the box loses the focus to another
// control, so a calculation started without leaving the box sees it as typed.
class SpinEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit SpinEdit(QWidget* parent = nullptr);

  // The limits, min_value <= max_value.
  void SetRange(std::int32_t min_value, std::int32_t max_value);

  // Not const: a text that is not an integer is replaced by the minimum on reading.
  std::int32_t Value();
  // Shows the value brought within the limits.
  void SetValue(std::int64_t value);

  SpinButton* UpButton() const { return up_; }
  SpinButton* DownButton() const { return down_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // `value` brought within the limits.
  std::int64_t CheckValue(std::int64_t value) const;
  // Steps the value by `delta` from what Value() reads, stopping at the limits.
  void Step(std::int64_t delta);

  std::int32_t min_value_ = 0;
  std::int32_t max_value_ = 100;
  SpinButton* up_;
  SpinButton* down_;
};

}  // namespace brelune::ui
