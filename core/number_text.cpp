#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "core/big_unsigned.h"
#include "core/checked_float.h"
#include "core/error.h"

namespace brelune {

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the number rules are written for the 80-bit extended format");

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
  const std::int64_t drop =
      top >= kMinNormalExponent ? length - kMantissaBits : kSubnormalUnit - b;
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

// |value| (finite, nonzero) rounded to `count` significant digits, ties to even, as the
// integer `digits` (10^(count-1) <= digits < 10^count) with |value| ~ 0.d1d2... x 10^exponent.
__extension__ using Wide = unsigned __int128;
constexpr int kMaxExpansionDigits = 21;  // 10^21 < 2^70

struct Expanded {
  Wide digits = 0;
  int exponent = 0;
};

constexpr std::array<Wide, kMaxExpansionDigits + 2> kPowersOfTen = [] {
  std::array<Wide, kMaxExpansionDigits + 2> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// The general way: exact big-integer division, for every finite nonzero value.
Expanded ExpandWithBigIntegers(long double value, int count) {
  int binary = 0;
  const long double fraction = std::frexp(std::fabs(value), &binary);
  // |value| = mantissa x 2^e exactly.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const std::int64_t e = binary - 64;

  // |value| lies in [2^(binary-1), 2^binary); start from the decimal exponent that gives
  // and correct it by one when the integer part of the scaled value misses its range.
  std::int64_t k = static_cast<std::int64_t>(
      std::floor(static_cast<double>(binary - 1) * 0.30102999566398119521));
  const BigUnsigned lowest = [count] {
    BigUnsigned v(1);
    for (int i = 1; i < count; ++i) v.MultiplyAdd(10, 0);
    return v;
  }();
  BigUnsigned highest = lowest;
  highest.MultiplyAdd(10, 0);

  BigUnsigned quotient, remainder, divisor;
  for (;;) {
    const std::int64_t s = count - 1 - k;  // scale by 10^s
    BigUnsigned numerator(mantissa);
    divisor = BigUnsigned(1);
    if (s >= 0)
      numerator = numerator * BigUnsigned::PowerOfFive(static_cast<std::uint32_t>(s));
    else
      divisor = BigUnsigned::PowerOfFive(static_cast<std::uint32_t>(-s));
    const std::int64_t b = e + s;
    if (b >= 0)
      numerator.ShiftLeft(static_cast<std::size_t>(b));
    else
      divisor.ShiftLeft(static_cast<std::size_t>(-b));
    BigUnsigned::DivMod(numerator, divisor, quotient, remainder);
    if (quotient < lowest) {
      --k;
    } else if (quotient >= highest) {
      ++k;
    } else {
      break;
    }
  }

  remainder.ShiftLeft(1);
  const auto order = remainder <=> divisor;
  if (order > 0 || (order == 0 && quotient.Bit(0))) {
    quotient.AddOne();
    if (quotient == highest) {
      quotient = lowest;
      ++k;
    }
  }
  return {static_cast<Wide>(quotient.BitsFrom(64)) << 64 | quotient.BitsFrom(0),
          static_cast<int>(k + 1)};
}

// The fast way, without big integers, for the binades where every step below fits fixed
// limbs. With |value| = m x 2^e and s = count - 1 - k (k the decimal exponent estimate),
// value x 10^s = m x 5^s x 2^(e+s): for s >= 0 the product m x 5^s has at most 192 bits
// (5^55 < 2^128) and is shifted; for s < 0, 5^-s < 2^64 (-s <= 27) divides m, or m shifted
// left into 128 bits. Either way the integer part is exact and the dropped part is known
// exactly enough to round: whether it is zero, below, at or above one half. Outside these
// limits the function declines and the big integers take over.
enum class Rest { kZero, kBelowHalf, kHalf, kAboveHalf };

constexpr int kMaxFivePower = 55;
constexpr std::array<Wide, kMaxFivePower + 1> kFivePowers = [] {
  std::array<Wide, kMaxFivePower + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
  return p;
}();

Rest RestFrom(bool half_bit, bool below_half_bits) {
  if (half_bit) return below_half_bits ? Rest::kAboveHalf : Rest::kHalf;
  return below_half_bits ? Rest::kBelowHalf : Rest::kZero;
}

struct Floor {
  Wide q = 0;
  Rest rest = Rest::kZero;
};

// (high x 2^128 + low) / 2^t for 1 <= t < 192, when the quotient fits 128 bits.
Floor ShiftDown(std::uint64_t high, Wide low, int t) {
  if (t < 128) {
    Wide q = low >> t;
    if (high != 0) q |= static_cast<Wide>(high) << (128 - t);
    const Wide below = low & ((Wide{1} << (t - 1)) - 1);
    return {q, RestFrom((low >> (t - 1)) & 1, below != 0)};
  }
  const int u = t - 128;
  if (u == 0) return {high, RestFrom(low >> 127, (low << 1) != 0)};
  const std::uint64_t below = high & ((std::uint64_t{1} << (u - 1)) - 1);
  return {high >> u, RestFrom((high >> (u - 1)) & 1, below != 0 || low != 0)};
}

std::optional<Floor> ScaledFloor(std::uint64_t m, int e, int s) {
  const int b = e + s;
  if (s >= 0) {
    if (s > kMaxFivePower) return std::nullopt;
    const Wide five = kFivePowers[static_cast<std::size_t>(s)];
    // m x five as three 64-bit limbs.
    const Wide low = static_cast<Wide>(m) * static_cast<std::uint64_t>(five);
    const Wide mid = static_cast<Wide>(m) * static_cast<std::uint64_t>(five >> 64) + (low >> 64);
    const auto high = static_cast<std::uint64_t>(mid >> 64);
    const Wide product = (mid << 64) | static_cast<std::uint64_t>(low);
    if (b >= 0) {
      // Only whole values of at most 127 bits take this way.
      if (high != 0 || b > 127 || (product >> (127 - b)) != 0) return std::nullopt;
      return Floor{product << b, Rest::kZero};
    }
    if (-b >= 192) return std::nullopt;
    if (-b < 64 && (high >> -b) != 0) return std::nullopt;  // a quotient beyond 128 bits
    return ShiftDown(high, product, -b);
  }
  if (-s > 27) return std::nullopt;
  const auto five = static_cast<std::uint64_t>(kFivePowers[static_cast<std::size_t>(-s)]);
  if (b >= 0) {
    if (b > 64) return std::nullopt;
    const Wide n = static_cast<Wide>(m) << b;
    const Wide q = n / five;
    const auto r = static_cast<std::uint64_t>(n - q * five);
    // five is odd, so the remainder is never exactly one half of it.
    return Floor{q, r == 0 ? Rest::kZero : 2 * static_cast<Wide>(r) < five ? Rest::kBelowHalf
                                                                           : Rest::kAboveHalf};
  }
  if (-b >= 64) return std::nullopt;
  const int t = -b;
  const std::uint64_t q = m / five;
  const std::uint64_t r = m % five;
  // (q + r / five) / 2^t: the bits of q below t, then r, make up the dropped part.
  const std::uint64_t below = q & ((std::uint64_t{1} << (t - 1)) - 1);
  return Floor{q >> t, RestFrom((q >> (t - 1)) & 1, below != 0 || r != 0)};
}

// The extended format: the 64-bit mantissa with its leading bit, then 15 exponent bits
// (biased by 16383) under the sign bit.
static_assert(std::endian::native == std::endian::little);
struct ExtendedBits {
  std::uint64_t mantissa = 0;
  int biased_exponent = 0;
};
ExtendedBits BitsOf(long double value) {
  ExtendedBits bits;
  std::memcpy(&bits.mantissa, &value, sizeof bits.mantissa);
  std::uint16_t sign_exponent = 0;
  std::memcpy(&sign_exponent, reinterpret_cast<const unsigned char*>(&value) + 8,
              sizeof sign_exponent);
  bits.biased_exponent = sign_exponent & 0x7FFF;
  return bits;
}

std::optional<Expanded> ExpandWithFixedLimbs(long double value, int count) {
  const ExtendedBits bits = BitsOf(value);
  // Subnormals lie far outside the limbs' reach.
  if (bits.biased_exponent == 0 || (bits.mantissa >> 63) == 0) return std::nullopt;
  const int lead = bits.biased_exponent - 16383;  // |value| in [2^lead, 2^(lead+1))
  if (lead < -1000 || lead > 1000) return std::nullopt;
  const int e = lead - 63;
  // floor(lead x log10(2)), exact for |lead| <= 2620.
  int k = (lead * 315653) >> 20;
  const std::optional<Floor> scaled = ScaledFloor(bits.mantissa, e, count - 1 - k);
  if (!scaled) return std::nullopt;
  Floor f = *scaled;

  // 10^k <= |value| < 10^(k+2), so the integer part has count or count + 1 digits.
  const Wide lowest = kPowersOfTen[static_cast<std::size_t>(count - 1)];
  const Wide highest = kPowersOfTen[static_cast<std::size_t>(count)];
  if (f.q < lowest || f.q >= highest * 10) return std::nullopt;
  if (f.q >= highest) {
    // One digit too many: drop it into the rest. Up to 19 digits, 64-bit division will do.
    const bool narrow = (f.q >> 64) == 0;
    const Wide tenth = narrow ? static_cast<std::uint64_t>(f.q) / 10 : f.q / 10;
    const auto digit = static_cast<int>(f.q - tenth * 10);
    const bool rest_zero = f.rest == Rest::kZero;
    f.rest = digit > 5    ? Rest::kAboveHalf
             : digit == 5 ? (rest_zero ? Rest::kHalf : Rest::kAboveHalf)
             : (digit == 0 && rest_zero) ? Rest::kZero
                                         : Rest::kBelowHalf;
    f.q = tenth;
    ++k;
  }
  if (f.rest == Rest::kAboveHalf || (f.rest == Rest::kHalf && (f.q & 1) != 0)) {
    if (++f.q == highest) {
      f.q = lowest;
      ++k;
    }
  }
  return Expanded{f.q, k + 1};
}

enum class Way { kShipped, kBigIntegers };

Expanded Expand(long double value, int count, Way way) {
  if (way == Way::kShipped)
    if (const auto fast = ExpandWithFixedLimbs(value, count)) return *fast;
  return ExpandWithBigIntegers(value, count);
}

// The `count` digits of an expansion, most significant first.
void WriteDigits(Wide digits, int count, char* out) {
  static constexpr std::array<char, 200> kPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
  }();
  int pos = count;
  // Beyond 64 bits (21-digit expansions only), peel nine digits off first.
  while ((digits >> 64) != 0) {
    const Wide q = digits / 1000000000u;
    auto chunk = static_cast<std::uint64_t>(digits - q * 1000000000u);
    for (int i = 0; i < 9; ++i, chunk /= 10) out[--pos] = static_cast<char>('0' + chunk % 10);
    digits = q;
  }
  auto rest = static_cast<std::uint64_t>(digits);
  for (; pos >= 2; pos -= 2, rest /= 100) std::memcpy(out + pos - 2, &kPairs[2 * (rest % 100)], 2);
  if (pos == 1) out[0] = static_cast<char>('0' + rest);
}

void AppendUnsigned(std::string& out, std::uint64_t value) {
  char buffer[20];
  int n = 0;
  do {
    buffer[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out += buffer[--n];
}

void AppendSigned(std::string& out, std::int64_t value) {
  if (value < 0) {
    out += '-';
    AppendUnsigned(out, static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(value));
  } else {
    AppendUnsigned(out, static_cast<std::uint64_t>(value));
  }
}

std::string NonFinite(long double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string WriteGeneralBy(long double value, int precision, char separator, Way way) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0) return "0";
  const int p = std::clamp(precision, 1, 18);
  const Expanded x = Expand(value, 18, way);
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
  if (kept == kTen[static_cast<std::size_t>(p)]) {
    kept /= 10;
    ++e;
  }
  char digits[18];
  WriteDigits(kept, p, digits);
  int n = p;
  while (n > 1 && digits[n - 1] == '0') --n;

  // At most a sign, 18 digits, a separator, three zeros or an exponent of five characters.
  char buffer[32];
  char* out = buffer;
  if (value < 0) *out++ = '-';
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
    out = std::copy(digits, digits + n, out);
    out = std::fill_n(out, e - n, '0');
  }
  return std::string(buffer, out);
}

}  // namespace

