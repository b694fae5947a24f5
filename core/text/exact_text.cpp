#include "core/text/exact_text.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/text/exact_number.h"

namespace brelune {
namespace {

using detail::EstimateTightly;

// Powers of ten that are exact in extended, as far as the display scales go.
constexpr std::array<long double, 15> kExactPowers = {
    1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L, 1e14L};

// The number digits x 10^exponent (digits without leading zeros, "0" for zero) as the
// general format writes it with 15 significant digits: no trailing zeros, scientific
// "dE<n>" outside 10^-4 .. 10^15.
std::string WriteGeneral15(std::string digits, std::int64_t exponent, char separator) {
  if (digits == "0") return "0";
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  const auto count = static_cast<std::int64_t>(digits.size());
  const std::int64_t e = count + exponent;  // the value is 0.digits x 10^e
  std::string text;
  if (e > 15 || e < -3) {
    text += digits[0];
    if (count > 1) {
      text += separator;
      text.append(digits, 1);
    }
    text += 'E';
    text += std::to_string(e - 1);
  } else if (e <= 0) {
    text = "0";
    text += separator;
    text.append(static_cast<std::size_t>(-e), '0');
    text += digits;
  } else if (count <= e) {
    text = digits;
    text.append(static_cast<std::size_t>(e - count), '0');
  } else {
    text.assign(digits, 0, static_cast<std::size_t>(e));
    text += separator;
    text.append(digits, static_cast<std::size_t>(e));
  }
  return text;
}

// Hundredths of a percent written in full up to 10^15 percent; a larger deviation (a part
// against a wanted value of 1e-4950) is written short.
constexpr std::size_t kLongestDeviation = 17;

std::string DeviationText(bool has_sign, bool above, std::string digits, char separator) {
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  std::string text;
  if (has_sign) text += above ? '+' : '-';
  text.append(digits, 0, digits.size() - 2);
  text += separator;
  text.append(digits, digits.size() - 2, 2);
  return text;
}

// The hundredths of |x| rounded half up from an estimate `x` whose absolute error stays
// below `error`; nothing when a half lies too near or the digits run past 2^50.
std::optional<std::uint64_t> EstimatedRounding(long double x, long double error) {
  x = std::fabs(x);
  if (!(x < 0x1p50L) || !(error < 0.125L)) return std::nullopt;
  const long double whole = std::floor(x);
  if (std::fabs(x - whole - 0.5L) <= error) return std::nullopt;
  return static_cast<std::uint64_t>(whole) + (x - whole > 0.5L ? 1u : 0u);
}

// Prefix index (0 = p .. 6 = M) whose range [10^(3(i-4)), 10^(3(i-3))) holds r > 0, by the
// exact value.
int ExactPrefixIndex(const ExactRational& r, int guess) {
  auto at_least = [&r](int index) {  // r >= the prefix's power of ten
    const ExactDecimal threshold =
        ExactDecimal::PowerOfTen(PrefixExponent(static_cast<Prefix>(index)));
    return r.numerator >= (r.OverOne() ? threshold : threshold * r.denominator);
  };
  int i = guess;
  while (i > 0 && !at_least(i)) --i;
  while (i < 6 && at_least(i + 1)) ++i;
  return i;
}

// Where the prefixes n .. M begin, to within an ulp.
constexpr std::array<long double, 6> kThresholds = {1e-9L, 1e-6L, 1e-3L, 1.0L, 1e3L, 1e6L};

int GuessPrefixIndex(long double estimate) {
  int i = 0;
  while (i < 6 && estimate >= kThresholds[static_cast<std::size_t>(i)]) ++i;
  return i;
}

struct Rounded {
  ExactNatural hundredths;   // the shown value x 100 / 10^dropped
  std::int64_t dropped = 0;  // digits dropped beyond 15 significant ones
};

// |r| x 10^shift rounded once to two decimals, or to 15 significant digits when that is
// coarser.
Rounded RoundForDisplay(const ExactRational& r, std::int64_t shift) {
  const ExactDecimal scaled = ScaledByPowerOfTen(Abs(r.numerator), shift + 2);
  Rounded out{RoundedQuotient(scaled, r.denominator), 0};
  const std::size_t digits = out.hundredths.ToDecimal().size();
  if (!out.hundredths.IsZero() && digits > 15) {
    out.dropped = static_cast<std::int64_t>(digits - 15);
    out.hundredths = RoundedQuotient(ScaledByPowerOfTen(scaled, -out.dropped), r.denominator);
  }
  return out;
}

std::string DisplayText(bool negative, const Rounded& rounded, int prefix, char separator) {
  std::string text = negative && !rounded.hundredths.IsZero() ? "-" : "";
  text += WriteGeneral15(rounded.hundredths.ToDecimal(), rounded.dropped - 2, separator);
  text += UnitPrefix[static_cast<std::size_t>(prefix)];
  return text;
}

// The display from the estimate alone, when it is decisive at every step.
std::optional<std::string> EstimatedDisplay(const ExactRational& r, char separator) {
  const std::optional<long double> estimate = TightQuotient(r);
  if (!estimate || !(*estimate > 0)) return std::nullopt;
  const long double x = *estimate;
  int prefix = GuessPrefixIndex(x);
  // A threshold within the estimate's error leaves the choice to exact work.
  for (const long double t : kThresholds)
    if (std::fabs(x - t) <= t * 0x1p-54L) return std::nullopt;
  for (int pass = 0; pass < 2; ++pass) {
    // hundredths of the prefix's unit
    const auto power = static_cast<int>(2 - PrefixExponent(static_cast<Prefix>(prefix)));
    const long double scale = kExactPowers[static_cast<std::size_t>(power < 0 ? -power : power)];
    const long double y = power < 0 ? x / scale : x * scale;
    const auto n = EstimatedRounding(y, y * 0x1p-55L);
    if (!n || *n >= 1000000000000000ull) return std::nullopt;
    if (*n >= 100000 && prefix < 6) {
      ++prefix;
      continue;
    }
    std::string text = WriteGeneral15(std::to_string(*n), -2, separator);
    text += UnitPrefix[static_cast<std::size_t>(prefix)];
    return text;
  }
  return std::nullopt;
}

}  // namespace

// round(num / den) with halves up, num >= 0, den > 0.
ExactNatural RoundedQuotient(const ExactDecimal& num, const ExactDecimal& den) {
  if (num.IsZero()) return ExactNatural();
  const std::int64_t k = num.exponent - den.exponent;
  const auto bits_a = static_cast<std::int64_t>(num.significand.BitLength());
  const auto bits_b = static_cast<std::int64_t>(den.significand.BitLength());
  // num / den < 2^(bits_a - bits_b + 1) x 10^k, and 10^k < 2^(3.32 k) for k < 0: below
  // one half there is nothing to scale up, however small the quotient.
  if (k < 0 && 100 * (bits_a - bits_b + 2) + 332 * k < 0) return ExactNatural();
  ExactNatural a = num.significand;
  ExactNatural b = den.significand;
  if (k >= 0) {
    a.MultiplyByPowerOfTen(static_cast<std::uint64_t>(k));
  } else {
    b.MultiplyByPowerOfTen(static_cast<std::uint64_t>(-k));
  }
  ExactNatural q, rem;
  ExactNatural::DivMod(a, b, q, rem);
  rem.ShiftLeft(1);
  if (rem >= b) q.MultiplyAdd(1, 1);
  return q;
}

std::string FormatDeviationExact(const ExactRational& r, const ExactDecimal& wanted,
                                 char separator) {
  if (wanted.IsZero()) return "-";
  const auto v = EstimateTightly(wanted);
  if (v.tight) {
    if (const std::optional<long double> q = TightQuotient(r)) {
      // q and v carry at most 2^-59 and 2^-61; the difference, the division and the scaling
      // add a few units in the last place. The bound below keeps a factor of four spare.
      const long double x = 10000.0L * ((*q - v.value) / std::fabs(v.value));
      const long double error =
          (10000.0L * (std::fabs(*q / v.value) + 1) + std::fabs(x)) * 0x1p-56L;
      if (std::isfinite(x) && std::fabs(x) > error) {
        if (const auto n = EstimatedRounding(x, error))
          return DeviationText(true, x > 0, std::to_string(*n), separator);
      }
    }
  }
  // (n - V d) / (|V| d) x 10000.
  ExactDecimal excess = r.OverOne() ? r.numerator - wanted : r.numerator - wanted * r.denominator;
  if (excess.IsZero()) return DeviationText(false, false, "0", separator);
  const bool above = !excess.negative;
  const ExactDecimal base = r.OverOne() ? Abs(wanted) : Abs(wanted) * r.denominator;
  const ExactDecimal scaled = ScaledByPowerOfTen(Abs(std::move(excess)), 4);
  const std::string digits = RoundedQuotient(scaled, base).ToDecimal();
  if (digits.size() <= kLongestDeviation) return DeviationText(true, above, digits, separator);
  // Three significant digits and the power of ten, rounded once on the exact value.
  auto shift = static_cast<std::int64_t>(digits.size()) - 3;
  std::string short_digits = RoundedQuotient(ScaledByPowerOfTen(scaled, -shift), base).ToDecimal();
  if (short_digits.size() > 3) {
    ++shift;
    short_digits = RoundedQuotient(ScaledByPowerOfTen(scaled, -shift), base).ToDecimal();
  }
  std::string text(1, above ? '+' : '-');
  text += short_digits[0];
  text += separator;
  text.append(short_digits, 1, 2);
  text += 'E';
  text += std::to_string(shift);
  return text;
}

std::string FormatWithPrefixExact(const ExactRational& r, char separator) {
  if (r.Sign() <= 0) {
    // Zero and negative values stay under "p", as in the windows.
    const Rounded rounded = RoundForDisplay(r, 12);
    return DisplayText(r.Sign() < 0, rounded, 0, separator);
  }
  if (std::optional<std::string> text = EstimatedDisplay(r, separator)) return std::move(*text);
  int prefix = ExactPrefixIndex(r, GuessPrefixIndex(ToLongDouble(r)));
  Rounded rounded = RoundForDisplay(r, -PrefixExponent(static_cast<Prefix>(prefix)));
  if (prefix < 6 && rounded.dropped == 0 && rounded.hundredths >= ExactNatural(100000)) {
    ++prefix;
    rounded = RoundForDisplay(r, -PrefixExponent(static_cast<Prefix>(prefix)));
  }
  return DisplayText(false, rounded, prefix, separator);
}

std::string WriteExactValue(const ExactRational& r) {
  if (r.IsZero()) return "0";
  ExactNatural p = r.numerator.significand;
  ExactNatural q = r.denominator.significand;
  const std::int64_t e = r.numerator.exponent - r.denominator.exponent;
  {
    const ExactNatural g = ExactNatural::Gcd(p, q);
    if (!g.IsOne()) {
      ExactNatural rest;
      ExactNatural::DivMod(ExactNatural(p), g, p, rest);
      ExactNatural::DivMod(ExactNatural(q), g, q, rest);
    }
  }
  // p / q x 10^e is a decimal exactly when q has no prime factor but 2 and 5.
  const std::size_t twos = q.TrailingZeroBits();
  ExactNatural odd = q;
  odd.ShiftRight(twos);
  std::size_t fives = 0;
  for (;;) {
    ExactNatural trial = odd;
    if (trial.DivideSmall(5) != 0) break;
    odd = std::move(trial);
    ++fives;
  }
  const std::string sign = r.numerator.negative ? "-" : "";
  if (odd.IsOne()) {
    const std::size_t c = std::max(twos, fives);
    p.ShiftLeft(c - twos);
    for (std::size_t i = fives; i < c; ++i) p.MultiplyAdd(5, 0);
    std::string digits = p.ToDecimal();
    std::int64_t exponent = e - static_cast<std::int64_t>(c);
    while (digits.size() > 1 && digits.back() == '0') {
      digits.pop_back();
      ++exponent;
    }
    const auto count = static_cast<std::int64_t>(digits.size());
    if (exponent >= 0 && exponent <= 20) return sign + digits + std::string(exponent, '0');
    if (exponent < 0 && count + exponent > -20) {
      std::string text = sign;
      if (count + exponent <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-(count + exponent)), '0');
        text += digits;
      } else {
        text.append(digits, 0, static_cast<std::size_t>(count + exponent));
        text += '.';
        text.append(digits, static_cast<std::size_t>(count + exponent));
      }
      return text;
    }
    std::string text = sign;
    text += digits[0];
    if (count > 1) {
      text += '.';
      text.append(digits, 1);
    }
    return text + "e" + std::to_string(exponent + count - 1);
  }
  if (e > 0) p.MultiplyByPowerOfTen(static_cast<std::uint64_t>(e));
  if (e < 0) q.MultiplyByPowerOfTen(static_cast<std::uint64_t>(-e));
  const ExactNatural g = ExactNatural::Gcd(p, q);
  if (!g.IsOne()) {
    ExactNatural rest;
    ExactNatural::DivMod(ExactNatural(p), g, p, rest);
    ExactNatural::DivMod(ExactNatural(q), g, q, rest);
  }
  return sign + p.ToDecimal() + "/" + q.ToDecimal();
}

