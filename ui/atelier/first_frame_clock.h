#pragma once

// The wall clock at a window's first frame, for bench/atelier/first_window.sh: the atelier
// (when BRELUNE_FIRST_FRAME_CLOCK=1) and the bare window it is measured against write it the
// same way. Header only, so the bare window links nothing but Qt.

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace brelune::ui::atelier {

inline bool FirstFrameClockAsked() {
  return qEnvironmentVariable("BRELUNE_FIRST_FRAME_CLOCK") == QLatin1String("1");
}

// Once `window` has drawn its first frame, writes the clock (nanoseconds since 1970, as
// `date +%s%N`) on standard output and ends the program.
class FirstFrameClock : public QObject {
 public:
  explicit FirstFrameClock(QWidget* window) : QObject(window) { window->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !asked_) {
      asked_ = true;
      // The window paints first, then its children, then the frame goes to the screen, all
      // in one event: the clock is read when the event loop is back.
      QMetaObject::invokeMethod(this, &FirstFrameClock::Write, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Write() const {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("%lld\n", static_cast<long long>(
                              std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
    QCoreApplication::quit();
  }

  bool asked_ = false;
};

}  // namespace brelune::ui::atelier
