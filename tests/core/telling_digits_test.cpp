#include "core/text/telling_digits.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"
#include "core/text/exact_number.h"
#include "tests/core/exact_oracle.h"

namespace brelune {
namespace {

using exact_oracle::Cmp;
using exact_oracle::FromQ;
using exact_oracle::Power;
using exact_oracle::Q;
using exact_oracle::RoundedDigits;
using exact_oracle::ToQ;

// |x| x 10^decimals rounded half up, written with every decimal, signed by `sign`.
std::string Fixed(int sign, const Q& x, int decimals) {
  std::string digits = RoundedDigits(x.Abs() * Power(decimals));
  while (static_cast<int>(digits.size()) < decimals + 1) digits.insert(0, "0");
  std::string text = sign > 0 ? "+" : sign < 0 ? "-" : "";
  text += digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
  if (decimals > 0) text += "." + digits.substr(digits.size() - static_cast<std::size_t>(decimals));
  return text;
}

// The deviation as the ranked answers show it: two decimals, or two significant digits
// below 0.01 %.
std::string OracleDeviation(const Q& r, const Q& v) {
  if (v.Sign() == 0) return "-";
  const Q percent = (r - v) / v.Abs() * Q(100);
  if (percent.Sign() == 0 || Cmp(percent.Abs(), Q(1) / Q(100)) >= 0)
    return exact_oracle::DeviationText(r, v, '.');
  int k = 2;
  while (Cmp(percent.Abs() * Power(k), Q(10)) < 0) ++k;
  if (RoundedDigits(percent * Power(k)) == "100") --k;
  return Fixed(percent.Sign(), percent, k);
}

// A written value read back by hand: digits, a point, a prefix letter.
Q ReadBack(const std::string& text) {
  static const std::vector<std::pair<std::string, long>> kPrefixes = {
      {"p", -12}, {"n", -9}, {"\u00B5", -6}, {"m", -3}, {"k", 3}, {"M", 6}};
  std::string number = text;
  long exponent = 0;
  for (const auto& [letter, power] : kPrefixes) {
    if (number.size() > letter.size() && number.ends_with(letter)) {
      number.resize(number.size() - letter.size());
      exponent = power;
    }
  }
  const auto point = number.find('.');
  std::string digits = number;
  if (point != std::string::npos) {
    digits.erase(point, 1);
    exponent -= static_cast<long>(number.size() - point - 1);
  }
  return exact_oracle::Decimal(false, digits, exponent);
}

int SignificantDigits(const std::string& text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  digits.erase(0, digits.find_first_not_of('0'));
  return static_cast<int>(digits.size());
}

// r rounded to n significant digits, halves up.
Q Rounded(const Q& r, int n) {
  long e = 0;
  while (Cmp(r, Power(e + 1)) >= 0) ++e;
  while (Cmp(r, Power(e)) < 0) --e;
  return exact_oracle::Decimal(false, RoundedDigits(r * Power(n - 1 - e)), e - n + 1);
}

// The decimals a deviation text shows.
int DecimalsOf(const std::string& text) {
  return static_cast<int>(text.size() - text.find('.') - 1);
}

// The decimal q is, as the program holds a typed value.
ExactDecimal DecimalOf(Q q) {
  long shift = 0;
  while (mpz_cmp_ui(mpq_denref(q.get()), 1) != 0) {
    q = q * Q(10);
    ++shift;
  }
  return ScaledByPowerOfTen(FromQ(q).numerator, -shift);
}

// q rounded once to 64 bits, as an estimate of it.
long double Estimate(const Q& q) {
  mpfr_t x;
  mpfr_init2(x, 64);
  mpfr_set_q(x, q.get(), MPFR_RNDN);
  const long double estimate = mpfr_get_ld(x, MPFR_RNDN);
  mpfr_clear(x);
  return estimate;
}

struct Told {
  Q value;
  Q wanted;
};

// Values as the answers meet them: networks and pairs of series values against a typed
// wanted value, exact hits, tiny and large deviations, and random ones.
std::vector<Told> Cases() {
  const auto d = [](const char* digits, long exponent) {
    return exact_oracle::Decimal(false, digits, exponent);
  };
  const auto parallel = [](const Q& a, const Q& b) { return a * b / (a + b); };
  std::vector<Told> cases = {
      {d("314159", -2), d("314159", -2)},                            // an exact hit
      {d("169", -2) + d("499", -1) + d("309", 1), d("314159", -2)},  // 1.69 + 49.9 + 3.09k
      {parallel(d("316", 1), d("324", 1) + d("536", 3)), d("314159", -2)},
      {parallel(d("47", -9), d("10", -3)), d("47", -9)},  // 47n and 10m in series
      {Q(12) * d("910", 0) / d("3310", 0), d("33", -1)},  // a divider, -0.03 %
      {parallel(d("15", 3), d("33", 3)), d("10", 3)},     // 10.3125k, +3.13 %
      {parallel(d("10", 3), d("10", 3)), d("5", 3)},
      {d("99", 0), d("100", 0)},
      {d("100005", -5), d("1", 0)},    // +0.0050 %
      {d("1000995", -6), d("1", 0)},   // +0.0995 %, read as +0.10
      {d("10000996", -7), d("1", 0)},  // +0.00996 %: two digits reach 0.010
      // Below 0.01 % a hair under a power of ten, where the leading powers' first guess
      // of the decimals lies one short: +0.00991 % reads +0.0099, not +0.010.
      {d("8990890909", -9), d("899", -2)},
      {parallel(d("680", 0) + d("39", 2), d("10", 3)), d("314159", -2)},  // -0.00957 %
      {d("99990050", -8), d("1", 0)},  // -0.009950 %: a half, away from zero
      {d("1", -12), d("1", -4950)},    // the short form
      {d("3", 0) + Q(1) / Q(3), d("1", -15)},
      {d("47", -1), d("0", 0)},  // a wanted value of 0
      {d("999999", -3), d("1", 3)},
      {d("123456789123", -3), d("123456789", 0)},  // nine digits do not tell
      // Right at the boundaries the estimates leave to exact work: a half at the digit
      // cut and a hair either side, a deviation on a half or on 0.01 % itself, a value a
      // hair below a power of ten, tiny deviations needing many decimals.
      {d("12345", -4), d("1", 0)},
      {d("1234500000000000000000000001", -27), d("1", 0)},
      {d("1234499999999999999999999999", -27), d("1", 0)},
      {d("100125", -5), d("1", 0)},  // +0.125 %, read as +0.13
      {d("10001", -4), d("1", 0)},   // +0.0100 %
      {d("100009999999999999999999", -23), d("1", 0)},
      {d("99999999999999999999999", -23), d("1", 0)},
      {d("999500000000000000000001", -24), d("1", 0)},
      {d("1000000000000000000001", -21), d("1", 0)},
      {d("10000000000000005", -16), d("1", 0)},
      {Q(1) / Q(3), d("333333333", -9)},
      // A fraction whose terms' leading powers stand one above its own: 9.96, not 10.
      {Q(249) / Q(25), d("1", 3)},
      {Q(2499) / Q(25), d("1", 2)},
      {parallel(d("47", -9), d("68", -9)) + d("722", -10), d("1", -7)},
  };
  std::mt19937_64 random(20261219);
  std::uniform_int_distribution<int> value(100, 999);
  std::uniform_int_distribution<int> power(-9, 6);
  for (int i = 0; i < 300; ++i) {
    const Q a = exact_oracle::Decimal(false, std::to_string(value(random)), power(random));
    const Q b = a * exact_oracle::Decimal(false, std::to_string(value(random)), -2 - i % 4);
    // A typed value of six digits near the combination.
    const Q wanted =
        Rounded((i % 3 == 0 ? a + b : parallel(a, b)) *
                    exact_oracle::Decimal(false, std::to_string(100000 + value(random)), -5),
                6);
    cases.push_back({i % 2 == 0 ? a + b : parallel(a, b), wanted});
  }
  return cases;
}

// The text re-read reproduces the deviation shown, with the fewest digits from 3 that do.
TEST(TellingDigits, TheValueCarriesItsDeviation) {
  for (const Told& c : Cases()) {
    const ExactRational value = FromQ(c.value);
    const ExactDecimal wanted = DecimalOf(c.wanted);
    const std::string shown = FormatTellingDeviation(value, wanted, '.');
    ASSERT_EQ(shown, OracleDeviation(c.value, c.wanted)) << exact_oracle::Text(c.value);
    const int digits = TellingDigits(value, wanted);
    const std::string text = FormatWithDigits(value, digits, '.');
    SCOPED_TRACE(exact_oracle::Text(c.value) + " against " + exact_oracle::Text(c.wanted) + ": " +
                 text + " " + shown);
    ASSERT_GE(digits, 3);
    ASSERT_LE(digits, 9);
    // Both texts at once are the same texts.
    const TellingTexts both = WriteTelling(value, wanted, '.');
    EXPECT_EQ(both.value, text);
    EXPECT_EQ(both.deviation, shown);
    // And from an estimate, the exact value given only when asked.
    const std::function<const ExactRational&()> exact = [&]() -> const ExactRational& {
      return value;
    };
    const TellingTexts estimated = WriteTelling(exact, Estimate(c.value), wanted, '.');
    EXPECT_EQ(estimated.value, text);
    EXPECT_EQ(estimated.deviation, shown);
    EXPECT_LE(SignificantDigits(text), digits);
    const Q read = ReadBack(text);
    EXPECT_EQ(Cmp(read, Rounded(c.value, digits)), 0);
    if (shown == "-") {
      EXPECT_EQ(digits, 3);
      continue;
    }
    const auto again = [&](const Q& t) {
      if (shown.find('E') != std::string::npos) return OracleDeviation(t, c.wanted);
      return Fixed((t - c.wanted).Sign(), (t - c.wanted) / c.wanted.Abs() * Q(100),
                   DecimalsOf(shown));
    };
    if (digits < 9) {
      EXPECT_EQ(again(read), shown);
    }
    if (digits > 3) {
      EXPECT_NE(again(Rounded(c.value, digits - 1)), shown);
    }
  }
}

// Across a list: different values never read the same while nine digits can tell them.
TEST(TellingDigits, NoTwoDifferentValuesReadTheSame) {
  const auto d = [](const char* digits, long exponent) {
    return exact_oracle::Decimal(false, digits, exponent);
  };
  const std::vector<std::vector<Q>> lists = {
      // +10.00 % each: 1.1 carries it, yet the two read alike until six digits.
      {d("110001", -5), d("110002", -5), d("11", -1)},
      // The same value twice stays one text.
      {d("110001", -5), d("110001", -5)},
      // Apart only beyond nine digits: they stay alike.
      {d("11000000001", -10), d("11000000002", -10)},
      {d("47", 0), d("4700001", -5), d("4700002", -5), d("470000201", -7)},
      // Apart by a hair no estimate sees: told apart on exact values, nine digits each.
      {d("110000000000000000000000001", -26), d("11", -1)},
  };
  const ExactDecimal one = ExactDecimal::FromInteger(1);
  for (const auto& list : lists) {
    std::vector<ExactRational> values;
    for (const Q& q : list) values.push_back(FromQ(q));
    const auto digits = TellingDigitsOfList(
        values.size(), [&](std::size_t k) { return values[k]; }, one);
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < values.size(); ++k) {
      EXPECT_GE(digits[k], TellingDigits(values[k], one));
      texts.push_back(FormatWithDigits(values[k], digits[k], '.'));
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      for (std::size_t j = i + 1; j < list.size(); ++j) {
        if (texts[i] != texts[j]) continue;
        SCOPED_TRACE(texts[i]);
        // Alike: the same value, or nine digits each and still alike.
        EXPECT_TRUE(Cmp(list[i], list[j]) == 0 || (digits[i] == 9 && digits[j] == 9));
      }
    }
  }
  // The first list's two near values reach six digits; 1.1 still reads 1.1.
  std::vector<ExactRational> first;
  for (const Q& q : lists[0]) first.push_back(FromQ(q));
  const auto digits = TellingDigitsOfList(
      3, [&](std::size_t k) { return first[k]; }, one);
  EXPECT_EQ(FormatWithDigits(first[0], digits[0], '.'), "1.10001");
  EXPECT_EQ(FormatWithDigits(first[1], digits[1], '.'), "1.10002");
  EXPECT_EQ(FormatWithDigits(first[2], digits[2], '.'), "1.1");
}

// The list's rule, written plainly from each value's own digits (which
// TheValueCarriesItsDeviation checks): up to six rounds in which every value below nine
// digits that reads as some different value gets one more.
std::vector<int> OracleListDigits(const std::vector<Q>& values, std::vector<int> digits) {
  for (int round = 3; round < 9; ++round) {
    std::vector<Q> shown;
    for (std::size_t k = 0; k < values.size(); ++k) shown.push_back(Rounded(values[k], digits[k]));
    std::vector<int> grows(values.size(), 0);
    bool any = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
      for (std::size_t j = 0; j < values.size() && grows[i] == 0 && digits[i] < 9; ++j) {
        if (Cmp(shown[i], shown[j]) == 0 && Cmp(values[i], values[j]) != 0) grows[i] = 1;
      }
      any = any || grows[i] != 0;
    }
    if (!any) break;
    for (std::size_t k = 0; k < values.size(); ++k) digits[k] += grows[k];
  }
  return digits;
}

