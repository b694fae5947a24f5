#include "core/wanted_value.h"

#include <cstdint>
#include <string>

#include "core/checked_float.h"
#include "core/error.h"
#include "core/number_text.h"

namespace brelune {
namespace {

struct Suffix {
  bool recognised = false;
  std::int64_t multiplier = 1;
  std::int64_t divisor = 1;
  std::size_t length = 0;  // bytes to drop before the conversion
};

constexpr std::string_view kMicroSign = "\u00B5";

// Only the last character counts. In UTF-8 the micro sign is two bytes; any other
// non-ASCII ending (or a stray byte) is no suffix at all.
Suffix ClassifyLast(std::string_view text) {
  if (text.ends_with(kMicroSign)) return {true, 1, 1'000'000, kMicroSign.size()};
  switch (text.back()) {
    case 'p': case 'P': return {true, 1, 1'000'000'000'000, 1};
    case 'n': case 'N': return {true, 1, 1'000'000'000, 1};
    case 'u': return {true, 1, 1'000'000, 1};
    case 'm': return {true, 1, 1'000, 1};
    case 'k': return {true, 1'000, 1, 1};
    case 'M': return {true, 1'000'000, 1, 1};
    default: break;
  }
  if (text.back() >= '0' && text.back() <= '9') return {true, 1, 1, 0};
  return {};
}

}  // namespace

WantedValue ParseWantedValue(std::string_view text, char separator) {
  if (text.empty()) throw Error(std::string(msg::kRangeCheck));
  const Suffix suffix = ClassifyLast(text);
  if (!suffix.recognised) return {true, 0};
  const long double number =
      ReadNumber(text.substr(0, text.size() - suffix.length), separator);
  // Both scale numbers are exact in extended; multiplying first keeps 1e3k at 1e6 exactly.
  const long double scaled =
      CheckedMul(number, static_cast<long double>(suffix.multiplier));
  return {false, CheckedDiv(scaled, static_cast<long double>(suffix.divisor))};
}

}  // namespace brelune
