/*
 * Works each design formula in exact decimals and divides once at the end, so a result is one
 * quotient and nothing is rounded on the way; only the LC resonance then goes through a root. The
 * scale functions turn a wanted frequency into a factor for the parts' product, while the
 * frequency functions go from parts to frequency, both from the same two constants. Divisors must
 * be nonzero: the quotients are dereferenced unchecked.
 */
#include "core/circuits/design.h"

#include <string_view>

#include "core/numbers/exact_root.h"

namespace brelune {
namespace {

// Accumulates digit by digit because 40 digits overflow any built-in integer. Digits must be 0 to
// 9 only: "125" with exponent -3 gives 0.125.
ExactDecimal FromDigits(std::string_view digits, std::int64_t exponent) {
  ExactNatural n;
  for (const char c : digits) n.MultiplyAdd(10, static_cast<std::uint64_t>(c - '0'));
  return ExactDecimal(false, std::move(n), exponent);
}

ExactRational Inverse(const ExactDecimal& x) {
  return *ExactRational::Quotient(ExactDecimal::FromInteger(1), x);
}

}  // namespace

const ExactDecimal& Pi40() {
  // Forty digits with exponent -39 leave one digit before the point. Built on the first call, then
  // shared by reference.
  static const ExactDecimal pi = FromDigits("3141592653589793238462643383279502884197", -39);
  return pi;
}

const ExactDecimal& Ln2At40() {
  static const ExactDecimal ln2 = FromDigits("6931471805599453094172321214581765680755", -40);
  return ln2;
}

ExactDecimal RcScale(const ExactDecimal& frequency) {
  return ExactDecimal::FromInteger(2) * Pi40() * frequency;
}

ExactDecimal LcScale(const ExactDecimal& frequency) {
  const ExactDecimal w = RcScale(frequency);
  return w * w;
}

ExactDecimal AstableScale(const ExactDecimal& frequency) { return Ln2At40() * frequency; }

ExactRational RcFrequency(const ExactDecimal& r, const ExactDecimal& c) {
  return Inverse(ExactDecimal::FromInteger(2) * Pi40() * r * c);
}

ExactRational LcFrequency(const ExactDecimal& l, const ExactDecimal& c,
                          std::int64_t grid_exponent) {
  const ExactDecimal two_pi = ExactDecimal::FromInteger(2) * Pi40();
  // Squaring 2 pi keeps everything under the root rational, leaving the root as the last step.
  return SquareRootNear(Inverse(two_pi * two_pi * l * c), grid_exponent);
}

ExactRational AstableFrequency(const ExactDecimal& r1, const ExactDecimal& r2,
                               const ExactDecimal& c) {
  return Inverse(Ln2At40() * (r1 + ExactDecimal::FromInteger(2) * r2) * c);
}

ExactRational AstableDuty(const ExactDecimal& r1, const ExactDecimal& r2) {
  // R2 = 0 gives 1 and R1 = 0 gives 1/2; both zero has no quotient.
  return *ExactRational::Quotient(r1 + r2, r1 + ExactDecimal::FromInteger(2) * r2);
}

ExactRational LedResistance(const ExactDecimal& supply, const ExactDecimal& forward,
                            const ExactDecimal& current) {
  return *ExactRational::Quotient(supply - forward, current);
}

ExactRational LedCurrent(const ExactDecimal& supply, const ExactDecimal& forward,
                         const ExactDecimal& r) {
  return *ExactRational::Quotient(supply - forward, r);
}

ExactRational LedPower(const ExactDecimal& supply, const ExactDecimal& forward,
                       const ExactDecimal& r) {
  const ExactDecimal drop = supply - forward;
  return *ExactRational::Quotient(drop * drop, r);
}

std::optional<ExactRational> NextPowerRating(const ExactRational& power) {
  // 1/8 = 0.125, 1/4, 1/2, 1, 2: all decimals.
  static const ExactDecimal kRatings[] = {FromDigits("125", -3), FromDigits("25", -2),
                                          FromDigits("5", -1), ExactDecimal::FromInteger(1),
                                          ExactDecimal::FromInteger(2)};
  // Ascending order makes the first match the smallest: 0.125 W stays at 1/8, 0.13 W moves to 1/4.
  for (const ExactDecimal& rating : kRatings) {
    if (!(ExactRational(rating) < power)) return ExactRational(rating);
  }
  return std::nullopt;
}

}  // namespace brelune
