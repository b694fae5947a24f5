#pragma once

// Exact in decimals: the texts of the program's own answers that tell them apart. A value
// is written with as many significant digits as its deviation needs: read back, the text
// gives the very deviation shown beside it. A deviation below 0.01 % keeps two significant
// digits instead of reading 0.00. The windows' texts (exact_text.h) stay as they are.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

inline constexpr int kFewestTellingDigits = 3;
inline constexpr int kMostTellingDigits = 9;

// How far r lies from the wanted value, as FormatDeviationExact writes it, except that a
// deviation below 0.01 % that is not zero keeps two significant digits ("-0.0012",
// "+0.00000047"); an exact hit stays "0.00", a wanted value of 0 gives "-".
std::string FormatTellingDeviation(const ExactRational& r, const ExactDecimal& wanted,
                                   char separator);

// r > 0 rounded once to `digits` significant digits, halves away from zero: its exact
// value. Nothing for r <= 0.
std::optional<ExactDecimal> RoundedToDigits(const ExactRational& r, int digits);

// r written under a prefix p .. M with `digits` significant digits, halves away from zero,
// without trailing zeros ("3.14159k", "47n"); beyond M or below p under those. Zero,
// negative values and values from 1e21 or below 1e-16 are written as FormatWithPrefixExact
// writes them.
std::string FormatWithDigits(const ExactRational& r, int digits, char separator);

// FormatWithDigits with `digits` (TellingDigits when 0) and FormatTellingDeviation in one,
// the estimates worked once for both.
struct TellingTexts {
  std::string value;
  std::string deviation;
};
TellingTexts WriteTelling(const ExactRational& r, const ExactDecimal& wanted, char separator,
                          int digits = 0);
// The same from an estimate of r within 2^-59 relatively (NaN when none): `value` gives r,
// asked only where the estimate cannot tell.
TellingTexts WriteTelling(const std::function<const ExactRational&()>& value, long double estimate,
                          const ExactDecimal& wanted, char separator, int digits = 0);

// The fewest significant digits, 3 to 9, whose text carries the deviation shown: the text's
// own deviation, written to the shown deviation's decimals, reads the same. 9 when none
// does.
int TellingDigits(const ExactRational& r, const ExactDecimal& wanted);

// The digits of each of a list of answers' values: each its TellingDigits, then, while two
// different values read the same, one more digit for every value that reads that way (up
// to 9). `value_at(k)` gives value k: asked once for each value, and again only for values
// whose estimates cannot tell them apart or settle their digits.
std::vector<std::uint8_t> TellingDigitsOfList(
    std::size_t count, const std::function<ExactRational(std::size_t)>& value_at,
    const ExactDecimal& wanted);
// The same from estimates: estimate_at(k) within 2^-59 of value k relatively (NaN when none);
// value_at is then asked for a value only where its estimate cannot tell.
std::vector<std::uint8_t> TellingDigitsOfList(
    std::size_t count, const std::function<ExactRational(std::size_t)>& value_at,
    const ExactDecimal& wanted, const std::function<long double(std::size_t)>& estimate_at);

}  // namespace brelune
