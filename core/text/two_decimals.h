#pragma once

#include <string>

#include "core/text/decimal_expansion.h"

namespace brelune {

// Rounds to two decimals the way the display does: through double, dividing by and
// multiplying with the double nearest to 0.01, so an exact half can go down.
// Raises Error for a value whose scaled form leaves the 64-bit integer range.
double RoundTwoDecimals(long double value);

namespace detail {
// WriteGeneral(RoundTwoDecimals(value), 15, separator), as displays show values. The
// shipped way writes the rounded hundredths straight as decimals wherever that gives the
// same digits (fewer than 1e15 of them); the other way always expands.
std::string WriteTwoDecimals(long double value, char separator, Expansion expansion);
}  // namespace detail

}  // namespace brelune
