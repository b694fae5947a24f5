#include "core/text/telling_digits.h"

#include <algorithm>
#include <utility>

#include "core/text/exact_text.h"
#include "core/text/prefix.h"

namespace brelune {
namespace {

// round(num / den) with halves up, num >= 0, den > 0.
ExactNatural RoundedQuotient(const ExactDecimal& num, const ExactDecimal& den) {
  if (num.IsZero()) return ExactNatural();
  ExactNatural a = num.significand;
  ExactNatural b = den.significand;
  const std::int64_t k = num.exponent - den.exponent;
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

// The power of ten of a nonzero decimal's leading digit.
std::int64_t Leading(const ExactDecimal& a) {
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

// The deviation of a decimal t written with `decimals` decimals, halves away from zero.
std::string DeviationToDecimals(const ExactDecimal& t, const ExactDecimal& wanted, int decimals,
                                char separator) {
  const ExactDecimal excess = t - wanted;
  const ExactNatural n =
      RoundedQuotient(ScaledByPowerOfTen(Abs(excess), 2 + decimals), Abs(wanted));
  return Signed(excess.Sign(), n, decimals, separator);
}

}  // namespace

std::string FormatTellingDeviation(const ExactRational& r, const ExactDecimal& wanted,
                                   char separator) {
  std::string text = FormatDeviationExact(r, wanted, separator);
  // Only "+0.00", "-0.00", "+0.01" and "-0.01" can stand for a deviation below 0.01 %.
  if (text.size() != 5 || (text[0] != '+' && text[0] != '-') || text[1] != '0' || text[3] != '0' ||
      (text[4] != '0' && text[4] != '1')) {
    return text;
  }
  const auto [excess, base] = ExcessOf(r, wanted);
  const ExactDecimal size = ScaledByPowerOfTen(Abs(excess), 4);
  if (!(size < base)) return text;
  // 100 |excess| / base lies below 0.01: k decimals give two digits where
  // 10 <= 10^(2+k) |excess| / base < 100.
  std::int64_t k = 1 - (Leading(ScaledByPowerOfTen(Abs(excess), 2)) - Leading(base));
  ExactNatural n = RoundedQuotient(ScaledByPowerOfTen(Abs(excess), 2 + k), base);
  while (n < ExactNatural(10)) {
    ++k;
    n = RoundedQuotient(ScaledByPowerOfTen(Abs(excess), 2 + k), base);
  }
  if (!(n < ExactNatural(100))) {
    // Rounded up to 100 (or k started one too high): one decimal fewer.
    --k;
    n = RoundedQuotient(ScaledByPowerOfTen(Abs(excess), 2 + k), base);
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
  if (q < lowest) {
    --e;
    q = RoundedQuotient(ScaledByPowerOfTen(num, digits - 1 - e), den);
  }
  return Normalized(ExactDecimal(false, std::move(q), e - digits + 1));
}

std::string FormatWithDigits(const ExactRational& r, int digits, char separator) {
  const std::optional<ExactDecimal> t = RoundedToDigits(r, digits);
  if (!t) return FormatWithPrefixExact(r, separator);
  const std::string shown = t->significand.ToDecimal();
  const std::int64_t lead = static_cast<std::int64_t>(shown.size()) - 1 + t->exponent;
  // Beyond the prefixes, under M or p while the digits stay few.
  if (lead >= 21 || lead < -16) return FormatWithPrefixExact(r, separator);
  const std::int64_t group =
      std::clamp<std::int64_t>(lead >= 0 ? lead / 3 : -((-lead + 2) / 3), -4, 2);
  const std::int64_t prefix = group + 4;  // 0 for p .. 6 for M
  // The shown digits x 10^point under the prefix.
  const std::int64_t point = t->exponent - 3 * group;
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

int TellingDigits(const ExactRational& r, const ExactDecimal& wanted) {
  if (wanted.IsZero() || r.Sign() <= 0) return kFewestTellingDigits;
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

std::vector<std::uint8_t> TellingDigitsOfList(
    std::size_t count, const std::function<ExactRational(std::size_t)>& value_at,
    const ExactDecimal& wanted) {
  std::vector<std::uint8_t> digits(count);
  std::vector<std::optional<ExactDecimal>> shown(count);
  for (std::size_t k = 0; k < count; ++k) {
    const ExactRational value = value_at(k);
    digits[k] = static_cast<std::uint8_t>(TellingDigits(value, wanted));
    shown[k] = RoundedToDigits(value, digits[k]);
  }
  // Rows whose shown values are equal, in runs: ordered by the shown value.
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < count; ++k) {
    if (shown[k]) order.push_back(k);
  }
  for (int round = kFewestTellingDigits; round < kMostTellingDigits; ++round) {
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      if (const auto c = *shown[x] <=> *shown[y]; c != 0) return c < 0;
      return x < y;
    });
    std::vector<std::size_t> more;
    for (std::size_t begin = 0; begin < order.size();) {
      std::size_t end = begin + 1;
      while (end < order.size() && *shown[order[end]] == *shown[order[begin]]) ++end;
      if (end - begin > 1) {
        const ExactRational first = value_at(order[begin]);
        bool differ = false;
        for (std::size_t i = begin + 1; i < end && !differ; ++i)
          differ = !(value_at(order[i]) == first);
        if (differ) {
          for (std::size_t i = begin; i < end; ++i) {
            if (digits[order[i]] < kMostTellingDigits) more.push_back(order[i]);
          }
        }
      }
      begin = end;
    }
    if (more.empty()) break;
    for (const std::size_t k : more) {
      ++digits[k];
      shown[k] = RoundedToDigits(value_at(k), digits[k]);
    }
  }
  return digits;
}

}  // namespace brelune
