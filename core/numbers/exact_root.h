#pragma once

// Exact in decimals: square roots of rationals, for the frequencies whose formula holds one
// (an LC circuit's 1/(2 pi sqrt(LC))). A root is either rational, and then exact, or lies
// strictly between two points of a grid as fine as the caller asks, and is then given as the
// middle of those two points: every rounding to a coarser grid of decimals reads the same.

#include <cstdint>

#include "core/numbers/exact_natural.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

// floor(sqrt(n)).
ExactNatural SquareRootFloor(const ExactNatural& n);

// sqrt(q) for q >= 0: exact when it is rational; otherwise a rational strictly inside an
// interval holding the root whose ends are consecutive multiples of 1/(d 10^k), d the
// denominator's significand, with 10^-k at most 10^`grid_exponent`. No multiple of
// 10^grid_exponent lies strictly inside that interval, so any rounding at or above that
// place gives the same digits as the root itself would.
ExactRational SquareRootNear(const ExactRational& q, std::int64_t grid_exponent);

}  // namespace brelune
