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

namespace {

// Digits with at most one separator among them and 19 digits at most, as a list's values
// read: the value in one limb, as the general reading below gives it. Nothing otherwise.
std::optional<ExactDecimal> PlainDecimal(std::string_view text, char separator) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t digits = 0;
  std::size_t count = 0;
  std::optional<std::size_t> at;  // the separator's place
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++count;
    } else if (c == separator && !at && i > 0 && i + 1 < text.size()) {
      at = i;
    } else {
      return std::nullopt;
    }
  }
  if (count > 19) return std::nullopt;
  const std::size_t fraction = at ? text.size() - *at - 1 : 0;
  return ExactDecimal(false, ExactNatural(digits), -static_cast<std::int64_t>(fraction));
}

}  // namespace

std::optional<ExactDecimal> ReadExactNumber(std::string_view text, char separator) {
  if (std::optional<ExactDecimal> plain = PlainDecimal(text, separator)) return plain;
  const std::optional<NumberPieces> pieces = SplitNumber(text, separator);
  if (!pieces) return std::nullopt;
  const auto& [negative, integer, fraction, exponent] = *pieces;

  ExactNatural digits;
  std::uint64_t chunk = 0;
  std::uint64_t scale = 1;
  auto take = [&](char c) {
    chunk = chunk * 10 + static_cast<std::uint64_t>(c - '0');
    scale *= 10;
    if (scale == 10000000000000000000ull) {
      digits.MultiplyAdd(scale, chunk);
      chunk = 0;
      scale = 1;
    }
  };
  std::size_t k = integer.find_first_not_of('0');
  for (; k < integer.size(); ++k) take(integer[k]);
  for (const char c : fraction) take(c);
  if (scale != 1) digits.MultiplyAdd(scale, chunk);
  return ExactDecimal(
      negative, std::move(digits),
      static_cast<std::int64_t>(exponent) - static_cast<std::int64_t>(fraction.size()));
}

ExactDecimal CandidateValue(std::string_view text, Prefix prefix, char separator) {
  std::optional<ExactDecimal> number = ReadExactNumber(text, separator);
  if (!number) throw Error(msg::NotANumber(text.substr(0, text.find('\0'))));
  number->exponent += PrefixExponent(prefix);
  return std::move(*number);
}

}  // namespace brelune