std::optional<ExactRational> ReadExactValue(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  auto digits = [&text, &i]() {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return text.substr(start, i - start);
  };
  auto natural = [](std::string_view run) {
    ExactNatural n;
    for (const char c : run) n.MultiplyAdd(10, static_cast<std::uint64_t>(c - '0'));
    return n;
  };
  const std::string_view integer = digits();
  if (integer.empty()) return std::nullopt;
  if (i < text.size() && text[i] == '/') {
    ++i;
    const std::string_view below = digits();
    if (below.empty() || i != text.size()) return std::nullopt;
    return ExactRational::Quotient(ExactDecimal(negative, natural(integer), 0),
                                   ExactDecimal(false, natural(below), 0));
  }
  std::string_view fraction;
  if (i < text.size() && text[i] == '.') {
    ++i;
    fraction = digits();
    if (fraction.empty()) return std::nullopt;
  }
  std::int64_t exponent = 0;
  if (i < text.size() && text[i] == 'e') {
    ++i;
    const bool exponent_negative = i < text.size() && text[i] == '-';
    if (exponent_negative) ++i;
    const std::string_view run = digits();
    // Exponents beyond six digits come from no value the program writes; refusing them
    // keeps a hostile text from asking for a power of ten with millions of digits.
    if (run.empty() || run.size() > 6) return std::nullopt;
    for (const char c : run) exponent = exponent * 10 + (c - '0');
    if (exponent_negative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  std::string all(integer);
  all += fraction;
  return ExactRational(
      ExactDecimal(negative, natural(all), exponent - static_cast<std::int64_t>(fraction.size())));
}

std::optional<long double> TightQuotient(const ExactRational& r) {
  const auto n = EstimateTightly(r.numerator);
  if (!n.tight) return std::nullopt;
  if (r.OverOne()) return n.value;
  const auto d = EstimateTightly(r.denominator);
  if (!d.tight) return std::nullopt;
  const long double q = n.value / d.value;
  if (q != 0 && !(std::fabs(q) >= LDBL_MIN && std::fabs(q) <= LDBL_MAX / 4)) return std::nullopt;
  return q;
}

}  // namespace brelune
