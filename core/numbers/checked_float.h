#pragma once

#include <cmath>

#include "core/numbers/error.h"

// Extended arithmetic whose faults are errors, checked explicitly rather than trapped:
// an invalid operation (0/0, inf - inf, 0 * inf), a division by zero and an overflow
// raise Error with the matching message. Underflow and inexact results are not faults.
namespace brelune {

[[noreturn]] void ThrowInvalidOperation();
[[noreturn]] void ThrowZeroDivide();
[[noreturn]] void ThrowOverflow();

namespace detail {
inline long double Checked(long double r, long double a, long double b) {
  if (std::isnan(r)) [[unlikely]]
    ThrowInvalidOperation();
  if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) [[unlikely]]
    ThrowOverflow();
  return r;
}
}  // namespace detail

inline long double CheckedAdd(long double a, long double b) { return detail::Checked(a + b, a, b); }
inline long double CheckedSub(long double a, long double b) { return detail::Checked(a - b, a, b); }
inline long double CheckedMul(long double a, long double b) { return detail::Checked(a * b, a, b); }
inline long double CheckedDiv(long double a, long double b) {
  if (b == 0) [[unlikely]] {
    if (a == 0 || std::isnan(a)) ThrowInvalidOperation();
    ThrowZeroDivide();
  }
  return detail::Checked(a / b, a, b);
}

}  // namespace brelune
