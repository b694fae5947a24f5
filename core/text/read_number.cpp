#include "core/text/read_number.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/numbers/big_unsigned.h"
#include "core/numbers/error.h"

namespace brelune {

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the reading is written for the 80-bit extended format");

namespace {

// Binary exponents of the extended format, for the value M x 2^e with M an integer.
constexpr std::int64_t kMantissaBits = 64;
constexpr std::int64_t kMinNormalExponent = -16382;  // of the leading bit
constexpr std::int64_t kMaxExponent = 16383;         // of the leading bit
constexpr std::int64_t kSubnormalUnit = -16445;      // the exponent of denorm_min

// Decimal magnitudes (the value lies below 10^magnitude) beyond which no exact work is
// needed: anything from 10^4933 up overflows, anything below 10^-4951 is less than half
// of the smallest subnormal (about 1.8e-4951) and reads as 0.
constexpr std::int64_t kOverflowMagnitude = 4933;
constexpr std::int64_t kZeroMagnitude = -4950;

// No midpoint between two neighbouring extended values (nor the overflow threshold) has
// more significant decimal digits than this (the deepest, (2^64 - 1) x 2^-16446, has
// 11516), so a longer mantissa may be cut here with a sticky digit after it.
constexpr std::size_t kMaxNeededDigits = 11530;

// Below this many digits the exact conversion runs directly; above it, a first try with
// this many digits nearly always settles the result.
constexpr std::size_t kShortDigits = 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Powers of ten that are exact in extended (5^27 < 2^64).
constexpr std::array<long double, 28> kExactPowers = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

struct Rounded {
  bool overflow = false;
  long double value = 0;
};

// (q + d) x 2^b rounded to nearest extended, ties to even, where 0 <= d < 1 and d > 0
// exactly when `sticky`. When sticky, q must have at least 66 bits so that the round bit
// lies inside q.
Rounded RoundToExtended(const BigUnsigned& q, std::int64_t b, bool sticky) {
  const auto length = static_cast<std::int64_t>(q.BitLength());
  if (length == 0) return {};
  const std::int64_t top = length - 1 + b;
  if (top > kMaxExponent) return {true, 0};
  const std::int64_t drop = top >= kMinNormalExponent ? length - kMantissaBits : kSubnormalUnit - b;
  std::uint64_t mantissa = 0;
  std::int64_t exponent = b + drop;
  if (drop <= 0) {
    mantissa = q.BitsFrom(0) << -drop;
  } else {
    const auto d = static_cast<std::size_t>(drop);
    mantissa = q.BitsFrom(d);
    const bool half = q.Bit(d - 1);
    const bool rest = sticky || q.AnyBitBelow(d - 1);
    if (half && (rest || (mantissa & 1u))) {
      ++mantissa;
      if (mantissa == 0) {  // carried out of 64 bits
        mantissa = std::uint64_t{1} << 63;
        ++exponent;
      }
    }
  }
  if (mantissa == 0) return {};
  const int lead = 63 - std::countl_zero(mantissa);
  if (lead + exponent > kMaxExponent) return {true, 0};
  return {false, std::ldexp(static_cast<long double>(mantissa), static_cast<int>(exponent))};
}

BigUnsigned FivePower(std::int64_t e10) {
  return BigUnsigned::PowerOfFive(static_cast<std::uint32_t>(e10 < 0 ? -e10 : e10));
}

// The extended value nearest to digits x 10^e10, digits > 0, exactly; `five` is
// 5^|e10|.
Rounded ScaledToExtended(BigUnsigned digits, std::int64_t e10, const BigUnsigned& five) {
  if (e10 >= 0) {
    digits = digits * five;
    return RoundToExtended(digits, e10, false);
  }
  // Scale the numerator so the quotient has 66 or 67 bits: 64 kept, a round bit, a guard.
  const std::int64_t shift = static_cast<std::int64_t>(five.BitLength()) -
                             static_cast<std::int64_t>(digits.BitLength()) + 66;
  bool sticky = false;
  if (shift > 0) {
    digits.ShiftLeft(static_cast<std::size_t>(shift));
  } else if (shift < 0) {
    sticky = digits.AnyBitBelow(static_cast<std::size_t>(-shift));
    digits.ShiftRight(static_cast<std::size_t>(-shift));
  }
  BigUnsigned quotient, remainder;
  BigUnsigned::DivMod(digits, five, quotient, remainder);
  return RoundToExtended(quotient, e10 - shift, sticky || !remainder.IsZero());
}

// The significant digits of a mantissa written as integer digits then fraction digits,
// leading and trailing zeros removed. The value is digits x 10^exponent.
class Significand {
 public:
  Significand(std::string_view integer, std::string_view fraction, std::int64_t exponent)
      : integer_(integer), fraction_(fraction) {
    const std::size_t total = integer.size() + fraction.size();
    std::size_t first = 0;
    while (first < total && At(first) == '0') ++first;
    std::size_t end = total;
    while (end > first && At(end - 1) == '0') --end;
    first_ = first;
    count_ = end - first;
    exponent_ = exponent - static_cast<std::int64_t>(fraction.size()) +
                static_cast<std::int64_t>(total - end);
  }

  std::size_t count() const { return count_; }
  std::int64_t exponent() const { return exponent_; }
  int Digit(std::size_t i) const { return At(first_ + i) - '0'; }

