#pragma once

#include <QWidget>

namespace brelune::ui {

class ClickLabel;

// The run button: four plain labels drawn as one raised button, a silver edge (Label8)
// under a white one (Label7), a green face with the caption (LabelRunCalul) and a green
// strip above it (Label14). A click on any of them is a click on the button, and so is a
// pointer movement over any of them; the button never takes the keyboard focus. Only the
// face and the strip change colour when the pointer is over it.
class RunButton : public QWidget {
  Q_OBJECT

 public:
  // Placed at `top_left` of its parent; the labels keep their design names as object names.
  RunButton(QWidget* parent, QPoint top_left);

  // Teal while the pointer is taken to be over the button, green otherwise.
  void SetHighlighted(bool highlighted);

 signals:
  void clicked();
  void hovered();

 private:
  ClickLabel* face_;   // LabelRunCalul
  ClickLabel* strip_;  // Label14
};

}  // namespace brelune::ui
