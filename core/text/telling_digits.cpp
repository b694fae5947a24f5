#include "core/text/telling_digits.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

#include "core/text/exact_text.h"
#include "core/text/prefix.h"

namespace brelune {
namespace {

using detail::EstimateTightly;

// A rounded value m x 10^exponent, m without trailing zeros (below 2^62).
struct ShortDecimal {
  std::uint64_t m = 0;
  std::int64_t exponent = 0;
  auto operator<=>(const ShortDecimal&) const = default;
};

ShortDecimal Shortened(std::uint64_t m, std::int64_t exponent) {
  while (m != 0 && m % 10 == 0) {
    m /= 10;
    ++exponent;
  }
  return {m, exponent};
}

// A value given, or worked out the first time it is needed: callers with estimates of their
// own leave the exact value unmade where the estimates tell.
class Lazy {
 public:
  explicit Lazy(const ExactRational& r) : known_(&r) {}
  explicit Lazy(const std::function<const ExactRational&()>& make) : make_(&make) {}
  const ExactRational& operator*() const {
    if (known_ == nullptr) known_ = &(*make_)();
    return *known_;
  }
  const ExactRational* operator->() const { return &**this; }

 private:
  mutable const ExactRational* known_ = nullptr;
  const std::function<const ExactRational&()>* make_ = nullptr;
};

// The estimates' decisions. q and v come within 2^-59 and 2^-61 of r and the wanted value
// (EstimateTightly, TightQuotient); a few more roundings of 2^-64 each follow. Every bound
// below takes kEps = 2^-55 for what is at most 2^-57,
// and a decision whose quantity lies within its bound of a rounding boundary is left to
// exact work. (2^-55 is the answers' own margin in extended, core/answers/margin.h, which
// this layer may not include.)
constexpr long double kEps = 0x1p-55L;

// Powers of ten exact in extended (5^27 < 2^64).
constexpr int kExactPower = 27;
constexpr std::array<long double, kExactPower + 1> kPowers = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// x 10^j, one rounding; nothing beyond the exact powers.
std::optional<long double> Scaled(long double x, std::int64_t j) {
  if (j > kExactPower || j < -kExactPower) return std::nullopt;
  return j >= 0 ? x * kPowers[static_cast<std::size_t>(j)]
                : x / kPowers[static_cast<std::size_t>(-j)];
}

// round(y) halves up for y >= 0 known within `error`; nothing when a half lies too near or
// y runs past 2^62.
std::optional<std::uint64_t> RoundedEstimate(long double y, long double error) {
  if (!(y >= 0) || !(y < 0x1p62L) || !(error < 0.125L)) return std::nullopt;
  // y's integer part, without the cast's switch of the x87 rounding mode, which costs more
  // than the rest: y + 2^63 rounds y to an integer (its unit in the last place is 1), less
  // one where that lies above y; an integer converts exactly under any rounding mode.
  constexpr long double kShift = 0x1p63L;
  static_assert(std::numeric_limits<long double>::digits == 64);
  long double integral = (y + kShift) - kShift;
  if (integral > y) integral -= 1;
  // Below 2^53 through double, exactly, by instructions that never touch the rounding mode.
  const auto whole = integral < 0x1p53L ? static_cast<std::uint64_t>(static_cast<double>(integral))
                                        : static_cast<std::uint64_t>(std::llrint(integral));
  const long double fraction = y - integral;
  if (std::fabs(fraction - 0.5L) <= error) return std::nullopt;
  return whole + (fraction > 0.5L ? 1u : 0u);
}

// floor(log10 x) for x > 0 known within x rel / 4; nothing near a power of ten.
std::optional<std::int64_t> EstimatedLeading(long double x, long double rel = kEps) {
  if (!(x > 0) || !std::isfinite(x)) return std::nullopt;
  // log10(2) x the binary exponent misses floor(log10 x) by at most one; 1233 / 4096 stands
  // for log10(2) within one for every exponent of long double, in integers (a floor in
  // long double would switch the x87 rounding mode).
  std::int64_t e = (static_cast<std::int64_t>(std::ilogb(x)) * 1233) >> 12;
  for (int pass = 0; pass < 3; ++pass) {
    const auto u = Scaled(x, -e);
    if (!u) return std::nullopt;
    if (*u < 1) {
      --e;
    } else if (*u >= 10) {
      ++e;
    } else {
      if (*u <= 1 + rel || *u >= 10 * (1 - rel)) return std::nullopt;
      return e;
    }
  }
  return std::nullopt;
}

// A deviation as shown: its sign, its digits n and its decimals (n / 10^decimals percent).
struct ShownDeviation {
  int sign = 0;
  std::uint64_t n = 0;
  int decimals = 2;
};

// |x - V| / |V| as y1 within y1 rel, rel holding four times what the roundings give, with
// the sign of x - V; rel is infinite when the sign is not known.
struct Ratio {
  int sign = 0;
  long double y1 = 0;
  long double rel = INFINITY;
};

// From estimates x and v, x's own error relative to x at most kEps / 4: |x - v| errs by
// (|x| + |v|) kEps / 4.
Ratio EstimatedRatio(long double x, long double v) {
  const long double diff = x - v;
  const long double y1 = std::fabs(diff) / std::fabs(v);
  const long double rel = (std::fabs(x) + std::fabs(v)) / std::fabs(diff) * kEps + kEps;
  return {diff > 0 ? 1 : -1, y1, std::isfinite(rel) ? rel : INFINITY};
}

// From an exact difference and the exact (or estimated, within kEps / 4) divisor.
std::optional<Ratio> RatioOf(const ExactDecimal& diff, long double divisor) {
  const auto e = EstimateTightly(diff);
  if (diff.IsZero() || !e.tight) return std::nullopt;
  const long double y1 = std::fabs(e.value) / std::fabs(divisor);
  if (!std::isfinite(y1) || !(y1 > 0)) return std::nullopt;
  return Ratio{diff.Sign(), y1, kEps};
}

// Ratios whose error stays this small carry their sign and decide the roundings below.
constexpr long double kDecisive = 0x1p-10L;

// 100 |x - V| / |V| x 10^decimals and its error bound.
struct Percent {
  int sign = 0;
  long double y = 0;
  long double error = 0;
};

std::optional<Percent> PercentOf(const Ratio& a, std::int64_t decimals) {
  if (!(a.rel < kDecisive)) return std::nullopt;
  const auto scale = Scaled(100.0L, decimals);
  if (!scale) return std::nullopt;
  const long double y = a.y1 * *scale;
  const long double error = y * a.rel;
  if (!std::isfinite(y) || !std::isfinite(error)) return std::nullopt;
  return Percent{a.sign, y, error};
}

// The power of ten of a nonzero decimal's leading digit.
std::int64_t Leading(const ExactDecimal& a) {
  // From the estimate when it tells: counting a long significand's digits costs more.
  if (const auto x = EstimateTightly(a); x.tight) {
    if (const auto e = EstimatedLeading(std::fabs(x.value))) return *e;
  }
  return static_cast<std::int64_t>(a.significand.ToDecimal().size()) - 1 + a.exponent;
}

// "+", "-" or nothing, then n / 10^decimals with every decimal written.
std::string Signed(int sign, const ExactNatural& n, int decimals, char separator) {
  std::string digits = n.ToDecimal();
  const auto width = static_cast<std::size_t>(decimals) + 1;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  std::string text;
  if (sign != 0) text += sign > 0 ? '+' : '-';
  text.append(digits, 0, digits.size() - static_cast<std::size_t>(decimals));
  if (decimals > 0) {
    text += separator;
    text.append(digits, digits.size() - static_cast<std::size_t>(decimals));
  }
  return text;
}

// The excess n - V d of r = n / d over the wanted value V, and |V| d: the deviation in
// percent is 100 excess / base.
struct Excess {
  ExactDecimal excess;
  ExactDecimal base;
};

Excess ExcessOf(const ExactRational& r, const ExactDecimal& wanted) {
  if (r.OverOne()) return {r.numerator - wanted, Abs(wanted)};
  return {r.numerator - wanted * r.denominator, Abs(wanted) * r.denominator};
}

// The shown deviation of r (q its estimate) from the wanted value (v its estimate), as
// FormatTellingDeviation writes it: from the estimates, or from the exact excess when r
// lies too near the wanted value for them; nothing when neither tells.
std::optional<ShownDeviation> EstimatedShown(const Lazy& r, const ExactDecimal& wanted,
                                             long double q, long double v) {
  Ratio a = EstimatedRatio(q, v);
  std::optional<Excess> exact;
  if (!(a.rel < kDecisive)) {
    exact = ExcessOf(*r, wanted);
    const auto base = EstimateTightly(exact->base);
    if (!base.tight) return std::nullopt;
    const auto b = RatioOf(exact->excess, base.value);
    if (!b) return std::nullopt;  // an exact hit, or beyond the estimates
    a = *b;
  }
  const auto at2 = PercentOf(a, 2);
  if (!at2) return std::nullopt;
  if (at2->y > 1 + at2->error) {
    const auto n = RoundedEstimate(at2->y, at2->error);
    if (!n || *n >= 1000000000000000ull) return std::nullopt;
    return ShownDeviation{at2->sign, *n, 2};
  }
  if (!(at2->y < 1 - at2->error)) return std::nullopt;
  // Below 0.01 %: the first k as the exact work takes it, from the leading powers of ten
  // of 100 |excess| and of the base.
  std::optional<std::int64_t> lead_excess, lead_base;
  if (exact) {
    lead_excess = Leading(ScaledByPowerOfTen(Abs(exact->excess), 2));
    lead_base = Leading(exact->base);
  } else {
    long double d = 1;
    if (!r->OverOne()) {
      const auto den = EstimateTightly(r->denominator);
      if (!den.tight) return std::nullopt;
      d = den.value;
    }
    // The excess errs relatively as the ratio does.
    lead_excess = EstimatedLeading(100 * std::fabs(q - v) * d, a.rel + kEps);
    lead_base = EstimatedLeading(std::fabs(v) * d);
  }
  if (!lead_excess || !lead_base) return std::nullopt;
  std::int64_t k = 1 - (*lead_excess - *lead_base);
  // Two significant digits: the k where 10 <= |deviation| 10^k < 100 before rounding (the
  // start lies one off at most), then rounded; a rounding up to 100 reads 10 one decimal
  // fewer.
  for (int step = 0;; ++step) {
    if (step > 2 || k < 0 || k > kExactPower - 2) return std::nullopt;
    const auto p = PercentOf(a, k);
    if (!p) return std::nullopt;
    if (std::fabs(p->y - 10) <= p->error || std::fabs(p->y - 100) <= p->error) {
      return std::nullopt;  // too near a bound to tell
    }
    if (p->y < 10) {
      ++k;
    } else if (p->y >= 100) {
      --k;
    } else {
      const auto n = RoundedEstimate(p->y, p->error);
      if (!n) return std::nullopt;
      if (*n == 100) return ShownDeviation{at2->sign, 10, static_cast<int>(k - 1)};
      return ShownDeviation{at2->sign, *n, static_cast<int>(k)};
    }
  }
}

// r > 0 as its estimate q (NaN when none) and its own leading power of ten, floor(log10 r).
struct ValueEstimate {
  long double q = NAN;
  std::int64_t lead = 0;
};

// floor(log10 r) for r > 0 on exact values. Near a power of ten (a ratio a hair below 1) the
// terms' leading powers give it or one above, and one exact comparison tells which, once for
// every rounding of the value.
std::int64_t ExactLead(const ExactRational& r) {
  if (r.OverOne()) return Leading(r.numerator);
  const std::int64_t lead = Leading(r.numerator) - Leading(r.denominator);
  const bool below = r.numerator < ScaledByPowerOfTen(r.denominator, lead);
  return below ? lead - 1 : lead;
}

ValueEstimate EstimateOf(const ExactRational& r) {
  if (r.Sign() <= 0) return {};
  const auto n = EstimateTightly(r.numerator);
  if (!n.tight) return {};
  if (r.OverOne()) return {n.value, Leading(r.numerator)};
  const auto d = EstimateTightly(r.denominator);
  if (!d.tight) return {};
  const long double q = n.value / d.value;
  if (!(q >= LDBL_MIN && q <= LDBL_MAX / 4)) return {};
  if (const auto e = EstimatedLeading(q)) return {q, *e};
  return {q, ExactLead(r)};
}

// The same from an estimate q of r within 2^-59 (NaN when none), r worked out only when q
// cannot tell.
ValueEstimate EstimateFrom(long double q, const Lazy& r) {
  if (!(q >= LDBL_MIN && q <= LDBL_MAX / 4)) return EstimateOf(*r);
  if (const auto e = EstimatedLeading(q)) return {q, *e};
  return {q, ExactLead(*r)};
}

// RoundedToDigits(r, digits) from r's estimate; nothing when it cannot tell.
std::optional<ShortDecimal> EstimatedRounding(const ValueEstimate& x, int digits) {
  if (!(x.q > 0)) return std::nullopt;
  const auto s = Scaled(x.q, digits - 1 - x.lead);
  if (!s) return std::nullopt;
  const auto m = RoundedEstimate(*s, *s * kEps);
  if (!m) return std::nullopt;
  return Shortened(*m, x.lead - digits + 1);
}

// TellingDigits from the estimate x of r > 0, v of the wanted value and r's shown deviation
// as EstimatedShown gives it; nothing when they cannot tell.
std::optional<int> EstimatedTellingDigits(const ExactDecimal& wanted, const ValueEstimate& x,
                                          long double v,
                                          const std::optional<ShownDeviation>& shown) {
  if (!shown) return std::nullopt;
  for (int digits = kFewestTellingDigits; digits < kMostTellingDigits; ++digits) {
    const auto t = EstimatedRounding(x, digits);
    if (!t) return std::nullopt;
    const auto tv = Scaled(static_cast<long double>(t->m), t->exponent);
    if (!tv) return std::nullopt;
    Ratio a = EstimatedRatio(*tv, v);
    if (!(a.rel < kDecisive)) {
      const ExactDecimal diff = ExactDecimal(false, ExactNatural(t->m), t->exponent) - wanted;
      // t may be the wanted value itself: then it reads "0.00", never the shown deviation.
      if (diff.IsZero()) continue;
      const auto b = RatioOf(diff, v);
      if (!b) return std::nullopt;
      a = *b;
    }
    const auto p = PercentOf(a, shown->decimals);
    if (!p) return std::nullopt;
    if (p->sign != shown->sign) continue;
    const auto n = static_cast<long double>(shown->n);
    if (p->y > n + 1 + p->error || p->y < n - 1 - p->error) continue;
    const auto again = RoundedEstimate(p->y, p->error);
    if (!again) return std::nullopt;
    if (*again == shown->n) return digits;
  }
  return kMostTellingDigits;
}

ShortDecimal ToShort(const ExactDecimal& t) {
  const ExactDecimal n = Normalized(t);
  return {n.significand.Limb(0), n.exponent};
}

// RoundedToDigits(r, digits) for r > 0, from its estimate when that tells.
ShortDecimal RoundedShort(const Lazy& r, const ValueEstimate& x, int digits) {
  if (const auto t = EstimatedRounding(x, digits)) return *t;
  return ToShort(*RoundedToDigits(*r, digits));
}

std::optional<long double> WantedEstimate(const ExactDecimal& wanted) {
  const auto v = EstimateTightly(wanted);
  if (!v.tight || v.value == 0) return std::nullopt;
  return v.value;
}

// The deviation of a decimal t written with `decimals` decimals, halves away from zero.
std::string DeviationToDecimals(const ExactDecimal& t, const ExactDecimal& wanted, int decimals,
                                char separator) {
  const ExactDecimal excess = t - wanted;
  const ExactNatural n =
      RoundedQuotient(ScaledByPowerOfTen(Abs(excess), 2 + decimals), Abs(wanted));
  return Signed(excess.Sign(), n, decimals, separator);
}

// TellingDigits on exact values only, for r > 0 and a wanted value other than 0.
int ExactTellingDigits(const ExactRational& r, const ExactDecimal& wanted) {
  const std::string shown = FormatTellingDeviation(r, wanted, '.');
  const auto point = shown.find('.');
  const bool short_form = shown.find('E') != std::string::npos;
  const int decimals = static_cast<int>(shown.size() - point - 1);
  for (int digits = kFewestTellingDigits; digits < kMostTellingDigits; ++digits) {
    const ExactDecimal t = *RoundedToDigits(r, digits);
    const std::string again = short_form ? FormatTellingDeviation(t, wanted, '.')
                                         : DeviationToDecimals(t, wanted, decimals, '.');
    if (again == shown) return digits;
  }
  return kMostTellingDigits;
}

// r's sign: an estimate above 0 tells it.
int SignOf(const Lazy& r, const ValueEstimate& x) { return x.q > 0 ? 1 : r->Sign(); }

int TellingDigitsWith(const Lazy& r, const ExactDecimal& wanted, const ValueEstimate& x,
                      const std::optional<long double>& v) {
  if (wanted.IsZero() || SignOf(r, x) <= 0) return kFewestTellingDigits;
  if (v && x.q > 0) {
    const auto shown = EstimatedShown(r, wanted, x.q, *v);
    if (const auto digits = EstimatedTellingDigits(wanted, x, *v, shown)) return *digits;
  }
  return ExactTellingDigits(*r, wanted);
}

}  // namespace

std::string FormatTellingDeviation(const ExactRational& r, const ExactDecimal& wanted,
                                   char separator) {
  if (const auto v = WantedEstimate(wanted)) {
    if (const auto q = TightQuotient(r); q && *q > 0) {
      if (const auto shown = EstimatedShown(Lazy(r), wanted, *q, *v))
        return Signed(shown->sign, ExactNatural(shown->n), shown->decimals, separator);
    }
  }
  std::string text = FormatDeviationExact(r, wanted, separator);
  // Only "+0.00", "-0.00", "+0.01" and "-0.01" can stand for a deviation below 0.01 %.
  if (text.size() != 5 || (text[0] != '+' && text[0] != '-') || text[1] != '0' || text[3] != '0' ||
      (text[4] != '0' && text[4] != '1')) {
    return text;
  }
  const Excess parts = ExcessOf(r, wanted);
  const ExactDecimal& excess = parts.excess;
  const ExactDecimal& base = parts.base;
  const ExactDecimal size = ScaledByPowerOfTen(Abs(excess), 4);
  if (!(size < base)) return text;
  // 100 |excess| / base lies below 0.01: k decimals give two digits where
  // 10 <= 10^(2+k) |excess| / base < 100.
  std::int64_t k = 1 - (Leading(ScaledByPowerOfTen(Abs(excess), 2)) - Leading(base));
  // Before rounding: the start lies one off at most.
  const auto below = [&](std::int64_t decimals, std::int64_t bound) {
    return ScaledByPowerOfTen(Abs(excess), 2 + decimals) < ExactDecimal::FromInteger(bound) * base;
  };
  while (below(k, 10)) ++k;
  while (!below(k, 100)) --k;
  ExactNatural n = RoundedQuotient(ScaledByPowerOfTen(Abs(excess), 2 + k), base);
  if (n == ExactNatural(100)) {
    // Rounded up to 100: 10 one decimal fewer.
    --k;
    n = ExactNatural(10);
  }
  return Signed(excess.Sign(), n, static_cast<int>(k), separator);
}

std::optional<ExactDecimal> RoundedToDigits(const ExactRational& r, int digits) {
  if (r.Sign() <= 0) return std::nullopt;
  const ExactDecimal& num = r.numerator;
  const ExactDecimal& den = r.denominator;
  // The value's leading power of ten is this or one below.
  std::int64_t e = Leading(num) - Leading(den);
  const ExactNatural lowest = ExactNatural::PowerOfTen(static_cast<std::uint64_t>(digits - 1));
  ExactNatural q = RoundedQuotient(ScaledByPowerOfTen(num, digits - 1 - e), den);
  // Below `lowest` before rounding (9.96 under e = 1 rounds up to it): one power lower.
  if (q < lowest || (q == lowest && ScaledByPowerOfTen(num, digits - 1 - e) <
                                        ExactDecimal(false, ExactNatural(lowest), 0) * den)) {
    --e;
    q = RoundedQuotient(ScaledByPowerOfTen(num, digits - 1 - e), den);
  }
  return Normalized(ExactDecimal(false, std::move(q), e - digits + 1));
}

namespace {

// r > 0 written from its rounding t, as FormatWithDigits writes it.
std::string WrittenWithDigits(const Lazy& r, const ShortDecimal& t, char separator) {
  const std::string shown = std::to_string(t.m);
  const std::int64_t lead = static_cast<std::int64_t>(shown.size()) - 1 + t.exponent;
  // Beyond the prefixes, under M or p while the digits stay few.
  if (lead >= 21 || lead < -16) return FormatWithPrefixExact(*r, separator);
  const std::int64_t group =
      std::clamp<std::int64_t>(lead >= 0 ? lead / 3 : -((-lead + 2) / 3), -4, 2);
  const std::int64_t prefix = group + 4;  // 0 for p .. 6 for M
  // The shown digits x 10^point under the prefix.
  const std::int64_t point = t.exponent - 3 * group;
  std::string text;
  if (point >= 0) {
    text = shown + std::string(static_cast<std::size_t>(point), '0');
  } else if (const auto whole = static_cast<std::int64_t>(shown.size()) + point; whole > 0) {
    text.assign(shown, 0, static_cast<std::size_t>(whole));
    text += separator;
    text.append(shown, static_cast<std::size_t>(whole));
  } else {
    text = "0";
    text += separator;
    text.append(static_cast<std::size_t>(-whole), '0');
    text += shown;
  }
  text += UnitPrefix[static_cast<std::size_t>(prefix)];
  return text;
}

}  // namespace

std::string FormatWithDigits(const ExactRational& r, int digits, char separator) {
  if (r.Sign() <= 0) return FormatWithPrefixExact(r, separator);
  return WrittenWithDigits(Lazy(r), RoundedShort(Lazy(r), EstimateOf(r), digits), separator);
}

namespace {

TellingTexts WriteTellingWith(const Lazy& r, const ValueEstimate& x, const ExactDecimal& wanted,
                              char separator, int digits) {
  const std::optional<long double> v = WantedEstimate(wanted);
  std::optional<ShownDeviation> shown;
  if (v && x.q > 0) shown = EstimatedShown(r, wanted, x.q, *v);
  TellingTexts texts;
  if (SignOf(r, x) <= 0) {
    texts.value = FormatWithPrefixExact(*r, separator);
  } else {
    if (digits == 0) {
      // TellingDigits, with the shown deviation already worked.
      digits = kFewestTellingDigits;
      if (!wanted.IsZero()) {
        std::optional<int> told;
        if (v && x.q > 0) told = EstimatedTellingDigits(wanted, x, *v, shown);
        digits = told ? *told : ExactTellingDigits(*r, wanted);
      }
    }
    texts.value = WrittenWithDigits(r, RoundedShort(r, x, digits), separator);
  }
  texts.deviation = shown ? Signed(shown->sign, ExactNatural(shown->n), shown->decimals, separator)
                          : FormatTellingDeviation(*r, wanted, separator);
  return texts;
}

}  // namespace

TellingTexts WriteTelling(const ExactRational& r, const ExactDecimal& wanted, char separator,
                          int digits) {
  return WriteTellingWith(Lazy(r), EstimateOf(r), wanted, separator, digits);
}

TellingTexts WriteTelling(const std::function<const ExactRational&()>& value, long double estimate,
                          const ExactDecimal& wanted, char separator, int digits) {
  const Lazy r(value);
  return WriteTellingWith(r, EstimateFrom(estimate, r), wanted, separator, digits);
}

int TellingDigits(const ExactRational& r, const ExactDecimal& wanted) {
  return TellingDigitsWith(Lazy(r), wanted, EstimateOf(r), WantedEstimate(wanted));
}

// A row's place in a packed entry of TellingDigitsOfList.
constexpr int kRowBits = 34;

namespace {

std::vector<std::uint8_t> DigitsOfList(std::size_t count,
                                       const std::function<ExactRational(std::size_t)>& value_at,
                                       const ExactDecimal& wanted,
                                       const std::function<long double(std::size_t)>* estimate_at) {
  std::vector<std::uint8_t> digits(count);
  // Each row's estimate (NaN when none), worked out once.
  std::vector<ValueEstimate> estimate(count);
  // Each shown value beside its row, sorted into runs of equal shown values.
  // Packed in 16 bytes, a million of them sorted: the shown digits m (below 10^9, 30 bits)
  // above the row (34 bits). Runs of one exponent and one m are runs of one shown value.
  struct Keyed {
    std::int64_t exponent = 0;
    std::uint64_t packed = 0;
    Keyed(const ShortDecimal& shown, std::size_t k)
        : exponent(shown.exponent), packed(shown.m << kRowBits | k) {}
    std::size_t row() const { return packed & ((std::uint64_t{1} << kRowBits) - 1); }
    bool SameShown(const Keyed& other) const {
      return exponent == other.exponent && packed >> kRowBits == other.packed >> kRowBits;
    }
    auto operator<=>(const Keyed&) const = default;
  };
  std::vector<Keyed> order;
  order.reserve(count);
  const std::optional<long double> v = WantedEstimate(wanted);
  std::optional<ExactRational> held;
  std::size_t row = 0;
  // Row `row`'s value, worked out once when first needed.
  const std::function<const ExactRational&()> make = [&]() -> const ExactRational& {
    if (!held) held = value_at(row);
    return *held;
  };
  for (std::size_t k = 0; k < count; ++k) {
    held.reset();
    row = k;
    const Lazy value(make);
    estimate[k] = estimate_at ? EstimateFrom((*estimate_at)(k), value) : EstimateOf(*value);
    digits[k] = static_cast<std::uint8_t>(TellingDigitsWith(value, wanted, estimate[k], v));
    if (SignOf(value, estimate[k]) > 0)
      order.emplace_back(RoundedShort(value, estimate[k], digits[k]), k);
  }
  // Values whose estimates stand apart differ; only the others are compared exactly.
  const auto apart = [&](std::size_t x, std::size_t y) {
    const long double a = estimate[x].q, b = estimate[y].q;
    return std::fabs(a - b) > (std::fabs(a) + std::fabs(b)) * kEps;
  };
  // Sorted once; after each round only the rows given a digit move, merged back in.
  std::sort(order.begin(), order.end());
  // For each row: whether it was given a digit in the round before (every row before the
  // first round), and whether it gets one in this round. A run of equal shown values without
  // a row of the round before is the run of the round before, already settled.
  constexpr std::uint8_t kFresh = 1, kGrows = 2;
  std::vector<std::uint8_t> state(count, kFresh);
  std::vector<Keyed> moved;
  for (int round = kFewestTellingDigits; round < kMostTellingDigits; ++round) {
    std::size_t growing = 0;
    for (std::size_t begin = 0; begin < order.size();) {
      std::size_t end = begin + 1;
      bool touched = (state[order[begin].row()] & kFresh) != 0;
      while (end < order.size() && order[end].SameShown(order[begin])) {
        touched = touched || (state[order[end].row()] & kFresh) != 0;
        ++end;
      }
      if (end - begin > 1 && touched) {
        const std::size_t head = order[begin].row();
        bool differ = false;
        for (std::size_t i = begin + 1; i < end && !differ; ++i)
          differ = apart(head, order[i].row());
        if (!differ) {
          const ExactRational first = value_at(head);
          for (std::size_t i = begin + 1; i < end && !differ; ++i)
            differ = !(value_at(order[i].row()) == first);
        }
        if (differ) {
          for (std::size_t i = begin; i < end; ++i) {
            if (digits[order[i].row()] < kMostTellingDigits) {
              state[order[i].row()] |= kGrows;
              ++growing;
            }
          }
        }
      }
      begin = end;
    }
    if (growing == 0) break;
    for (Keyed& entry : order) {
      std::uint8_t& flags = state[entry.row()];
      flags = (flags & kGrows) != 0 ? kFresh : 0;
      if (flags == 0) continue;
      const std::size_t k = entry.row();
      ++digits[k];
      const auto t = EstimatedRounding(estimate[k], digits[k]);
      entry = Keyed(t ? *t : ToShort(*RoundedToDigits(value_at(k), digits[k])), k);
    }
    if (growing > order.size() / 8) {
      std::sort(order.begin(), order.end());
      continue;
    }
    // Few moved: the rows that stay keep their order, the moved ones are sorted apart and
    // merged back in from the end.
    moved.clear();
    std::size_t kept = 0;
    for (const Keyed& entry : order) {
      if (state[entry.row()] != 0) {
        moved.push_back(entry);
      } else {
        order[kept++] = entry;
      }
    }
    std::sort(moved.begin(), moved.end());
    std::size_t out = order.size(), left = kept, right = moved.size();
    while (right > 0) {
      if (left > 0 && moved[right - 1] < order[left - 1]) {
        order[--out] = order[--left];
      } else {
        order[--out] = moved[--right];
      }
    }
  }
  return digits;
}

}  // namespace

std::vector<std::uint8_t> TellingDigitsOfList(
    std::size_t count, const std::function<ExactRational(std::size_t)>& value_at,
    const ExactDecimal& wanted) {
  return DigitsOfList(count, value_at, wanted, nullptr);
}

std::vector<std::uint8_t> TellingDigitsOfList(
    std::size_t count, const std::function<ExactRational(std::size_t)>& value_at,
    const ExactDecimal& wanted, const std::function<long double(std::size_t)>& estimate_at) {
  return DigitsOfList(count, value_at, wanted, &estimate_at);
}

}  // namespace brelune
