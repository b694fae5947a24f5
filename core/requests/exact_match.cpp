/*
 * Recovers each part of an 80-bit match from its decimal text and combines the parts anew, so that
 * sorting and display rest on exact values rather than floating-point ones.
 */
#include "core/requests/exact_match.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/circuits/operation.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"

namespace brelune {

ExactMatch MakeExactMatch(const ExactDecimal& a, const ExactDecimal& b, ExactRational value) {
  return {{a, b}, std::move(value)};
}

std::strong_ordering CompareColumn(const ExactMatch& x, const ExactMatch& y, ResultColumn column) {
  if (column == ResultColumn::Resultat) return x.value <=> y.value;
  // Past Resultat the columns count from 1: column 1 reads parts[0], A, and column 2 reads
  // parts[1], B.
  const auto part = static_cast<std::size_t>(column) - 1;
  return x.parts[part] <=> y.parts[part];
}

ExactDecimal CandidateBehind(long double part) {
  char text[64];
  // Precision 14 counts the digits after the point, so 15 are kept: 4700 becomes
  // 4.70000000000000e+03. to_chars ignores the locale, hence the fixed '.' when reading back.
  const auto written =
      std::to_chars(text, text + sizeof text, part, std::chars_format::scientific, 14);
  const auto value = ReadExactNumber(std::string_view(text, written.ptr), '.');
  return value ? Normalized(*value) : ExactDecimal();
}

ExactMatch ExactOf(const Match& match, Operation operation) {
  const ExactDecimal a = CandidateBehind(match.a());
  const ExactDecimal b = CandidateBehind(match.b());
  std::optional<ExactRational> value = CombineExact(operation, a, b);
  return MakeExactMatch(a, b, value ? std::move(*value) : ExactRational());
}

void SortExactBy(std::span<ExactMatch> rows, ResultColumn column) {
  std::stable_sort(rows.begin(), rows.end(), [column](const ExactMatch& x, const ExactMatch& y) {
    // Swapping x and y gives descending order while equal rows still compare as not less, which
    // keeps them in their earlier order.
    return CompareColumn(y, x, column) < 0;
  });
}

std::array<std::string, kResultColumnCount> ExactResultRow(const ExactMatch& match,
                                                           char separator) {
  return {FormatWithPrefixExact(match.value, separator),
          FormatWithPrefixExact(match.parts[0], separator),
          FormatWithPrefixExact(match.parts[1], separator)};
}

}  // namespace brelune
