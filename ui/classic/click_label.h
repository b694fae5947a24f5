#pragma once

#include <QLabel>

namespace brelune::ui {

// A label that acts as a button: it reports a left click (press and release inside it)
// and every pointer movement over it, and never takes the keyboard focus.
class ClickLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ClickLabel(QWidget* parent = nullptr);

 signals:
  void clicked();
  void pointerMoved();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace brelune::ui
