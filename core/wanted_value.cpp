#include "core/wanted_value.h"

#include <cstddef>
#include <string>

#include "core/checked_float.h"
#include "core/error.h"
#include "core/prefix.h"
#include "core/read_number.h"

namespace brelune {
namespace {

struct Suffix {
  bool recognised = false;
  int exponent = 0;        // of the prefix, 0 for none
  std::size_t length = 0;  // bytes to drop before the conversion
};

// Only the last character counts. In UTF-8 the micro sign is two bytes; any other
// non-ASCII ending (or a stray byte) is no suffix at all.
Suffix ClassifyLast(std::string_view text) {
  for (const PrefixRow& row : kPrefixes) {
    for (const PrefixSpelling& spelling : row.spellings) {
      if ((spelling.uses & kAfterNumber) != 0 && text.ends_with(spelling.text)) {
        return {true, row.exponent, spelling.text.size()};
      }
    }
  }
  if (text.back() >= '0' && text.back() <= '9') return {true, 0, 0};
  return {};
}

// 10^n, exact in extended for the prefixes' exponents (n <= 27).
constexpr long double PowerOfTen(int n) {
  long double p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

}  // namespace

WantedValue ParseWantedValue(std::string_view text, char separator) {
  if (text.empty()) throw Error(std::string(msg::kRangeCheck));
  const Suffix suffix = ClassifyLast(text);
  if (!suffix.recognised) return {true, 0};
  const long double number =
      ReadNumber(text.substr(0, text.size() - suffix.length), separator);
  // Both scale numbers are exact in extended; multiplying first keeps 1e3k at 1e6 exactly.
  const long double multiplier = PowerOfTen(suffix.exponent > 0 ? suffix.exponent : 0);
  const long double divisor = PowerOfTen(suffix.exponent < 0 ? -suffix.exponent : 0);
  const long double scaled = CheckedMul(number, multiplier);
  return {false, CheckedDiv(scaled, divisor)};
}

}  // namespace brelune
