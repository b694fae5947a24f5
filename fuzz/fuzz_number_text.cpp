// Number texts on arbitrary bytes: ReadNumber against the exact MPFR reference (acceptance
// and value), ReadInteger against a plain reading of its rules, ParseWantedValue's three
// ways out, and the writers on every accepted value.
//
// Byte 0: bits 0-1 pick the separator and the kind of text ("." for the rest as text, "."
// for a hard number text the rest describes, "," or byte 1 itself), bits 2-6 a WriteGeneral
// precision (0..31, to see the clamping too).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalog/wanted_value.h"
#include "core/numbers/error.h"
#include "core/text/number_text.h"
#include "core/text/prefix.h"
#include "tests/support/mpfr_oracle.h"

namespace {

using brelune::Error;

bool SameBits(long double x, long double y) { return std::memcmp(&x, &y, 10) == 0; }

[[noreturn]] void Fail() { std::abort(); }
void Check(bool ok) {
  if (!ok) Fail();
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// ReadInteger's rules read as plainly as possible: digits counted rather than accumulated.
std::optional<std::int32_t> PlainInteger(std::string_view t) {
  const std::size_t start = t.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  t.remove_prefix(start);
  bool hex = false;
  if (t[0] == '$' || t[0] == 'x' || t[0] == 'X') {
    t.remove_prefix(1), hex = true;
  } else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    t.remove_prefix(2), hex = true;
  }
  if (hex) {
    if (t.empty()) return std::nullopt;
    for (const char c : t)
      if (!IsHex(c)) return std::nullopt;
    while (t.size() > 1 && t[0] == '0') t.remove_prefix(1);
    if (t.size() > 8) return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(std::stoul(std::string(t), nullptr, 16));
    return static_cast<std::int32_t>(bits);
  }
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') negative = t[0] == '-', t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  for (const char c : t)
    if (c < '0' || c > '9') return std::nullopt;
  while (t.size() > 1 && t[0] == '0') t.remove_prefix(1);
  if (t.size() > 10) return std::nullopt;
  std::int64_t v = std::stoll(std::string(t));
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

void CheckReadInteger(std::string_view text) {
  const auto expected = PlainInteger(text);
  try {
    const std::int32_t got = brelune::ReadInteger(text);
    Check(expected && *expected == got);
  } catch (const Error& e) {
    // what() ends at a NUL the quoted text may hold; compare what it shows.
    Check(!expected && std::strcmp(e.what(), brelune::msg::NotAnInteger(text).c_str()) == 0);
  }
}

// WriteGeneral's text built from the reference digits: 18 correctly rounded digits, then
// halves away from zero at the precision, then the layout rules.
std::string ExpectedGeneral(long double x, int precision, char separator) {
  if (x == 0) return "0";
  const int p = precision < 1 ? 1 : precision > 18 ? 18 : precision;
  const auto d18 = brelune::oracle::RoundedDigits(x, 18);
  std::string digits = d18.digits.substr(0, static_cast<std::size_t>(p));
  long e = d18.exponent;
  if (p < 18 && d18.digits[static_cast<std::size_t>(p)] >= '5') {
    int k = p - 1;
    while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9')
      digits[static_cast<std::size_t>(k--)] = '0';
    if (k < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++e;
    } else {
      ++digits[static_cast<std::size_t>(k)];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const long n = static_cast<long>(digits.size());
  std::string out = x < 0 ? "-" : "";
  if (e > p || e < -3) {
    out += digits[0];
    if (n > 1) out += separator + digits.substr(1);
    out += "E" + std::to_string(e - 1);
  } else if (e <= 0) {
    out += "0";
    out += separator + std::string(static_cast<std::size_t>(-e), '0') + digits;
  } else if (n <= e) {
    out += digits + std::string(static_cast<std::size_t>(e - n), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(e)) + separator +
           digits.substr(static_cast<std::size_t>(e));
  }
  return out;
}

void CheckWriters(long double x, int precision, char separator) {
  // Both ways of the exact expansion: the shipped one (fixed-size integers where they reach)
  // and big integers throughout.
  const std::string expected = ExpectedGeneral(x, precision, separator);
  Check(brelune::WriteGeneral(x, precision, separator) == expected);
  Check(brelune::detail::WriteGeneral(x, precision, separator,
                                      brelune::detail::Expansion::kBigIntegers) == expected);

  // WriteExact: 21 correctly rounded digits that read back to the very same value.
  const std::string exact = brelune::WriteExact(x);
  Check(SameBits(brelune::ReadNumber(exact, '.'), x));
  if (x != 0) {
    const auto d21 = brelune::oracle::RoundedDigits(x, 21);
    const std::size_t first = std::signbit(x) ? 1 : 0;
    Check(exact.substr(first, 1) == d21.digits.substr(0, 1) && exact[first + 1] == '.' &&
          exact.substr(first + 2, 20) == d21.digits.substr(1));
  }

  // The prefix display either gives a number and a prefix or raises its error.
  std::string shown;
  try {
    shown = brelune::FormatWithPrefix(x, separator);
  } catch (const Error&) {
    return;
  }
  std::size_t number_length = std::string::npos;
  for (const auto prefix : brelune::UnitPrefix) {
    if (!prefix.empty() && shown.ends_with(prefix)) number_length = shown.size() - prefix.size();
  }
  if (number_length == std::string::npos) number_length = shown.size();
  Check(number_length > 0);
  if (separator == '.' || separator == ',') {
    const long double shown_value = brelune::ReadNumber(shown.substr(0, number_length), separator);
    Check(std::isfinite(shown_value));
  }
}

// Returns the accepted value, if any.
std::optional<long double> CheckReadNumber(std::string_view text, char separator) {
  const auto decimal = brelune::oracle::ParseNumberText(text, separator);
  std::optional<brelune::oracle::Nearest> nearest;
  if (decimal) nearest = brelune::oracle::NearestExtended(*decimal);
  const bool accept = nearest && !nearest->overflow;
  try {
    const long double got = brelune::ReadNumber(text, separator);
    Check(accept && SameBits(got, nearest->value));
    return got;
  } catch (const Error& e) {
    Check(!accept && e.what() == brelune::msg::NotANumber(text.substr(0, text.find('\0'))));
    return std::nullopt;
  }
}

void CheckWantedValue(std::string_view text, char separator) {
  // The last character decides; the micro sign is two bytes in UTF-8.
  std::optional<std::pair<long double, long double>> scale;  // multiplier, divisor
  std::size_t drop = 1;
  if (!text.empty()) {
    const char last = text.back();
    if (text.ends_with("\xC2\xB5"))
      scale = {1, 1e6L}, drop = 2;
    else if (last == 'p' || last == 'P')
      scale = {1, 1e12L};
    else if (last == 'n' || last == 'N')
      scale = {1, 1e9L};
    else if (last == 'u')
      scale = {1, 1e6L};
    else if (last == 'm')
      scale = {1, 1e3L};
    else if (last == 'k')
      scale = {1e3L, 1};
    else if (last == 'M')
      scale = {1e6L, 1};
    else if (last >= '0' && last <= '9')
      scale = {1, 1}, drop = 0;
  }
  brelune::WantedValue got;
  try {
    got = brelune::ParseWantedValue(text, separator);
  } catch (const Error& e) {
    const std::string m = e.what();
    if (text.empty()) {
      Check(m == brelune::msg::kRangeCheck);
      return;
    }
    Check(scale.has_value());
    const std::string_view number = text.substr(0, text.size() - drop);
    if (m == brelune::msg::kOverflow) {
      // Only the multiplier can take a read number out of range.
      const long double n = brelune::ReadNumber(number, separator);
      Check(std::isinf(n * scale->first));
    } else {
      Check(m == brelune::msg::NotANumber(number.substr(0, number.find('\0'))));
    }
    return;
  }
  Check(!text.empty());
  if (!scale) {
    Check(got.rejected);
    return;
  }
  Check(!got.rejected);
  const long double n = brelune::ReadNumber(text.substr(0, text.size() - drop), separator);
  const long double expected = n * scale->first / scale->second;
  Check(std::isfinite(expected) && SameBits(got.value, expected));
}

// A text near a value chosen by the bytes, where only exact arithmetic decides: the
// midpoint above it, just below or above that midpoint (the padded forms thousands of digits
// long), or the value's own 21 digits. Bytes: 8 of mantissa, 2 of exponent, 1 of variant
// (bits 0-1 the kind of text, 2 the sign, 3 a narrow exponent, 5-7 the run length).
std::string HardText(std::string_view bytes, char separator) {
  std::uint64_t mantissa = 0;
  std::memcpy(&mantissa, bytes.data(), 8);
  std::uint16_t e = 0;
  std::memcpy(&e, bytes.data() + 8, 2);
  const auto variant = static_cast<std::uint8_t>(bytes[10]);
  // Variant bit 3 keeps the value within about 2^-200..2^200, where both expansions run.
  const int binary = variant & 8 ? -263 + e % 400 : -16445 + e % (16320 + 16446);
  long double x = std::ldexp(static_cast<long double>(mantissa), binary);
  if (std::isinf(x)) x = std::numeric_limits<long double>::max();
  if (x == 0) x = std::numeric_limits<long double>::denorm_min();

  brelune::oracle::Decimal d = brelune::oracle::MidpointAbove(x);
  const std::size_t run = 1 + (variant >> 5) * 400;
  switch (variant % 4) {
    case 0:
      break;
    case 1:  // below: the last digit one less, then nines
      d.digits.back() = static_cast<char>(d.digits.back() - 1);
      d.digits += std::string(run, '9');
      d.exponent -= static_cast<std::int64_t>(run);
      break;
    case 2:  // above: zeros, then a one
      d.digits += std::string(run, '0') + '1';
      d.exponent -= static_cast<std::int64_t>(run + 1);
      break;
    default: {
      const auto digits = brelune::oracle::RoundedDigits(x, 21);
      d.digits = digits.digits;
      d.exponent = digits.exponent - 21;
      break;
    }
  }
  // All digits after the separator, the exponent kept within the reader's reach.
  const std::int64_t shifted = d.exponent + static_cast<std::int64_t>(d.digits.size());
  std::string text = variant & 4 ? "-0" : "0";
  text += separator;
  if (shifted >= -4999) return text + d.digits + "e" + std::to_string(shifted);
  return text + std::string(static_cast<std::size_t>(-4999 - shifted), '0') + d.digits + "e-4999";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t head = data[0];
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  char separator = (head & 3) == 2 ? ',' : '.';
  if ((head & 3) == 3) {
    if (text.empty()) return 0;
    separator = text[0];
    text.remove_prefix(1);
  }
  const int precision = (head >> 2) & 31;
  std::string hard;
  if ((head & 3) == 1) {
    if (text.size() < 11) return 0;
    hard = HardText(text, separator);
    text = hard;
  }

  if (const auto x = CheckReadNumber(text, separator)) CheckWriters(*x, precision, separator);
  if (!hard.empty()) return 0;  // long and plainly numeric: nothing more to learn from it
  CheckReadInteger(text);
  CheckWantedValue(text, separator);
  return 0;
}
