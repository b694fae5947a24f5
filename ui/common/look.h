#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRgb>

class QWidget;

// Colours and fonts shared by both windows.
namespace brelune::ui::look {

inline constexpr QRgb kDarkGreen = qRgb(16, 79, 16);
inline constexpr QRgb kGreen = qRgb(0, 128, 0);
inline constexpr QRgb kTeal = qRgb(0, 128, 128);
inline constexpr QRgb kSilver = qRgb(192, 192, 192);
inline constexpr QRgb kWhite = qRgb(255, 255, 255);
inline constexpr QRgb kOchre = qRgb(177, 133, 57);
inline constexpr QRgb kGrey = qRgb(128, 128, 128);
// The text colour of an active title bar in the usual colour schemes.
inline constexpr QRgb kCaptionText = kWhite;

// "MS Sans Serif" 8 point is an 11-pixel font; Liberation Sans is the nearest Debian has,
// with any sans-serif as the fallback.
QFont WindowFont(int pixel_size = 11);

// A palette drawing text in `text` on `background`, for fields and labels alike.
QPalette FieldPalette(const QPalette& base, QRgb background, QRgb text);

// A dark palette for Qt's Fusion style, every role set, the disabled ones dimmed: what
// `BRELUNE_PALETTE=sombre` gives where the desktop offers no dark theme of its own.
QPalette DarkPalette();
// Fusion and the dark palette for the whole program when BRELUNE_PALETTE is "sombre";
// true when it did. To call before any window is built.
bool UseDarkPaletteIfAsked();

// A widget filled with `colour` behind its contents.
void SetBackground(QWidget* widget, QRgb colour);
// A widget's text drawn in `colour`.
void SetTextColour(QWidget* widget, QRgb colour);
// A widget's font made bold or normal; nothing when it already is.
void SetBold(QWidget* widget, bool bold);

}  // namespace brelune::ui::look
