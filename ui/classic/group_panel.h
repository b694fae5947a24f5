#pragma once

#include <QGroupBox>

namespace brelune::ui {

// A group box drawn the classic way: an etched frame whose top line runs through the
// middle of the caption, the caption written over it in the box's own colours.
class GroupPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit GroupPanel(const QString& title, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brelune::ui
