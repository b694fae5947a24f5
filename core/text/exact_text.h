#pragma once

// Exact in decimals: the texts of exact values. Each rounds once, on the exact value, so a
// value the user can check by hand reads as the hand computation does (1.58 x 4.75 = 7.505
// shows 7.51, 10M x 100p shows 1m). The 80-bit displays (FormatWithPrefix,
// FormatDeviation) stay what the windows show; these are for the program's own answers.

#include <optional>
#include <string>
#include <string_view>

#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

// round(num / den), halves up, for num >= 0 and den > 0.
ExactNatural RoundedQuotient(const ExactDecimal& num, const ExactDecimal& den);

// An estimate of r within 2^-59 relatively (normal, with room to spare below the largest),
// or nothing.
std::optional<long double> TightQuotient(const ExactRational& r);

// How far r lies from the wanted value: (r - wanted) / |wanted| in percent, rounded to two
// decimals with halves away from zero, written with `separator`, no percent sign. The sign
// is that of r - wanted: "+7.85", "-3.13", "+0.00" for a tiny excess, "-0.00" for a tiny
// shortfall, "0.00" exactly when r equals the wanted value. "-" when the wanted value is 0.
// A tiny deviation is never more than its rounded value; one of 10^15 % or more is written
// with three significant digits and its power of ten, rounded once: "+1.00E4940" for 1p
// against 1e-4950.
std::string FormatDeviationExact(const ExactRational& r, const ExactDecimal& wanted,
                                 char separator);

// The display of the windows' notation for an exact value: scaled into the range of a
// prefix p, n, µ (UTF-8), m, none, k, M, rounded once to two decimals with halves away from
// zero, the prefix chosen after rounding (999.996k shows 1M, 0.9999999 shows 1), no
// trailing zeros. As in the windows, at most 15 significant digits with "dE<n>" beyond
// them (1e22 shows 1E16M), zero shows 0p and negative values fall under p (-4.7 shows
// -4700000000000p); a value below 0.005p shows 0p.
std::string FormatWithPrefixExact(const ExactRational& r, char separator);

// A text for machines that reads back to the very same value: a decimal ("4650", "0.001",
// "-2.5", "1e-4999" when plain digits would run long) where the value has one, otherwise
// the reduced fraction "p/q" ("1/3", "-47/3"). Always "." and no thousands separators.
std::string WriteExactValue(const ExactRational& r);

// Reads what WriteExactValue writes (a decimal with an optional "e" exponent of at most
// six digits, or "integer/integer" with a nonzero denominator, either with a leading "-").
// Nothing for any other text.
std::optional<ExactRational> ReadExactValue(std::string_view text);

}  // namespace brelune
