#pragma once

// Exact in decimals: the formulas of the design tasks (an RC filter's cutoff, an LC
// circuit's resonance, a 555 astable's frequency and duty, an LED's resistor). The
// constants that are not decimals, pi and ln 2, are taken to 40 significant digits, so
// every frequency is a rational (the LC one the root of a rational) and every digit shown
// of it is exact for those constants.
//
// Each frequency f against a wanted F is ranked through one decimal y, worked from the
// parts exactly, with f / F = y^(-1/root): y = 2 pi F R C (root 1), 4 pi^2 F^2 L C
// (root 2), ln 2 F (R1 + 2 R2) C (root 1).

#include <optional>

#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

// pi and ln 2 to 40 significant digits (both rounded down, the next digits being 1 and 0).
const ExactDecimal& Pi40();
const ExactDecimal& Ln2At40();

// The scale s of y = s x (the parts' product): 2 pi F, 4 pi^2 F^2, ln 2 F.
ExactDecimal RcScale(const ExactDecimal& frequency);
ExactDecimal LcScale(const ExactDecimal& frequency);
ExactDecimal AstableScale(const ExactDecimal& frequency);

// 1 / (2 pi R C), for R and C above 0.
ExactRational RcFrequency(const ExactDecimal& r, const ExactDecimal& c);
// 1 / (2 pi sqrt(L C)) as SquareRootNear gives it, for L and C above 0.
ExactRational LcFrequency(const ExactDecimal& l, const ExactDecimal& c, std::int64_t grid_exponent);
// 1 / (ln 2 (R1 + 2 R2) C), for R1 + 2 R2 and C above 0.
ExactRational AstableFrequency(const ExactDecimal& r1, const ExactDecimal& r2,
                               const ExactDecimal& c);
// The high time's share of the period, (R1 + R2) / (R1 + 2 R2).
ExactRational AstableDuty(const ExactDecimal& r1, const ExactDecimal& r2);

// An LED's resistor: (supply - forward) / current, the current (supply - forward) / R
// through a resistor R, and the power (supply - forward)^2 / R it takes.
ExactRational LedResistance(const ExactDecimal& supply, const ExactDecimal& forward,
                            const ExactDecimal& current);
ExactRational LedCurrent(const ExactDecimal& supply, const ExactDecimal& forward,
                         const ExactDecimal& r);
ExactRational LedPower(const ExactDecimal& supply, const ExactDecimal& forward,
                       const ExactDecimal& r);
// The smallest of the usual ratings 1/8, 1/4, 1/2, 1 and 2 W at or above the power;
// nothing above 2 W.
std::optional<ExactRational> NextPowerRating(const ExactRational& power);

}  // namespace brelune
