#include "core/catalog/wanted_value.h"

#include <cstddef>
#include <optional>
#include <string>

#include "core/numbers/checked_float.h"
#include "core/numbers/error.h"
#include "core/text/prefix.h"
#include "core/text/read_number.h"

namespace brelune {
namespace {

// 10^n, exact in extended for the prefixes' exponents (n <= 27).
constexpr long double PowerOfTen(int n) {
  long double p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

}  // namespace

WantedValue ParseWantedValue(std::string_view text, char separator) {
  if (text.empty()) throw Error(std::string(msg::kRangeCheck));
  const std::optional<PrefixEnding> suffix = PrefixAtEnd(text);
  if (!suffix) return {true, 0};
  const long double number = ReadNumber(text.substr(0, text.size() - suffix->length), separator);
  // Both scale numbers are exact in extended; multiplying first keeps 1e3k at 1e6 exactly.
  const int exponent = kPrefixes[static_cast<std::size_t>(PrefixIndex(suffix->prefix))].exponent;
  const long double multiplier = PowerOfTen(exponent > 0 ? exponent : 0);
  const long double divisor = PowerOfTen(exponent < 0 ? -exponent : 0);
  const long double scaled = CheckedMul(number, multiplier);
  return {false, CheckedDiv(scaled, divisor)};
}

}  // namespace brelune
