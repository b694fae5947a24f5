#include "core/text/deviation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/numbers/big_unsigned.h"

namespace brelune {
namespace {

// |x| = mantissa x 2^exponent exactly; the extended format's 64-bit significand fits.
struct Split {
  std::uint64_t mantissa = 0;
  int exponent = 0;
};

Split Decompose(long double x) {
  int e = 0;
  const long double m = std::frexp(std::fabs(x), &e);  // in [0.5, 1), or 0
  return {static_cast<std::uint64_t>(std::ldexp(m, 64)), e - 64};
}

std::string Decimal(BigUnsigned n) {
  if (n.BitLength() <= 64) return std::to_string(n.BitsFrom(0));
  const BigUnsigned billion(1000000000u);
  std::string reversed;
  while (!n.IsZero()) {
    BigUnsigned quotient;
    BigUnsigned remainder;
    BigUnsigned::DivMod(n, billion, quotient, remainder);
    std::uint64_t chunk = remainder.BitsFrom(0);
    for (int i = 0; i < 9; ++i, chunk /= 10) reversed += static_cast<char>('0' + chunk % 10);
    n = std::move(quotient);
  }
  while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
  return std::string(reversed.rbegin(), reversed.rend());
}

// Decimal digits plus a small signed amount; the result must not be negative.
std::string Shifted(std::string digits, int amount) {
  int carry = amount;
  for (std::size_t i = digits.size(); i-- > 0 && carry != 0;) {
    const int v = (digits[i] - '0') + carry;
    const int digit = ((v % 10) + 10) % 10;
    carry = (v - digit) / 10;
    digits[i] = static_cast<char>('0' + digit);
  }
  if (carry > 0) digits.insert(0, std::to_string(carry));
  const auto first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// |(R - V) / V| x 10000 rounded half up, in integer arithmetic on the two values brought to
// a common power of two: with A = |R| and B = |V|, the quotient is 10000 A / B - 10000 for
// equal signs and A >= B, 10000 - 10000 A / B for equal signs and A < B, and
// 10000 A / B + 10000 for opposite signs. Only 10000 A / B is divided out.
std::string ExactHundredths(long double r, long double v) {
  const Split a = Decompose(r);
  const Split b = Decompose(v);
  const int low = std::min(a.exponent, b.exponent);
  BigUnsigned big_a(a.mantissa);
  big_a.ShiftLeft(static_cast<std::size_t>(a.exponent - low));
  BigUnsigned big_b(b.mantissa);
  big_b.ShiftLeft(static_cast<std::size_t>(b.exponent - low));
  big_a.MultiplyAdd(10000, 0);
  BigUnsigned q;
  BigUnsigned rem;
  BigUnsigned::DivMod(big_a, big_b, q, rem);
  const bool has_fraction = !rem.IsZero();
  rem.ShiftLeft(1);
  const auto twice_fraction = rem <=> big_b;  // the fraction rem / B against one half
  const bool same_sign = r == 0 || std::signbit(r) == std::signbit(v);
  if (same_sign && std::fabs(r) < std::fabs(v)) {
    // 10000 - (q + f): f = 0 leaves 10000 - q; otherwise (9999 - q) + (1 - f), up when f <= 1/2.
    const auto whole = static_cast<std::int64_t>(q.BitsFrom(0));
    const std::int64_t n = !has_fraction ? 10000 - whole : 9999 - whole + (twice_fraction <= 0);
    return std::to_string(n);
  }
  if (twice_fraction >= 0) q.AddOne();
  return Shifted(Decimal(std::move(q)), same_sign ? -10000 : 10000);
}

// The same number from one extended estimate when that is safely away from a half:
// R - V, the division and the scaling each err by at most half an ulp, far inside the
// margin. Empty when the exact computation must decide.
std::string EstimatedHundredths(long double r, long double v) {
  const long double x = std::fabs(10000.0L * ((r - v) / v));
  if (!(x < 0x1p40L)) return {};
  const long double whole = std::floor(x);
  const long double fraction = x - whole;
  if (std::fabs(fraction - 0.5L) <= x * 0x1p-56L) return {};
  return std::to_string(static_cast<std::uint64_t>(whole) + (fraction >= 0.5L ? 1 : 0));
}

}  // namespace

std::string FormatDeviation(long double result, long double wanted, char separator) {
  if (wanted == 0 || !std::isfinite(result) || !std::isfinite(wanted)) return "-";
  std::string digits = EstimatedHundredths(result, wanted);
  if (digits.empty()) digits = ExactHundredths(result, wanted);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  std::string text;
  if (result != wanted) text += (result > wanted) == (wanted > 0) ? '+' : '-';
  text.append(digits, 0, digits.size() - 2);
  text += separator;
  text.append(digits, digits.size() - 2, 2);
  return text;
}

}  // namespace brelune