char DecimalSeparatorFrom(std::string_view setting) {
  return setting.size() == 1 ? setting[0] : '.';
}

std::int32_t ReadInteger(std::string_view text) {
  const auto fail = [text]() -> std::int32_t { throw Error(msg::NotAnInteger(text)); };
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return fail();

  std::size_t hex_start = 0;
  if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
    hex_start = i + 1;
  } else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex_start = i + 2;
  }
  if (hex_start != 0) {
    if (hex_start == text.size()) return fail();
    std::uint64_t value = 0;
    for (std::size_t j = hex_start; j < text.size(); ++j) {
      const int digit = HexValue(text[j]);
      if (digit < 0) return fail();
      value = value * 16 + static_cast<std::uint64_t>(digit);
      if (value > 0xFFFFFFFFu) return fail();
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }

  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return fail();
  const std::uint64_t limit = negative ? std::uint64_t{2147483648u} : std::uint64_t{2147483647u};
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return fail();
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (value > limit) return fail();
  }
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                            : static_cast<std::int64_t>(value));
}

long double ReadNumber(std::string_view text, char separator) {
  text = text.substr(0, text.find('\0'));
  const auto fail = [text]() -> long double { throw Error(msg::NotANumber(text)); };
  const std::size_t end = text.size();
  std::size_t i = 0;
  while (i < end && text[i] == ' ') ++i;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t integer_start = i;
  while (i < end && IsDigit(text[i])) ++i;
  const std::string_view integer = text.substr(integer_start, i - integer_start);
  bool took = !integer.empty();
  std::string_view fraction;
  if (i < end && text[i] == separator) {
    took = true;
    const std::size_t fraction_start = ++i;
    while (i < end && IsDigit(text[i])) ++i;
    fraction = text.substr(fraction_start, i - fraction_start);
  }
  if (!took) return fail();

  int exponent = 0;
  if (i < end && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    // Digits after the exponent reached 500 stay unread and fail the end test below.
    while (i < end && IsDigit(text[i]) && exponent < 500) exponent = exponent * 10 + (text[i++] - '0');
    if (exponent_negative) exponent = -exponent;
  }
  while (i < end && text[i] == ' ') ++i;
  if (i != end) return fail();

  const Significand significand(integer, fraction, exponent);
  if (significand.count() == 0) return negative ? -0.0L : 0.0L;
  const Rounded r = NearestExtended(significand);
  if (r.overflow) return fail();
  return negative ? -r.value : r.value;
}

