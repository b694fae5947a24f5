/*
 * Adds, multiplies, compares and estimates signed decimals held as an integer significand times a
 * power of ten. Sums and close comparisons first bring both operands to the smaller exponent,
 * which lengthens a significand but loses nothing; products just add the exponents. Estimates take
 * a direct route for short values, and otherwise keep mantissa and binary exponent apart until a
 * final ldexp.
 */
#include "core/numbers/exact_decimal.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "core/numbers/error.h"

namespace brelune {
namespace {

// Powers of ten that are exact in extended (5^27 < 2^64).
constexpr std::array<long double, 28> kExactPowers = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// Bounds on log10 of a nonzero value: 10^Low <= |a| < 10^High.
std::int64_t LogLow(const ExactDecimal& a) {
  // The ratio lies just under log10(2), so the bound errs low. 1000 has 10 bits: 9 x 0.30102999
  // truncates to 2, and 10^2 <= 1000.
  const auto bits = static_cast<std::int64_t>(a.significand.BitLength());
  return a.exponent + (bits - 1) * 30102999 / 100000000;
}
std::int64_t LogHigh(const ExactDecimal& a) {
  // Here the ratio lies just above log10(2) and the division rounds up: 10 bits give 401029 /
  // 100000 = 4, and 1000 < 10^4.
  const auto bits = static_cast<std::int64_t>(a.significand.BitLength());
  return a.exponent + (bits * 30103 + 99999) / 100000;
}

// Both significands brought to the smaller exponent.
void Align(const ExactDecimal& a, const ExactDecimal& b, ExactNatural& x, ExactNatural& y,
           std::int64_t& exponent) {
  // Taking the smaller exponent keeps both differences non-negative, so the casts hold. 15 x 10^2
  // and 7 x 10^0 become 1500 and 7 with exponent 0.
  exponent = std::min(a.exponent, b.exponent);
  x = a.significand;
  y = b.significand;
  x.MultiplyByPowerOfTen(static_cast<std::uint64_t>(a.exponent - exponent));
  y.MultiplyByPowerOfTen(static_cast<std::uint64_t>(b.exponent - exponent));
}

// A mantissa and binary exponent kept apart so no step overflows.
struct Scaled {
  long double mantissa = 0;  // in [0.5, 1) or 0
  std::int64_t exponent = 0;
  int roundings = 0;
};

Scaled ScaledEstimate(const ExactDecimal& a) {
  Scaled s;
  if (a.IsZero()) return s;
  std::uint64_t top = 0;
  std::int64_t binary = 0;
  // Bits below the top 64 are dropped, a relative error under 2^-63.
  a.significand.TopBits(top, binary);
  int e = 0;
  s.mantissa = std::frexp(static_cast<long double>(top), &e);
  s.exponent = binary + e;
  // An exponent of -60 takes steps of 27, 27 and 6. Negative exponents divide by an exact power,
  // because 10^-27 itself has no exact binary form.
  for (std::int64_t k = a.exponent; k != 0;) {
    const std::int64_t step = std::min<std::int64_t>(k > 0 ? k : -k, 27);
    const long double p = kExactPowers[static_cast<std::size_t>(step)];
    s.mantissa = k > 0 ? s.mantissa * p : s.mantissa / p;
    k += k > 0 ? -step : step;
    // Renormalised after each step, so the mantissa cannot leave the extended range however long
    // the exponent is.
    s.mantissa = std::frexp(s.mantissa, &e);
    s.exponent += e;
    ++s.roundings;
  }
  if (a.negative) s.mantissa = -s.mantissa;
  return s;
}

// The common case without frexp: a significand of one limb and a short exponent, each
// step exact in its operands and rounded once. Nothing when it does not apply.
std::optional<long double> DirectEstimate(const ExactDecimal& a, std::int64_t exponent) {
  // 54 is twice 27, so at most two power steps are needed: 10^30 is applied as 10^27, then 10^3.
  if (a.significand.LimbCount() > 1 || exponent > 54 || exponent < -54) return std::nullopt;
  long double x = static_cast<long double>(a.significand.Limb(0));
  std::int64_t k = exponent;
  if (k > 27) {
    x *= kExactPowers[27];
    k -= 27;
  } else if (k < -27) {
    x /= kExactPowers[27];
    k += 27;
  }
  x = k >= 0 ? x * kExactPowers[static_cast<std::size_t>(k)]
             : x / kExactPowers[static_cast<std::size_t>(-k)];
  return a.negative ? -x : x;
}

long double Compose(const Scaled& s) {
  // Clamped so that the cast to int cannot wrap; 2^40000 is already far outside the extended
  // range, so the result is still infinite or zero.
  const std::int64_t e = std::clamp<std::int64_t>(s.exponent, -40000, 40000);
  return std::ldexp(s.mantissa, static_cast<int>(e));
}

}  // namespace

// The struct declares negative before significand, so IsZero reads digits before they are moved
// away. Reordering the fields would break this.
ExactDecimal::ExactDecimal(bool is_negative, ExactNatural digits, std::int64_t power_of_ten)
    : negative(is_negative && !digits.IsZero()),
      significand(std::move(digits)),
      exponent(power_of_ten) {}

ExactDecimal ExactDecimal::FromInteger(std::int64_t value) {
  // Negated as unsigned, since negating the smallest int64 would overflow; it yields 2^63.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return ExactDecimal(value < 0, ExactNatural(magnitude), 0);
}

ExactDecimal ExactDecimal::PowerOfTen(std::int64_t exponent) {
  return ExactDecimal(false, ExactNatural(1), exponent);
}

ExactDecimal operator-(ExactDecimal a) {
  a.negative = !a.negative && !a.IsZero();
  return a;
}

ExactDecimal Abs(ExactDecimal a) {
  a.negative = false;
  return a;
}

ExactDecimal ScaledByPowerOfTen(ExactDecimal a, std::int64_t shift) {
  a.exponent += shift;
  return a;
}

namespace {

// a + b with b's sign taken as `b_negative`.
ExactDecimal AddSigned(const ExactDecimal& a, const ExactDecimal& b, bool b_negative) {
  if (b.IsZero()) return a;
  // Rebuilt rather than returned as b, because a subtraction passes the opposite sign.
  if (a.IsZero()) return ExactDecimal(b_negative, b.significand, b.exponent);
  ExactNatural x, y;
  std::int64_t exponent = 0;
  Align(a, b, x, y, exponent);
  if (a.negative == b_negative) return ExactDecimal(a.negative, x + y, exponent);
  // ExactNatural cannot go below zero, so the smaller magnitude is taken from the larger and the
  // larger one's sign kept: 5 - 8 gives 8 - 5 = 3 with b_negative set, hence -3.
  const auto order = x <=> y;
  if (order == 0) return ExactDecimal();
  if (order > 0) return ExactDecimal(a.negative, x - y, exponent);
  return ExactDecimal(b_negative, y - x, exponent);
}

}  // namespace

ExactDecimal operator+(const ExactDecimal& a, const ExactDecimal& b) {
  return AddSigned(a, b, b.negative);
}

ExactDecimal operator-(const ExactDecimal& a, const ExactDecimal& b) {
  // A zero b gets a flipped sign too, but AddSigned returns a before using it.
  return AddSigned(a, b, !b.negative);
}

ExactDecimal operator*(const ExactDecimal& a, const ExactDecimal& b) {
  return ExactDecimal(a.negative != b.negative, a.significand * b.significand,
                      a.exponent + b.exponent);
}

std::strong_ordering CompareMagnitude(const ExactDecimal& a, const ExactDecimal& b) {
  // Zero is settled first because the log bounds hold for nonzero values only.
  if (a.IsZero() || b.IsZero()) return !a.IsZero() <=> !b.IsZero();
  if (a.exponent == b.exponent) return a.significand <=> b.significand;
  // The upper bound is exclusive and the lower inclusive, so equal bounds still prove less. For 9
  // against 10^4800 the bounds are 2 and 4800, which saves scaling by thousands of zeros.
  if (LogHigh(a) <= LogLow(b)) return std::strong_ordering::less;
  if (LogHigh(b) <= LogLow(a)) return std::strong_ordering::greater;
  ExactNatural x, y;
  std::int64_t exponent = 0;
  Align(a, b, x, y, exponent);
  return x <=> y;
}

std::strong_ordering operator<=>(const ExactDecimal& a, const ExactDecimal& b) {
  if (a.Sign() != b.Sign()) return a.Sign() <=> b.Sign();
  const auto magnitude = CompareMagnitude(a, b);
  // Reverses the order for negatives: -3 has the greater magnitude than -2 but is the lesser
  // value.
  return a.negative ? 0 <=> magnitude : magnitude;
}

bool operator==(const ExactDecimal& a, const ExactDecimal& b) { return (a <=> b) == 0; }

ExactDecimal Normalized(ExactDecimal a) {
  // Needed for termination as well: zero divides by ten without remainder forever.
  if (a.IsZero()) return ExactDecimal();
  // Strip nineteen zeros at a time while they are there, then single ones.
  for (const std::uint64_t step : {10000000000000000000ull, 10ull}) {
    const std::int64_t places = step == 10 ? 1 : 19;
    for (;;) {
      // DivideSmall overwrites its number, so a copy is tried and kept only if nothing remained.
      // 1200 fails the nineteen-place step, then two single steps give 12 x 10^2.
      ExactNatural trial = a.significand;
      if (trial.DivideSmall(step) != 0) break;
      a.significand = std::move(trial);
      a.exponent += places;
    }
  }
  return a;
}

long double ToLongDouble(const ExactDecimal& a) {
  if (const std::optional<long double> x = DirectEstimate(a, a.exponent)) return *x;
  return Compose(ScaledEstimate(a));
}

long double ToLongDoubleShifted(const ExactDecimal& a, std::int64_t shift) {
  if (const std::optional<long double> x = DirectEstimate(a, a.exponent + shift)) return *x;
  ExactDecimal shifted = a;
  shifted.exponent += shift;
  return Compose(ScaledEstimate(shifted));
}

namespace detail {

TightEstimate EstimateTightly(const ExactDecimal& a) {
  if (a.IsZero()) return {true, 0.0L};
  // Past 54 decimal places either way the steps would add roundings; exact work decides.
  if (a.exponent > 54 || a.exponent < -54) return {};
  const std::optional<long double> direct = DirectEstimate(a, a.exponent);
  // Two power steps round by at most 2^-64 each and the dropped bits cost under 2^-63, about 2^-62
  // in all, inside the promised 2^-61.
  const long double value = direct ? *direct : Compose(ScaledEstimate(a));
  const long double magnitude = std::fabs(value);
  // Below LDBL_MIN a subnormal has fewer mantissa bits, so the relative bound would no longer
  // hold.
  if (!(magnitude >= LDBL_MIN && magnitude <= LDBL_MAX)) return {};
  return {true, value};
}

}  // namespace detail

}  // namespace brelune
