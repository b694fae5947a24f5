/*
 * Lays out extended values as text, either in a general format of chosen precision or in a fixed
 * 21-digit scientific form. Both take their digits from detail::Expand, whose exponent e places
 * the point before the first digit: the value is 0.ddd x 10^e. Non-finite values, and zero, are
 * answered before the expansion. The two public general forms differ only in the expansion way
 * they pass on.
 */
#include "core/text/number_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/text/integer_text.h"

namespace brelune {
namespace {

std::string NonFinite(long double value) {
  // NaN goes first because it fails every ordering comparison and would otherwise come out as
  // "INF".
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

std::string WriteGeneralBy(long double value, int precision, char separator,
                           detail::Expansion way) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0) return "0";
  const int p = std::clamp(precision, 1, 18);
  // Eighteen digits fit 64 bits, even with the rounding half added below.
  const detail::Expanded x = detail::Expand(value, 18, way);
  int e = x.exponent;

  // Round the 18 digits to p, halves away from zero, then drop trailing zeros.
  static constexpr std::array<std::uint64_t, 19> kTen = [] {
    std::array<std::uint64_t, 19> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
    return t;
  }();
  const std::uint64_t unit = kTen[static_cast<std::size_t>(18 - p)];
  std::uint64_t kept = (static_cast<std::uint64_t>(x.digits) + unit / 2) / unit;
  // A carry gains a digit: 999.6 at precision 3 rounds to 1000, is kept as 100 with e raised from
  // 3 to 4, and so reads "1E3".
  if (kept == kTen[static_cast<std::size_t>(p)]) {
    kept /= 10;
    ++e;
  }
  char digits[18];
  detail::WriteDigits(kept, p, digits);
  int n = p;
  while (n > 1 && digits[n - 1] == '0') --n;

  // At most a sign, 18 digits, a separator, three zeros or an exponent of five characters.
  char buffer[32];
  char* out = buffer;
  if (value < 0) *out++ = '-';
  // Plain digits serve for e from -3 to p: at precision 3, 0.000123 (e = -3) stays plain while
  // 0.0000123 becomes "1.23E-5".
  if (e > p || e < -3) {
    *out++ = digits[0];
    if (n > 1) {
      *out++ = separator;
      out = std::copy(digits + 1, digits + n, out);
    }
    *out++ = 'E';
    int shown = e - 1;
    if (shown < 0) {
      *out++ = '-';
      shown = -shown;
    }
    char exponent[8];
    int length = 0;
    do {
      exponent[length++] = static_cast<char>('0' + shown % 10);
      shown /= 10;
    } while (shown != 0);
    while (length > 0) *out++ = exponent[--length];
  } else if (e <= 0) {
    *out++ = '0';
    *out++ = separator;
    out = std::fill_n(out, -e, '0');
    out = std::copy(digits, digits + n, out);
  } else if (n >= e) {
    out = std::copy(digits, digits + e, out);
    if (n > e) {
      *out++ = separator;
      out = std::copy(digits + e, digits + n, out);
    }
  } else {
    // Zeros dropped above are put back when they stand before the point: 1200 has n = 2 and e = 4.
    out = std::copy(digits, digits + n, out);
    out = std::fill_n(out, e - n, '0');
  }
  return std::string(buffer, out);
}

}  // namespace

std::string WriteGeneral(long double value, int precision, char separator) {
  return WriteGeneralBy(value, precision, separator, detail::Expansion::kShipped);
}

std::string WriteExact(long double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  constexpr int kDigits = 21;
  std::string out;
  // The sign bit, unlike a comparison with 0, also keeps the minus of negative zero.
  if (std::signbit(value)) out += '-';
  if (value == 0) {
    out += "0.";
    out.append(kDigits - 1, '0');
    out += "E+0";
    return out;
  }
  const detail::Expanded x = detail::Expand(value, kDigits, detail::Expansion::kShipped);
  char digits[kDigits];
  detail::WriteDigits(x.digits, kDigits, digits);
  out += digits[0];
  out += '.';
  out.append(digits + 1, kDigits - 1);
  out += 'E';
  // WriteInteger supplies only a minus, so the plus is added here.
  if (x.exponent - 1 >= 0) out += '+';
  out += WriteInteger(x.exponent - 1);
  return out;
}

namespace detail {

std::string WriteGeneral(long double value, int precision, char separator, Expansion expansion) {
  return WriteGeneralBy(value, precision, separator, expansion);
}

}  // namespace detail
}  // namespace brelune
