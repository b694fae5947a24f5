#pragma once

#include <QIcon>

namespace brelune::ui {

// A resistor with colour bands top right, a capacitor bottom left, the letters R and C
// in grey relief; 16 colours on a transparent ground. Every window and box shows it.
QIcon AppIcon();

}  // namespace brelune::ui
