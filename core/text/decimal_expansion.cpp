#include "core/text/decimal_expansion.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "core/numbers/big_unsigned.h"

namespace brelune::detail {

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the expansion is written for the 80-bit extended format");

namespace {

constexpr std::array<Wide, kMaxExpansionDigits + 2> kPowersOfTen = [] {
  std::array<Wide, kMaxExpansionDigits + 2> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

}  // namespace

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

namespace {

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
    return Floor{q, r == 0                            ? Rest::kZero
                    : 2 * static_cast<Wide>(r) < five ? Rest::kBelowHalf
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

}  // namespace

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
    f.rest = digit > 5                   ? Rest::kAboveHalf
             : digit == 5                ? (rest_zero ? Rest::kHalf : Rest::kAboveHalf)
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

bool ExpandsWithFixedLimbs(long double value, int digits) {
  return std::isfinite(value) && value != 0 && digits >= 1 && digits <= kMaxExpansionDigits &&
         ExpandWithFixedLimbs(value, digits).has_value();
}

}  // namespace brelune::detail
