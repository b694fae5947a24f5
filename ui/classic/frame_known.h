#pragma once

#include <QMargins>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace brelune::ui {

// The frame the window manager draws around a window is known only once the window is
// shown, on some platforms only at its first move after that. A window asks on both
// events; this answers with the frame exactly once, the first time it is known.
class FrameKnown {
 public:
  std::optional<QMargins> FirstTime(const QWidget& window) {
    if (known_) return std::nullopt;
    const QWindow* handle = window.windowHandle();
    if (handle == nullptr || handle->frameMargins().isNull()) return std::nullopt;
    known_ = true;
    return handle->frameMargins();
  }

 private:
  bool known_ = false;
};

}  // namespace brelune::ui
