#include "core/numbers/exact_compare.h"

#include <algorithm>

namespace brelune {
namespace {

// r - wanted over r's denominator: n - wanted x d.
ExactDecimal Excess(const ExactRational& r, const ExactDecimal& wanted) {
  if (r.OverOne()) return r.numerator - wanted;
  return r.numerator - wanted * r.denominator;
}

__extension__ typedef __int128 Wide;

// The signed value of `a` in units of 10^exponent (not above a's), when it stays below
// 2^125 so that differences cannot overflow.
bool ToWide(const ExactDecimal& a, std::int64_t exponent, Wide& out) {
  if (a.significand.LimbCount() > 1) return false;
  std::int64_t shift = a.exponent - exponent;
  if (shift > 38) return false;
  constexpr Wide kLimit = static_cast<Wide>(1) << 125;
  Wide value = static_cast<Wide>(a.significand.Limb(0));
  for (; shift >= 9; shift -= 9) {
    if (value >= kLimit / 1000000000) return false;
    value *= 1000000000;
  }
  for (; shift > 0; --shift) {
    if (value >= kLimit / 10) return false;
    value *= 10;
  }
  out = a.negative ? -value : value;
  return true;
}

// |r1 - v| <=> |r2 - v| for two decimals, in 128-bit integers when they fit.
bool CompareDecimalsFast(const ExactDecimal& r1, const ExactDecimal& r2, const ExactDecimal& v,
                         std::strong_ordering& order) {
  const std::int64_t low = std::min({r1.exponent, r2.exponent, v.exponent});
  Wide a = 0, b = 0, c = 0;
  if (!ToWide(r1, low, a) || !ToWide(r2, low, b) || !ToWide(v, low, c)) return false;
  Wide d1 = a - c;
  Wide d2 = b - c;
  if (d1 < 0) d1 = -d1;
  if (d2 < 0) d2 = -d2;
  order = d1 <=> d2;
  return true;
}

}  // namespace

std::strong_ordering CompareDistance(const ExactRational& r1, const ExactRational& r2,
                                     const ExactDecimal& wanted) {
  if (r1.OverOne() && r2.OverOne()) {
    std::strong_ordering order = std::strong_ordering::equal;
    if (CompareDecimalsFast(r1.numerator, r2.numerator, wanted, order)) return order;
  }
  const ExactDecimal d1 = Excess(r1, wanted);
  const ExactDecimal d2 = Excess(r2, wanted);
  // |d1| / q1 against |d2| / q2, the denominators positive.
  if (r1.OverOne() && r2.OverOne()) return CompareMagnitude(d1, d2);
  if (d1.IsZero() || d2.IsZero()) return !d1.IsZero() <=> !d2.IsZero();
  return CompareMagnitude(r2.OverOne() ? d1 : d1 * r2.denominator,
                          r1.OverOne() ? d2 : d2 * r1.denominator);
}

bool WithinTolerance(const ExactRational& r, const ExactDecimal& wanted,
                     const ExactDecimal& percent) {
  if (percent.negative) return false;
  // |n - V d| x 100 <= T x |V| x d.
  const ExactDecimal excess = ScaledByPowerOfTen(Excess(r, wanted), 2);
  ExactDecimal allowed = percent * Abs(wanted);
  if (!r.OverOne()) allowed = allowed * r.denominator;
  return CompareMagnitude(excess, allowed) <= 0;
}

}  // namespace brelune
