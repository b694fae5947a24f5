/*
 * Builds exact result rows, each with two parts and their combined value, from exact decimals or
 * from an extended match whose parts are first turned back into short decimals. MakeExactMatch
 * also stores the parts as rationals, so that sorting compares the three columns alike.
 */
#include "core/exact_match.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/exact_text.h"

namespace brelune {

ExactMatch MakeExactMatch(const ExactDecimal& a, const ExactDecimal& b, ExactRational value) {
  ExactMatch match;
  match.parts = {a, b};
  match.value = std::move(value);
  match.parts_as_rational_ = {ExactRational(a), ExactRational(b)};
  return match;
}

const ExactRational& ExactMatch::Column(ResultColumn column) const {
  return column == ResultColumn::Resultat
             ? value
             : parts_as_rational_[static_cast<std::size_t>(column) - 1];
}

// Fourteen decimals after the leading digit make 15 significant digits, which drops the binary
// rounding: the extended value nearest 4.7 prints as 4.70000000000000e+00 and reads back as 4.7.
ExactDecimal CandidateBehind(long double part) {
  char text[64];
  const auto written =
      std::to_chars(text, text + sizeof text, part, std::chars_format::scientific, 14);
  const auto value = ReadExactNumber(std::string_view(text, written.ptr), '.');
  return value ? Normalized(*value) : ExactDecimal();
}

ExactMatch ExactOf(const Match& match, Operation operation) {
  const ExactDecimal a = CandidateBehind(match.a());
  const ExactDecimal b = CandidateBehind(match.b());
  std::optional<ExactRational> value = CombineExact(operation, a, b);
  // An undefined combination, such as a division by zero, gets a default value instead of an
  // error.
  return MakeExactMatch(a, b, value ? std::move(*value) : ExactRational());
}

// Largest first; rows with equal values keep their order.
void SortExactBy(std::span<ExactMatch> rows, ResultColumn column) {
  std::stable_sort(rows.begin(), rows.end(), [column](const ExactMatch& x, const ExactMatch& y) {
    return y.Column(column) < x.Column(column);
  });
}

std::array<std::string, kResultColumnCount> ExactResultRow(const ExactMatch& match,
                                                           char separator) {
  return {FormatWithPrefixExact(match.value, separator),
          FormatWithPrefixExact(match.parts[0], separator),
          FormatWithPrefixExact(match.parts[1], separator)};
}

}  // namespace brelune
