#include "ui/look.h"

namespace brelune::ui::look {

QFont WindowFont(int pixel_size) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixel_size);
  // Its letters run a few percent wider than the original's, enough for a label to reach
  // the control beside it; narrowing them keeps the texts within their places.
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

}  // namespace brelune::ui::look
