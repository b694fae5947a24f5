#pragma once

// Exact in decimals: the decisions the ranked searches and the tolerance band leave to
// exact arithmetic once the long double estimate (ToLongDouble) cannot tell. Every answer
// is about the candidates' exact values and the wanted value as typed.

#include <compare>

#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

// |r1 - wanted| <=> |r2 - wanted|: less when r1 lies nearer, equal for a tie (two values
// the same distance away on either side, or the same value).
std::strong_ordering CompareDistance(const ExactRational& r1, const ExactRational& r2,
                                     const ExactDecimal& wanted);

// Whether |r - wanted| <= percent / 100 x |wanted|, edges included: r = 1005 lies within
// 0.5 % of 1000. A negative percent admits nothing; a wanted value of 0 admits only 0.
bool WithinTolerance(const ExactRational& r, const ExactDecimal& wanted,
                     const ExactDecimal& percent);

}  // namespace brelune