std::string WriteGeneral(long double value, int precision, char separator) {
  return WriteGeneralBy(value, precision, separator, Way::kShipped);
}

std::string WriteInteger(std::int64_t value) {
  std::string out;
  AppendSigned(out, value);
  return out;
}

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
  std::uint64_t rest = n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  char digits[20];
  int count = 0;
  // At least three digits, so that 5 reads "0.05".
  while (rest != 0 || count < 3) {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  std::string text;
  if (n < 0) text += '-';
  for (int i = count - 1; i >= 2; --i) text += digits[i];
  const int last = digits[0] != '0' ? 0 : digits[1] != '0' ? 1 : 2;  // last fraction digit kept
  if (last < 2) {
    text += separator;
    for (int i = 1; i >= last; --i) text += digits[i];
  }
  return text;
}

}  // namespace

double RoundTwoDecimals(long double value) { return FromHundredths(Hundredths(value)); }

std::string WriteExact(long double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  constexpr int kDigits = 21;
  std::string out;
  if (std::signbit(value)) out += '-';
  if (value == 0) {
    out += "0.";
    out.append(kDigits - 1, '0');
    out += "E+0";
    return out;
  }
  const Expanded x = Expand(value, kDigits, Way::kShipped);
  char digits[kDigits];
  WriteDigits(x.digits, kDigits, digits);
  out += digits[0];
  out += '.';
  out.append(digits + 1, kDigits - 1);
  out += 'E';
  if (x.exponent - 1 >= 0) out += '+';
  AppendSigned(out, x.exponent - 1);
  return out;
}

namespace detail {

std::string WriteGeneral(long double value, int precision, char separator, Expansion expansion) {
  return WriteGeneralBy(value, precision, separator,
                        expansion == Expansion::kShipped ? Way::kShipped : Way::kBigIntegers);
}

std::string WriteTwoDecimals(long double value, char separator, Expansion expansion) {
  const std::int64_t n = Hundredths(value);
  if (expansion == Expansion::kShipped && n > -kPlainHundredths && n < kPlainHundredths) {
    return WriteHundredths(n, separator);
  }
  return WriteGeneral(FromHundredths(n), 15, separator, expansion);
}

bool ExpandsWithFixedLimbs(long double value, int digits) {
  return std::isfinite(value) && value != 0 && digits >= 1 && digits <= kMaxExpansionDigits &&
         ExpandWithFixedLimbs(value, digits).has_value();
}

}  // namespace detail
}  // namespace brelune
