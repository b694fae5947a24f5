#include "ui/common/look.h"

#include <QWidget>

namespace brelune::ui::look {

QFont WindowFont(int pixel_size) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixel_size);
  // Its letters run a few percent wider than an 11-pixel "MS Sans Serif", enough for a
  // label to reach the control beside it; narrowing them keeps the texts within their places.
  font.setStretch(96);
  return font;
}

QPalette FieldPalette(const QPalette& base, QRgb background, QRgb text) {
  QPalette palette(base);
  for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
    palette.setColor(role, QColor(background));
  }
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(role, QColor(text));
  }
  return palette;
}

void SetBackground(QWidget* widget, QRgb colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QColor(colour));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void SetTextColour(QWidget* widget, QRgb colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, QColor(colour));
  widget->setPalette(palette);
}

void SetBold(QWidget* widget, bool bold) {
  QFont font = widget->font();
  if (font.bold() == bold) return;
  font.setBold(bold);
  widget->setFont(font);
}

}  // namespace brelune::ui::look
