#include "ui/classic/run_button.h"

#include <QRegion>

#include "ui/classic/click_label.h"
#include "ui/common/look.h"

namespace brelune::ui {
namespace {

// Parts are placed relative to the button, whose top-left corner is the silver edge's.
ClickLabel* MakePart(RunButton* button, const char* name, const QRect& geometry, QRgb colour) {
  auto* part = new ClickLabel(button);
  part->setObjectName(QString::fromLatin1(name));
  part->setGeometry(geometry);
  look::SetBackground(part, colour);
  QObject::connect(part, &ClickLabel::clicked, button, &RunButton::clicked);
  QObject::connect(part, &ClickLabel::pointerMoved, button, &RunButton::hovered);
  return part;
}

}  // namespace

RunButton::RunButton(QWidget* parent, QPoint top_left) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  // In the window's coordinates: silver 175, 143, 115 x 19; white 176, 144, 115 x 19;
  // face 176, 146, 113 x 15; strip 176, 144, 113 x 2. Later parts lie on top.
  const ClickLabel* silver = MakePart(this, "Label8", QRect(0, 0, 115, 19), look::kSilver);
  const ClickLabel* white = MakePart(this, "Label7", QRect(1, 1, 115, 19), look::kWhite);
  face_ = MakePart(this, "LabelRunCalul", QRect(1, 3, 113, 15), look::kGreen);
  face_->setText(QStringLiteral("Run Calcul"));
  face_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  look::SetBold(face_, true);
  look::SetTextColour(face_, look::kWhite);
  strip_ = MakePart(this, "Label14", QRect(1, 1, 113, 2), look::kGreen);

  setGeometry(QRect(top_left, QSize(116, 20)));
  // The two corners no part covers stay the window's bare background.
  setMask(QRegion(silver->geometry()) + QRegion(white->geometry()));
}

void RunButton::SetHighlighted(bool highlighted) {
  const QRgb colour = highlighted ? look::kTeal : look::kGreen;
  look::SetBackground(face_, colour);
  look::SetBackground(strip_, colour);
}

}  // namespace brelune::ui
