// A bare Qt window, the yardstick of bench/atelier/first_window.sh: an empty QWidget shown,
// and at its first frame the wall clock written (nanoseconds since 1970) and the program
// ended, as the atelier does under BRELUNE_FIRST_FRAME_CLOCK=1.
//   bare_window [WIDTHxHEIGHT]   (640x480 unless given: the atelier's own size, say)
#include <QApplication>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include "ui/atelier/first_frame_clock.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QSize size(640, 480);
  if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1) {
    const QStringList sides = arguments[1].split(QLatin1Char('x'));
    if (sides.size() == 2 && sides[0].toInt() > 0 && sides[1].toInt() > 0) {
      size = QSize(sides[0].toInt(), sides[1].toInt());
    }
  }
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.resize(size);
  new brelune::ui::atelier::FirstFrameClock(&window);
  window.show();
  return QApplication::exec();
}
