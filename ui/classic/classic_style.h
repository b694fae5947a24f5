#pragma once

#include <QRect>

class QPainter;
class QWidget;

// The classic look of the main window's fields: sunken two-pixel frames, grey raised
// buttons with small black arrows, opened lists of at most eight rows.
namespace brelune::ui {

// Gives `widget` (a selector or a text field) the classic look; the style object goes
// with the widget.
void UseClassicStyle(QWidget* widget);

void DrawSunkenFrame(QPainter* painter, const QRect& rect);
void DrawRaisedButton(QPainter* painter, const QRect& rect, bool down);
// A black arrow `width` pixels wide (odd), centred in `rect`, moved by one pixel when
// the button is down.
void DrawArrow(QPainter* painter, const QRect& rect, bool up, bool down, int width);

}  // namespace brelune::ui
