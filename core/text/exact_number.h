#pragma once

// Number texts read exactly: the windows' grammar without the extended range's limits, and
// a candidate's text under its prefix.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/numbers/exact_decimal.h"
#include "core/text/prefix.h"

namespace brelune {

// The number a text stands for under the number grammar of the windows (ReadNumber: spaces,
// sign, digits, separator, fraction, an exponent that stops growing at 500, spaces, the text
// ending at its first NUL), exactly, without the extended range's limits: "1e-4960" is
// 10^-4960, not 0. Nothing when the text is outside the grammar.
std::optional<ExactDecimal> ReadExactNumber(std::string_view text, char separator);

// A candidate's exact value: its list text (as the candidate lists write it, e.g. "4.7",
// "1E3") times the prefix's power of ten. Raises Error(msg::NotANumber(text)) for a text
// outside the number grammar, as the search does when it reads a candidate back.
ExactDecimal CandidateValue(std::string_view text, Prefix prefix, char separator);

// The power of ten of a prefix: -12 for pico ... 6 for mega.
constexpr std::int64_t PrefixExponent(Prefix prefix) {
  return kPrefixes[static_cast<std::size_t>(PrefixIndex(prefix))].exponent;
}

}  // namespace brelune
