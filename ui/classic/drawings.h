#pragma once

#include <QPixmap>

// Our own drawings: black line drawings on a transparent ground, 79 x 22 pixels, for the
// three operations.
namespace brelune::ui {

inline constexpr int kPictureWidth = 79;
inline constexpr int kPictureHeight = 22;

// A resistor followed by a capacitor between two leads: A x B (the picture ImageRC).
QPixmap DrawProductCircuit();
// Two resistors in parallel, then two capacitors in series: (A x B) / (A + B) (ImageRpara).
QPixmap DrawParallelCircuit();
// Two resistors in series, then two capacitors in parallel: A + B (ImageRserie).
QPixmap DrawSumCircuit();

}  // namespace brelune::ui
