/*
 * Supplies the fonts, palettes and colour changes that give the windows their look. The palette
 * builders return values and touch no widget, while the Set functions change one property of a
 * widget and keep the rest. UseDarkPaletteIfAsked() works on the whole application, so it needs
 * the QApplication class's style and palette rather than a widget's.
 */
#include "ui/common/look.h"

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

namespace brelune::ui::look {

QFont WindowFont(int pixel_size) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  // A size in pixels does not follow the screen's dots per inch as one in points would, so texts
  // keep their proportion to controls placed by pixel.
  font.setPixelSize(pixel_size);
  // Its letters run a few percent wider than an 11-pixel "MS Sans Serif", enough for a
  // label to reach the control beside it; narrowing them keeps the texts within their places.
  font.setStretch(96);
  return font;
}

QPalette FieldPalette(const QPalette& base, QRgb background, QRgb text) {
  QPalette palette(base);
  // Labels, text fields and buttons paint their backgrounds from different roles; setting the
  // three alike gives one colour whichever is used. Roles not named here, such as the selection
  // colours, come from `base`.
  for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
    palette.setColor(role, QColor(background));
  }
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(role, QColor(text));
  }
  return palette;
}

QPalette DarkPalette() {
  QPalette p;
  const QColor window(0x2B, 0x2D, 0x30), base(0x1E, 0x1F, 0x22), text(0xE8, 0xE8, 0xE8);
  const QColor button(0x3A, 0x3C, 0x40), dim(0x8A, 0x8D, 0x91);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(0x26, 0x28, 0x2B));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::BrightText, QColor(0xFF, 0x80, 0x76));
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Light, QColor(0x4A, 0x4D, 0x52));
  p.setColor(QPalette::Midlight, QColor(0x42, 0x45, 0x49));
  p.setColor(QPalette::Mid, QColor(0x33, 0x35, 0x38));
  p.setColor(QPalette::Dark, QColor(0x19, 0x1A, 0x1C));
  p.setColor(QPalette::Shadow, QColor(0x0C, 0x0C, 0x0D));
  p.setColor(QPalette::Highlight, QColor(0x3D, 0x7A, 0xD6));
  p.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
  p.setColor(QPalette::Link, QColor(0x7C, 0xB7, 0xFF));
  p.setColor(QPalette::LinkVisited, QColor(0xC0, 0x9B, 0xFF));
  p.setColor(QPalette::ToolTipBase, QColor(0x3A, 0x3C, 0x40));
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, dim);
  // setColor() without a group writes the active, inactive and disabled groups together, so the
  // disabled colours must come after the general ones or they would be overwritten.
  for (const auto role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText}) {
    p.setColor(QPalette::Disabled, role, QColor(0x7A, 0x7D, 0x81));
  }
  // A disabled field takes the window's colour and so no longer stands out as a place to type.
  p.setColor(QPalette::Disabled, QPalette::Base, window);
  p.setColor(QPalette::Disabled, QPalette::Button, QColor(0x32, 0x34, 0x37));
  p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x4A, 0x4D, 0x52));
  return p;
}

bool UseDarkPaletteIfAsked() {
  if (qEnvironmentVariable("BRELUNE_PALETTE") != QLatin1String("sombre")) return false;
  // create() returns null when the style is not available; the palette is then applied to the
  // current style. The application takes ownership of the style it is given.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(fusion);
  }
  QApplication::setPalette(DarkPalette());
  return true;
}

// Starts from the widget's present palette, so a text colour set earlier survives. Without the
// automatic fill a plain widget would not paint its Window colour.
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
  // Leaves early when nothing changes, sparing the widget the font change and the new layout that
  // can follow.
  if (font.bold() == bold) return;
  font.setBold(bold);
  widget->setFont(font);
}

}  // namespace brelune::ui::look
