#include "core/numbers/exact_root.h"

#include <algorithm>
#include <utility>

namespace brelune {

ExactNatural SquareRootFloor(const ExactNatural& n) {
  if (n.IsZero()) return ExactNatural();
  // Newton's steps from above: x is never below the root, and falls until it stops.
  ExactNatural x(1);
  x.ShiftLeft((n.BitLength() + 1) / 2);
  while (true) {
    ExactNatural quotient, remainder;
    ExactNatural::DivMod(n, x, quotient, remainder);
    ExactNatural next = x + quotient;
    next.ShiftRight(1);
    if (!(next < x)) return x;
    x = std::move(next);
  }
}

ExactRational SquareRootNear(const ExactRational& q, std::int64_t grid_exponent) {
  if (q.IsZero()) return ExactRational();
  // q = num / den with num, den whole: num = a 10^e, den = d 10^f.
  const ExactDecimal& top = q.numerator;
  const ExactDecimal& bottom = q.denominator;
  ExactNatural num = top.significand;
  ExactNatural den = bottom.significand;
  // sqrt(q) = sqrt(num den 10^(e - f)) / den; an even power of ten leaves the root.
  std::int64_t power = top.exponent - bottom.exponent;
  if (power % 2 != 0) {
    num.MultiplyByPowerOfTen(1);
    --power;
  }
  const std::int64_t half = power / 2;  // sqrt(q) = sqrt(num den) / den x 10^half
  // k decimals below the unit of root / den, so that 10^(half - k) <= 10^grid_exponent.
  const std::int64_t k = std::max<std::int64_t>(0, half - grid_exponent);
  ExactNatural radicand = num * den;
  radicand.MultiplyByPowerOfTen(static_cast<std::uint64_t>(2 * k));
  const ExactNatural root = SquareRootFloor(radicand);
  const bool exact = root * root == radicand;
  // exact: root / (den 10^k) x 10^half; else the middle (2 root + 1) / (2 den 10^k) x 10^half.
  ExactNatural numerator = root;
  ExactNatural denominator = den;
  if (!exact) {
    numerator.ShiftLeft(1);
    numerator = numerator + ExactNatural(1);
    denominator.ShiftLeft(1);
  }
  return *ExactRational::Quotient(ExactDecimal(false, std::move(numerator), half - k),
                                  ExactDecimal(false, std::move(denominator), 0));
}

}  // namespace brelune
