// A bare Qt window, the yardstick of bench/atelier/first_window.sh: an empty QWidget shown,
// and at its first frame the wall clock written (nanoseconds since 1970) and the program
// ended, as the atelier does under BRELUNE_FIRST_FRAME_CLOCK=1.
#include <QApplication>
#include <QWidget>

#include "ui/atelier/first_frame_clock.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.resize(640, 480);
  new brelune::ui::atelier::FirstFrameClock(&window);
  window.show();
  return QApplication::exec();
}
