#pragma once

// Exact in decimals: the values the user reads and types, without the 80-bit rounding of
// the windows' search. A candidate is its text times the power of ten of its prefix; a
// wanted value is the number as typed. Sums, differences and products stay exact.

#include <compare>
#include <cstdint>
#include <optional>

#include "core/numbers/exact_natural.h"

namespace brelune {

// (-1)^negative x significand x 10^exponent. Zero is never negative. The significand may
// carry trailing zeros: equality and ordering compare values, not representations.
struct ExactDecimal {
  bool negative = false;
  ExactNatural significand;
  std::int64_t exponent = 0;

  ExactDecimal() = default;
  ExactDecimal(bool is_negative, ExactNatural digits, std::int64_t power_of_ten);
  static ExactDecimal FromInteger(std::int64_t value);
  static ExactDecimal PowerOfTen(std::int64_t exponent);

  bool IsZero() const { return significand.IsZero(); }
  // -1, 0 or +1.
  int Sign() const { return IsZero() ? 0 : (negative ? -1 : 1); }
};

ExactDecimal operator-(ExactDecimal a);
ExactDecimal operator+(const ExactDecimal& a, const ExactDecimal& b);
ExactDecimal operator-(const ExactDecimal& a, const ExactDecimal& b);
ExactDecimal operator*(const ExactDecimal& a, const ExactDecimal& b);
ExactDecimal Abs(ExactDecimal a);
// a x 10^shift: only the exponent moves.
ExactDecimal ScaledByPowerOfTen(ExactDecimal a, std::int64_t shift);

std::strong_ordering operator<=>(const ExactDecimal& a, const ExactDecimal& b);
bool operator==(const ExactDecimal& a, const ExactDecimal& b);
// |a| <=> |b|, settled from the sizes alone when they are far apart.
std::strong_ordering CompareMagnitude(const ExactDecimal& a, const ExactDecimal& b);

// The same value without trailing zeros in the significand (zero has exponent 0).
ExactDecimal Normalized(ExactDecimal a);

// An estimate in extended: within a few units in the last place, infinite or zero beyond
// the extended range. For ranking before an exact decision, never for a shown answer.
long double ToLongDouble(const ExactDecimal& a);
// ToLongDouble of a with its exponent moved by `shift`, without making that value.
long double ToLongDoubleShifted(const ExactDecimal& a, std::int64_t shift);

namespace detail {
// An estimate that is either within 2^-61 of the value, relatively, and a finite normal
// extended value, or reported as not tight (then the caller decides exactly).
struct TightEstimate {
  bool tight = false;
  long double value = 0;
};
TightEstimate EstimateTightly(const ExactDecimal& a);
}  // namespace detail

}  // namespace brelune