// The list's digits against the plain rule, where values agree to many digits: chains
// agreeing to 6, 7 and 8 digits, values that read alike at different digits (1.1 and
// 1.10000004), ratios a hair below or above a power of ten, repeated values, and random
// clusters around a few values.
TEST(TellingDigits, ListDigitsFollowThePlainRule) {
  const auto d = [](const char* digits, long exponent) {
    return exact_oracle::Decimal(false, digits, exponent);
  };
  const Q e21 = Power(21);
  struct List {
    std::vector<Q> values;
    Q wanted;
  };
  std::vector<List> lists = {
      {{d("1234561", -6), d("12345612", -7), d("12345613", -7), d("123456131", -8),
        d("123456132", -8), d("1234561321", -9), d("12345613211", -10), d("123", -2)},
       d("1", 0)},
      {{d("11", -1), d("110000004", -8), d("11000001", -7), d("1100001", -6), d("11", -1),
        d("1100000000001", -12)},
       d("1", 0)},
      {{e21 / (e21 + Q(1)), e21 / (e21 + Q(2)), Q(1), (e21 + Q(1)) / e21, d("99999999999", -11),
        d("9995", -4), d("99951", -5), d("999999999999", -9), Q(1000) - Q(1) / e21,
        Q(1000) + Q(1) / e21},
       d("1", 4)},
      {{e21 / (e21 + Q(1)), e21 / (e21 + Q(3)), d("99999999", -8), d("999999995", -9),
        d("9999999951", -10), Q(1)},
       d("1", 0)},
      {{d("47", 2), d("47", 2), d("4700001", -3), d("4700001", -3), d("47000011", -4),
        d("470000111", -5), d("4700000000001", -10)},
       d("5", 3)},
  };
  std::mt19937_64 random(20261220);
  std::uniform_int_distribution<int> mantissa(100, 999);
  std::uniform_int_distribution<int> place(4, 12);
  std::uniform_int_distribution<int> nudge(1, 9);
  std::uniform_int_distribution<int> power(-6, 6);
  for (int n = 0; n < 40; ++n) {
    List list;
    const Q base = d(std::to_string(mantissa(random)).c_str(), power(random));
    list.wanted = Rounded(base * d(std::to_string(95 + n % 10).c_str(), -2), 3);
    for (int c = 0; c < 3; ++c) {
      const Q centre = base * (Q(1) + Q(c) / Q(1000));
      for (int i = 0; i < 12; ++i) {
        // A hair off the centre at a random digit, up or down, now and then a fraction.
        Q value =
            centre + centre * Q(nudge(random)) / Power(place(random)) * (i % 2 == 0 ? Q(1) : Q(-1));
        if (i % 5 == 4) value = value + centre / (Q(3) * Power(place(random)));
        list.values.push_back(value);
      }
      list.values.push_back(centre);
    }
    lists.push_back(std::move(list));
  }
  for (const List& list : lists) {
    std::vector<ExactRational> values;
    for (const Q& q : list.values) values.push_back(FromQ(q));
    const ExactDecimal wanted = DecimalOf(list.wanted);
    const auto digits = TellingDigitsOfList(
        values.size(), [&](std::size_t k) { return values[k]; }, wanted);
    // The same from estimates, each the value rounded once to 64 bits, one in three a bit
    // lower still.
    const auto digits_from_estimates = TellingDigitsOfList(
        values.size(), [&](std::size_t k) { return values[k]; }, wanted,
        [&](std::size_t k) {
          const long double estimate = Estimate(list.values[k]);
          return k % 3 == 1 ? std::nextafter(estimate, 0.0L) : estimate;
        });
    std::vector<int> own;
    for (const ExactRational& value : values) own.push_back(TellingDigits(value, wanted));
    const std::vector<int> expected = OracleListDigits(list.values, own);
    for (std::size_t k = 0; k < values.size(); ++k) {
      EXPECT_EQ(digits[k], expected[k])
          << exact_oracle::Text(list.values[k]) << " against " << exact_oracle::Text(list.wanted);
      EXPECT_EQ(digits_from_estimates[k], expected[k]) << exact_oracle::Text(list.values[k]);
    }
  }
}

}  // namespace
}  // namespace brelune
