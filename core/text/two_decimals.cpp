#include "core/text/two_decimals.h"

#include <cmath>
#include <cstdint>

#include "core/numbers/checked_float.h"
#include "core/text/number_layout.h"

namespace brelune {
namespace {

constexpr double kHundredth = 0.01;

// The count of hundredths RoundTwoDecimals rounds to.
std::int64_t Hundredths(long double value) {
  if (std::isnan(value)) ThrowInvalidOperation();
  const double d = static_cast<double>(value);
  if (std::isinf(d) && std::isfinite(value)) ThrowOverflow();
  const long double scaled = static_cast<long double>(d) / kHundredth + 0.5L;
  // The truncation to a 64-bit integer is only defined inside its range.
  if (!(scaled < 9223372036854775808.0L && scaled > -9223372036854775809.0L))
    ThrowInvalidOperation();
  return static_cast<std::int64_t>(scaled);
}

double FromHundredths(std::int64_t n) {
  return static_cast<double>(static_cast<long double>(n) * static_cast<long double>(kHundredth));
}

// Below this many hundredths, WriteGeneral's 15 digits of FromHundredths(n) are those of
// v = n / 100 itself. The double d lies within 1.4e-16 |v| of v (the double 0.01 is 2.1e-17
// off, the extended product 2^-64, the double 2^-53). v has at most 15 significant digits,
// so it lies on the 15-digit grid of d's decade (d leaves v's decade only when v is a power
// of ten, which lies on every grid), whose step exceeds 1e-15 |v| / (1 + 1.4e-16). So d is
// within 0.141 step of v, its 18-digit expansion 0.0005 step more at most, and the rounding
// to 15 digits gives v. Then 0.01 <= |v| < 1e13 is written without an exponent.
constexpr std::int64_t kPlainHundredths = 1'000'000'000'000'000;

// n / 100 in plain decimals without trailing zeros, "-" first for a negative n.
std::string WriteHundredths(std::int64_t n, char separator) {
  std::uint64_t rest =
      n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  char digits[20];
  int count = 0;
  // At least three digits, so that 5 reads "0.05".
  while (rest != 0 || count < 3) {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  // A sign, at most 20 digits and a separator.
  char text[24];
  int length = 0;
  if (n < 0) text[length++] = '-';
  for (int i = count - 1; i >= 2; --i) text[length++] = digits[i];
  const int last = digits[0] != '0' ? 0 : digits[1] != '0' ? 1 : 2;  // last fraction digit kept
  if (last < 2) {
    text[length++] = separator;
    for (int i = 1; i >= last; --i) text[length++] = digits[i];
  }
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

double RoundTwoDecimals(long double value) { return FromHundredths(Hundredths(value)); }

namespace detail {

std::string WriteTwoDecimals(long double value, char separator, Expansion expansion) {
  const std::int64_t n = Hundredths(value);
  if (expansion == Expansion::kShipped && n > -kPlainHundredths && n < kPlainHundredths) {
    return WriteHundredths(n, separator);
  }
  return WriteGeneral(FromHundredths(n), 15, separator, expansion);
}

}  // namespace detail
}  // namespace brelune
