/*
 * Reads number text into an integer and a power of ten without rounding. Plain decimals return
 * early, other text goes through SplitNumber and digit chunks, and CandidateValue adds the
 * prefix's power.
 */
#include "core/text/exact_number.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/numbers/error.h"
#include "core/numbers/exact_natural.h"
#include "core/text/read_number.h"

namespace brelune {

std::optional<ExactDecimal> ReadExactNumber(std::string_view text, char separator) {
  if (const std::optional<PlainDecimal> plain = SplitPlainDecimal(text, separator)) {
    return ExactDecimal(false, ExactNatural(plain->digits), -plain->fraction);
  }
  const std::optional<NumberPieces> pieces = SplitNumber(text, separator);
  if (!pieces) return std::nullopt;
  const auto& [negative, integer, fraction, exponent] = *pieces;

  ExactNatural digits;
  std::uint64_t chunk = 0;
  std::uint64_t scale = 1;
  auto take = [&](char c) {
    chunk = chunk * 10 + static_cast<std::uint64_t>(c - '0');
    scale *= 10;
    // 10^19 is the largest power of ten in 64 bits, so 19 digits gather per big multiply-add.
    if (scale == 10000000000000000000ull) {
      digits.MultiplyAdd(scale, chunk);
      chunk = 0;
      scale = 1;
    }
  };
  // An integer part of only zeros gives npos, which skips the loop.
  std::size_t k = integer.find_first_not_of('0');
  for (; k < integer.size(); ++k) take(integer[k]);
  for (const char c : fraction) take(c);
  if (scale != 1) digits.MultiplyAdd(scale, chunk);
  // Integer "12", fraction "50" and exponent 3 give 1250 x 10^1.
  return ExactDecimal(
      negative, std::move(digits),
      static_cast<std::int64_t>(exponent) - static_cast<std::int64_t>(fraction.size()));
}

ExactDecimal CandidateValue(std::string_view text, Prefix prefix, char separator) {
  std::optional<ExactDecimal> number = ReadExactNumber(text, separator);
  // The message quotes the text up to its first NUL.
  if (!number) throw Error(msg::NotANumber(text.substr(0, text.find('\0'))));
  number->exponent += PrefixExponent(prefix);
  return std::move(*number);
}

}  // namespace brelune
