#include "core/exact_compare.h"

namespace brelune {
namespace {

// r - wanted over r's denominator: n - wanted x d.
ExactDecimal Excess(const ExactRational& r, const ExactDecimal& wanted) {
  if (r.OverOne()) return r.numerator - wanted;
  return r.numerator - wanted * r.denominator;
}

}  // namespace

std::strong_ordering CompareDistance(const ExactRational& r1, const ExactRational& r2,
                                     const ExactDecimal& wanted) {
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
