#include "core/catalog/engineering_value.h"

#include <array>
#include <cstdint>
#include <string>

#include "core/catalog/wanted_value.h"
#include "core/numbers/error.h"
#include "core/text/exact_number.h"
#include "core/text/prefix.h"

namespace brelune {
namespace {

constexpr std::string_view kMicroSign = "\u00B5";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Suffix {
  bool recognised = false;
  std::int64_t exponent = 0;  // power of ten
  std::size_t length = 0;     // bytes that are not the number
};

// The windows' suffix rule: only the last character counts.
Suffix WindowSuffix(std::string_view text) {
  const std::optional<PrefixEnding> ending = PrefixAtEnd(text);
  if (!ending) return {};
  return {true, PrefixExponent(ending->prefix), ending->length};
}

struct WindowReading {
  bool grammatical = false;           // a number and a suffix the windows understand
  std::optional<ExactDecimal> value;  // when the windows also read it without a fault
};

WindowReading ReadAsWindow(std::string_view text, char separator) {
  if (text.empty()) return {};
  const Suffix suffix = WindowSuffix(text);
  if (!suffix.recognised) return {};
  std::optional<ExactDecimal> number =
      ReadExactNumber(text.substr(0, text.size() - suffix.length), separator);
  if (!number) return {};
  // The windows refuse values beyond the extended range; so does this reading.
  try {
    if (ParseWantedValue(text, separator).rejected) return {true, std::nullopt};
  } catch (const Error&) {
    return {true, std::nullopt};
  }
  return {true, ScaledByPowerOfTen(std::move(*number), suffix.exponent)};
}

// The prefix letter at the front of `rest`, as the windows' own letter ("" for none).
std::optional<std::string_view> TakePrefix(std::string_view& rest) {
  if (rest.starts_with(kMicroSign)) {
    rest.remove_prefix(kMicroSign.size());
    return "u";
  }
  if (rest.empty()) return std::nullopt;
  std::string_view letter;
  switch (rest.front()) {
    case 'p':
    case 'P':
      letter = "p";
      break;
    case 'n':
    case 'N':
      letter = "n";
      break;
    case 'u':
    case 'U':
      letter = "u";
      break;
    case 'm':
      letter = "m";
      break;
    case 'k':
    case 'K':
      letter = "k";
      break;
    case 'M':
      letter = "M";
      break;
    default:
      return std::nullopt;
  }
  rest.remove_prefix(1);
  return letter;
}

// Whether `rest` is empty or exactly one unit symbol.
bool IsUnitOrNothing(std::string_view rest) {
  static constexpr std::array<std::string_view, 11> kUnits = {
      "", "\u03A9", "\u2126", "ohm", "Ohm", "F", "H", "V", "A", "s", "Hz"};
  for (const std::string_view unit : kUnits)
    if (rest == unit) return true;
  return rest == "W";
}

std::string_view TakeDigits(std::string_view& rest) {
  std::size_t n = 0;
  while (n < rest.size() && IsDigit(rest[n])) ++n;
  const std::string_view run = rest.substr(0, n);
  rest.remove_prefix(n);
  return run;
}

// The engineer's form rewritten as a text the windows read, or nothing.
std::optional<std::string> WindowText(std::string_view text, char separator) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string out;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    out += text.front();
    text.remove_prefix(1);
  }
  std::string_view rest = text;
  const std::string_view whole = TakeDigits(rest);

  // A letter in place of the separator: 4k7, 2R2, 47R, R47, 3V3.
  {
    std::string_view after = rest;
    std::optional<std::string_view> letter;
    if (!after.empty() && (after.front() == 'R' || after.front() == 'V')) {
      after.remove_prefix(1);
      letter = "";
    } else if (!whole.empty()) {
      letter = TakePrefix(after);
    }
    if (letter) {
      const std::string_view fraction = TakeDigits(after);
      const bool marker_is_r = rest.front() == 'R';
      // A prefix letter needs digits before it; R alone may stand first or last.
      const bool shaped =
          !whole.empty() ? (!fraction.empty() || marker_is_r) : (marker_is_r && !fraction.empty());
      if (shaped && IsUnitOrNothing(after)) {
        out += whole.empty() ? "0" : whole;
        if (!fraction.empty()) {
          out += separator;
          out += fraction;
        }
        out += *letter;
        return out;
      }
    }
  }

  // A number, then spaces, an optional prefix letter and an optional unit: 10K, 100nF.
  bool took = !whole.empty();
  out += whole;
  if (!rest.empty() && rest.front() == separator) {
    rest.remove_prefix(1);
    const std::string_view fraction = TakeDigits(rest);
    took = took || !fraction.empty();
    out += separator;
    out += fraction;
  }
  if (!took) return std::nullopt;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::string_view after_prefix = rest;
  if (const std::optional<std::string_view> letter = TakePrefix(after_prefix);
      letter && IsUnitOrNothing(after_prefix)) {
    out += *letter;
    return out;
  }
  if (IsUnitOrNothing(rest)) return out;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WindowTextOf(std::string_view text, char separator) {
  if (ReadAsWindow(text, separator).grammatical) return std::string(text);
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  std::optional<std::string> rewritten = WindowText(text, separator);
  if (!rewritten || !ReadAsWindow(*rewritten, separator).grammatical) return std::nullopt;
  return rewritten;
}

std::optional<ExactDecimal> ReadEngineeringValue(std::string_view text, char separator) {
  const WindowReading window = ReadAsWindow(text, separator);
  if (window.grammatical) return window.value;
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const std::optional<std::string> rewritten = WindowText(text, separator);
  if (!rewritten) return std::nullopt;
  return ReadAsWindow(*rewritten, separator).value;
}

}  // namespace brelune
