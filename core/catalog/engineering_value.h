#pragma once

// Exact in decimals: a value as engineers write it, for the command line's wanted value,
// nearest and the ranges and voltages to come. The answer is the typed decimal itself,
// never its 80-bit conversion.

#include <optional>
#include <string>
#include <string_view>

#include "core/numbers/exact_decimal.h"

namespace brelune {

// Reads, in UTF-8 with the decimal separator given:
// - every text the windows read as a wanted value (ParseWantedValue: a number with
//   spaces, sign and exponent, then at most one prefix letter p P n N u µ m k M), with the
//   same acceptance: "1e3k" is 10^6 exactly, "-5k" is -5000, and a text the windows refuse
//   for its size ("1e4933") is refused here too;
// - the engineer's forms: a letter standing for the separator, R or V for none and a prefix
//   letter for its own (4k7, 2R2, 0R47, R47, 47R, 1M5, 3V3); the prefix letters K and U for
//   k and u (10K); a unit after the prefix, Ω, ohm, F, H, V, A, s, Hz or W (4.7kΩ, 100nF,
//   1.25V, 4k7Ω), with spaces allowed before the prefix. These follow the same size limit.
// Nothing for any other text: ParseWantedValue on the same text then gives the windows'
// rejection or error, for the caller to report.
std::optional<ExactDecimal> ReadEngineeringValue(std::string_view text, char separator);

// The same value as a text the windows read, for the answers that follow the windows'
// 80-bit rules: the text itself when the windows read it, the engineer's form rewritten
// ("4k7" gives "4.7k", "100nF" gives "100n"), nothing for any other text.
std::optional<std::string> WindowTextOf(std::string_view text, char separator);

}  // namespace brelune