  // The first `n` significant digits as an integer.
  BigUnsigned Leading(std::size_t n) const {
    BigUnsigned value;
    std::size_t i = 0;
    while (i < n) {
      // Nine digits at a time fit a limb multiplier.
      std::uint32_t chunk = 0;
      std::uint32_t scale = 1;
      for (int k = 0; k < 9 && i < n; ++k, ++i) {
        chunk = chunk * 10 + static_cast<std::uint32_t>(Digit(i));
        scale *= 10;
      }
      value.MultiplyAdd(scale, chunk);
    }
    return value;
  }

 private:
  char At(std::size_t i) const {
    return i < integer_.size() ? integer_[i] : fraction_[i - integer_.size()];
  }

  std::string_view integer_;
  std::string_view fraction_;
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  std::int64_t exponent_ = 0;
};

Rounded NearestExtended(const Significand& s) {
  const std::size_t count = s.count();
  const std::int64_t e10 = s.exponent();

  if (count <= 19) {
    std::uint64_t digits = 0;
    for (std::size_t i = 0; i < count; ++i)
      digits = digits * 10 + static_cast<std::uint64_t>(s.Digit(i));
    // Exact operands and one correctly rounded operation.
    if (e10 >= -27 && e10 <= 27) {
      const long double d = static_cast<long double>(digits);
      return {false, e10 >= 0 ? d * kExactPowers[static_cast<std::size_t>(e10)]
                              : d / kExactPowers[static_cast<std::size_t>(-e10)]};
    }
  }

  const std::int64_t magnitude = static_cast<std::int64_t>(count) + e10;
  if (magnitude > kOverflowMagnitude) return {true, 0};
  if (magnitude < kZeroMagnitude) return {};

  if (count <= kShortDigits) return ScaledToExtended(s.Leading(count), e10, FivePower(e10));

  // The value lies strictly between the cut mantissa and the cut mantissa plus one unit
  // (the last digit is nonzero); when both round alike, so does every value between them.
  const std::int64_t cut_exponent = e10 + static_cast<std::int64_t>(count - kShortDigits);
  const BigUnsigned cut_five = FivePower(cut_exponent);
  BigUnsigned low = s.Leading(kShortDigits);
  const Rounded below = ScaledToExtended(low, cut_exponent, cut_five);
  if (below.overflow) return below;
  low.AddOne();
  const Rounded above = ScaledToExtended(low, cut_exponent, cut_five);
  if (!above.overflow && above.value == below.value) return below;

  if (count <= kMaxNeededDigits) return ScaledToExtended(s.Leading(count), e10, FivePower(e10));
  BigUnsigned cut = s.Leading(kMaxNeededDigits);
  cut.MultiplyAdd(10, 1);  // the sticky digit stands for the nonzero digits cut off
  const std::int64_t e = e10 + static_cast<std::int64_t>(count - kMaxNeededDigits) - 1;
  return ScaledToExtended(cut, e, FivePower(e));
}

}  // namespace

std::optional<PlainDecimal> SplitPlainDecimal(std::string_view text, char separator) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  PlainDecimal plain;
  std::size_t count = 0;
  std::size_t at = 0;  // the separator's place, 0 for none (it never comes first)
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      plain.digits = plain.digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++count;
    } else if (c == separator && at == 0 && i > 0 && i + 1 < text.size()) {
      at = i;
    } else {
      return std::nullopt;
    }
  }
  if (count > 19) return std::nullopt;
  plain.fraction = at == 0 ? 0 : static_cast<int>(text.size() - at - 1);
  return plain;
}

std::optional<NumberPieces> SplitNumber(std::string_view text, char separator) {
  text = text.substr(0, text.find('\0'));
  NumberPieces pieces;
  const std::size_t end = text.size();
  std::size_t i = 0;
  while (i < end && text[i] == ' ') ++i;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    pieces.negative = text[i] == '-';
    ++i;
  }
  const std::size_t integer_start = i;
  while (i < end && IsDigit(text[i])) ++i;
  pieces.integer = text.substr(integer_start, i - integer_start);
  bool took = !pieces.integer.empty();
  if (i < end && text[i] == separator) {
    took = true;
    const std::size_t fraction_start = ++i;
    while (i < end && IsDigit(text[i])) ++i;
    pieces.fraction = text.substr(fraction_start, i - fraction_start);
  }
  if (!took) return std::nullopt;

  if (i < end && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    // Digits after the exponent reached 500 stay unread and fail the end test below.
    int exponent = 0;
    while (i < end && IsDigit(text[i]) && exponent < 500)
      exponent = exponent * 10 + (text[i++] - '0');
    pieces.exponent = exponent_negative ? -exponent : exponent;
  }
  while (i < end && text[i] == ' ') ++i;
  if (i != end) return std::nullopt;
  return pieces;
}

long double ReadNumber(std::string_view text, char separator) {
  text = text.substr(0, text.find('\0'));
  // Exact operands and one correctly rounded division, as NearestExtended takes them.
  if (const std::optional<PlainDecimal> plain = SplitPlainDecimal(text, separator)) {
    return static_cast<long double>(plain->digits) /
           kExactPowers[static_cast<std::size_t>(plain->fraction)];
  }
  const auto fail = [text]() -> long double { throw Error(msg::NotANumber(text)); };
  const std::optional<NumberPieces> pieces = SplitNumber(text, separator);
  if (!pieces) return fail();
  const auto& [negative, integer, fraction, exponent] = *pieces;
  const Significand significand(integer, fraction, exponent);
  if (significand.count() == 0) return negative ? -0.0L : 0.0L;
  const Rounded r = NearestExtended(significand);
  if (r.overflow) return fail();
  return negative ? -r.value : r.value;
}

}  // namespace brelune
