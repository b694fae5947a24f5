#pragma once

#include <string>

namespace brelune {

// How far a combination R lies from the wanted value V: (R - V) / V in percent, rounded to
// two decimals with halves away from zero, written with `separator`. Decided exactly on the
// 80-bit values: a value a hair below a half hundredth rounds down, one on it rounds up.
//
// The sign is that of the exact quotient, so a tiny difference still shows it: "+0.83",
// "-1.20", "+0.00" just above V, "-0.00" just below, "0.00" for R equal to V. For a
// negative V the quotient's sign is the reverse of R - V's (-5.1k for -5k gives "+2.00").
// No percent sign; "-" when V is 0 or either value is not finite.
//
// A deviation below half a hundredth is a signed "0.00" whatever the sizes of R and V: the
// digits only grow with the deviation itself. Every finite R and V give exact digits,
// however large: R = 2 for V = 2^-20 gives "+209715100.00", and the extreme ratios of the
// extended range (1p against a wanted 1e-4950) give a text of about 4950 to 9900 digits.
// Nothing overflows.
std::string FormatDeviation(long double result, long double wanted, char separator);

}  // namespace brelune
