/*
 * Checks the three texts made from exact values: the display with a prefix, the deviation in
 * percent, and the machine text that can be read back. Fixed cases pin single answers, and random
 * loops compare the program with the GMP reference. In the loops one value travels two ways: as a
 * Q to the reference formatter, and through FromQ, ToQ or DecimalOf to the program's formatter,
 * and the two strings must be equal. RandomValues supplies the inputs from a generator with a
 * fixed seed, placed mainly on rounding halves and just beside them, where one rounding too many
 * would show.
 */
#include "core/text/exact_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/catalog/series.h"
#include "core/circuits/operation.h"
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
using exact_oracle::ToQ;

// Dereferences the read result unchecked, so the text must fit the number grammar with '.' as
// separator, whatever separator the expected output uses.
ExactDecimal Typed(std::string_view text) { return *ReadExactNumber(text, '.'); }

ExactDecimal Candidate(std::string_view text, Prefix prefix) {
  return CandidateValue(text, prefix, '.');
}

// CombineExact may return no value, as product over sum does when both parts are zero, so callers
// must pass operands for which the operation is defined.
ExactRational Combined(Operation op, const ExactDecimal& a, const ExactDecimal& b) {
  return *CombineExact(op, a, b);
}

// The readings the command line's answers need, worked by hand.
TEST(ExactText, ReadsAsComputedByHand) {
  const ExactDecimal one_milli = Typed("0.001");
  // 10^4 x 10^-7 and, below, 10^7 x 10^-10 both make 10^-3. The same value reached under different
  // prefixes must read the same and deviate by an unsigned 0.00; any leftover difference would add
  // a sign.
  const ExactRational rc1 =
      Combined(Operation::Product, Candidate("10", Prefix::Kilo), Candidate("100", Prefix::Nano));
  const ExactRational rc2 =
      Combined(Operation::Product, Candidate("10", Prefix::Mega), Candidate("100", Prefix::Pico));
  EXPECT_EQ(FormatWithPrefixExact(rc1, '.'), "1m");
  EXPECT_EQ(FormatWithPrefixExact(rc2, '.'), "1m");
  EXPECT_EQ(FormatDeviationExact(rc1, one_milli, '.'), "0.00");
  EXPECT_EQ(FormatDeviationExact(rc2, one_milli, '.'), "0.00");

  const ExactDecimal hundred_nano = Typed("100e-9");
  EXPECT_EQ(FormatWithPrefixExact(Candidate("100", Prefix::Nano), '.'), "100n");
  EXPECT_EQ(FormatDeviationExact(Candidate("100", Prefix::Nano), hundred_nano, '.'), "0.00");
  EXPECT_EQ(FormatDeviationExact(Candidate("82", Prefix::Nano), hundred_nano, '.'), "-18.00");

  // 8.45 + 1070 = 1078.45, shown as 1.08k. Against 1000 the deviation is exactly 7.845 %, a half
  // that goes away from zero to 7.85.
  const ExactRational series =
      Combined(Operation::Sum, Candidate("8.45", Prefix::None), Candidate("1.07", Prefix::Kilo));
  EXPECT_EQ(FormatWithPrefixExact(series, '.'), "1.08k");
  EXPECT_EQ(FormatDeviationExact(series, Typed("1000"), '.'), "+7.85");
  EXPECT_EQ(FormatDeviationExact(series, Typed("1000"), ','), "+7,85");
  EXPECT_EQ(FormatDeviationExact(Typed("96.875"), Typed("100"), '.'), "-3.13");
  // The sign comes from the exact difference, not from the rounded digits: 0.00001 % too much
  // still reads +0.00, and the same amount too little reads -0.00.
  EXPECT_EQ(FormatDeviationExact(Typed("1000.0001"), Typed("1000"), '.'), "+0.00");
  EXPECT_EQ(FormatDeviationExact(Typed("999.9999"), Typed("1000"), '.'), "-0.00");
  // A wanted value of zero has no relative deviation, so the text is a lone dash.
  EXPECT_EQ(FormatDeviationExact(Typed("5"), Typed("0"), '.'), "-");
  // The difference is divided by |v|, so the sign says below or above on the number line: -5100
  // lies below -5000 and gives -2.00, although its magnitude is larger.
  EXPECT_EQ(FormatDeviationExact(Typed("-5100"), Typed("-5000"), '.'), "-2.00");
  EXPECT_EQ(FormatDeviationExact(Typed("0"), Typed("4.7"), '.'), "-100.00");
  // From 10^15 % on, three significant digits and the power of ten, rounded once.
  EXPECT_EQ(FormatDeviationExact(Typed("2"), Typed("1e-20"), '.'), "+2.00E22");
  EXPECT_EQ(FormatDeviationExact(Typed("1e-12"), Typed("1e-4950"), ','), "+1,00E4940");
  // The two sides of the notation switch: 10^13 times the wanted value is 10^15 % and takes the
  // exponent form, while one hundredth of a percent less is still written out in full.
  EXPECT_EQ(FormatDeviationExact(Typed("10000000000001"), Typed("1"), '.'), "+1.00E15");
  EXPECT_EQ(FormatDeviationExact(Typed("10000000000000.9999"), Typed("1"), '.'),
            "+999999999999999.99");
  EXPECT_EQ(FormatDeviationExact(Typed("19955000000000001"), Typed("1"), '.'), "+2.00E18");
  // 1.9944999... has to be cut to three digits in one step. Going through 1.9945 and 1.995 first
  // would carry it up to 2.00.
  EXPECT_EQ(FormatDeviationExact(Typed("19944999999999999"), Typed("1"), '.'), "+1.99E18");
  // A difference of 10^-4000 is far below what a long double near 1 can hold, yet the plus sign
  // must survive.
  EXPECT_EQ(FormatDeviationExact(Typed("1") + ExactDecimal::PowerOfTen(-4000), Typed("1"), '.'),
            "+0.00");
  // 1k parallel 2k = 2000/3 against 667: -1/3 / 667 = -0.049975 %.
  const ExactRational parallel = Combined(Operation::ProductOverSum, Candidate("1", Prefix::Kilo),
                                          Candidate("2", Prefix::Kilo));
  EXPECT_EQ(FormatDeviationExact(parallel, Typed("667"), '.'), "-0.05");
  EXPECT_EQ(FormatWithPrefixExact(parallel, '.'), "666.67");

  // 1.58 x 4.75 is exactly 7.505, a half at the second decimal, so it must go up to 7.51.
  EXPECT_EQ(FormatWithPrefixExact(Combined(Operation::Product, Typed("1.58"), Typed("4.75")), '.'),
            "7.51");
  // 999.996k rounds to 1000.00k, and a display that reaches 1000 moves on to the next prefix.
  EXPECT_EQ(FormatWithPrefixExact(Typed("999996"), '.'), "1M");
}

// The table walks the edges of the display. Below p and for negatives the prefix stays p, so 4e-15
// is 0.004p and reads 0p, while 5e-15 is a half and reads 0.01p. Above M the prefix stays M, and
// 15 significant digits become the limit: 12345678901234.56789M keeps one decimal and reads
// 12345678901234.6M.
TEST(ExactText, DisplayNotation) {
  struct Case {
    const char* value;
    const char* text;
  } cases[] = {
      {"4700", "4.7k"},
      {"1e-7", "100n"},
      {"0.000012", "12\u00B5"},
      {"0.5", "500m"},
      {"330", "330"},
      {"2.2e6", "2.2M"},
      {"1e-4", "100\u00B5"},
      {"47e-12", "47p"},
      {"0.0015", "1.5m"},
      {"1234.567", "1.23k"},
      {"12345.678", "12.35k"},
      {"999.999", "1k"},
      {"0.9999999", "1"},
      {"999999", "1M"},
      {"1.125", "1.13"},
      {"2675", "2.68k"},
      {"12.345", "12.35"},
      {"1000", "1k"},
      {"1e6", "1M"},
      {"1", "1"},
      {"1e-6", "1\u00B5"},
      {"1e-12", "1p"},
      {"5e-13", "0.5p"},
      {"4e-15", "0p"},
      {"5e-15", "0.01p"},
      {"4.7e9", "4700M"},
      {"0", "0p"},
      {"-4.7", "-4700000000000p"},
      {"-1e-15", "0p"},
      {"1e22", "1E16M"},
      {"995", "995"},
      {"999.995", "1k"},
      {"999.994999", "999.99"},
      {"1234567890123456789", "1234567890123.46M"},
      {"12345678901234567890", "12345678901234.6M"},
      {"999999999999999960000", "1E15M"},
      {"1e-4000", "0p"},
      {"1e4000", "1E3994M"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatWithPrefixExact(Typed(c.value), '.'), c.text) << c.value;
  }
  EXPECT_EQ(FormatWithPrefixExact(Typed("4700"), ','), "4,7k");
  const ExactRational third = *ExactRational::Quotient(Typed("1"), Typed("3"));
  EXPECT_EQ(FormatWithPrefixExact(third, '.'), "333.33m");
  EXPECT_EQ(FormatWithPrefixExact(third + third, ','), "666,67m");
}

// Values with a finite decimal expansion are written as decimals, so 1/8 is 0.125. The rest become
// a reduced fraction of integers: -4.7/0.3 is -47/3 and 22/0.6 is 110/3. Each text must also read
// back to the same value.
TEST(ExactText, MachineText) {
  struct Case {
    ExactRational value;
    const char* text;
  } cases[] = {
      {Typed("4650"), "4650"},
      {Typed("0.001"), "0.001"},
      {Typed("-2.50"), "-2.5"},
      {Typed("0"), "0"},
      {Typed("1e-4999"), "1e-4999"},
      {Typed("4.7e30"), "4.7e30"},
      {*ExactRational::Quotient(Typed("1"), Typed("3")), "1/3"},
      {*ExactRational::Quotient(Typed("-4.7"), Typed("0.3")), "-47/3"},
      {*ExactRational::Quotient(Typed("1"), Typed("8")), "0.125"},
      {*ExactRational::Quotient(Typed("22"), Typed("0.6")), "110/3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteExactValue(c.value), c.text);
    const auto back = ReadExactValue(c.text);
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(Cmp(ToQ(*back), ToQ(c.value)), 0) << c.text;
  }
  // The reader of machine text is strict: it takes no leading plus, no blank, no comma, no bare
  // point at either end, no zero denominator and no second slash.
  for (const char* bad :
       {"", "-", "1/0", "1.", ".5", "1/2/3", "1e", "1 ", "+1", "1,5", "0x1", "1e1234567"})
    EXPECT_FALSE(ReadExactValue(bad).has_value()) << bad;
}

// The methods draw from one shared generator, so adding, removing or moving a draw changes the
// values that follow it in the test.
struct RandomValues {
  std::mt19937_64 rng;

  // Builds a one-entry series table, so that the candidate text comes from the program's own list.
  // One time in four the entry is any 16-bit number, zero included; otherwise it lies in 100 to
  // 999.
  ExactDecimal CandidateValueAt(char separator) {
    SeriesTable table;
    table.values[0] =
        static_cast<std::uint16_t>(rng() % 4 == 0 ? rng() % 65536 : 100 + rng() % 900);
    table.count = 1;
    const CandidateList list = BuildCandidateList(table, separator);
    return CandidateValue(list[rng() % list.size()], static_cast<Prefix>(rng() % kPrefixCount),
                          separator);
  }

  // Empty when the drawn operation would divide by zero, for instance a feedback gain whose second
  // part is zero. Callers must test the result before using it.
  std::optional<ExactRational> Operated(char separator) {
    const ExactDecimal a = CandidateValueAt(separator);
    const ExactDecimal b = CandidateValueAt(separator);
    switch (rng() % 5) {
      case 0:
        return CombineExact(Operation::Product, a, b);
      case 1:
        return CombineExact(Operation::ProductOverSum, a, b);
      case 2:
        return CombineExact(Operation::Sum, a, b);
      case 3:
        return DividerRatio(a, b);
      default:
        return FeedbackGain(a, b);
    }
  }

  // A typed value: up to seven digits at any decimal scale, sometimes negative.
  Q Wanted() {
    // Starts at 1, so the wanted value is nonzero and a relative deviation from it exists. The
    // power of ten runs from -20 to 9.
    const long digits = 1 + static_cast<long>(rng() % 9999999);
    Q v = Q(digits) * Power(static_cast<long>(rng() % 30) - 20);
    if (rng() % 8 == 0) mpq_neg(v.get(), v.get());
    return v;
  }

  // Nothing, or a rational hair (not a decimal) far below the hundredths, either way.
  Q Hair(const Q& scale) {
    const int kind = static_cast<int>(rng() % 3);
    if (kind == 0) return Q(0);
    // Between 10^-10 and 10^-39 of the scale, divided by 3: small enough to stay beside the half
    // it is added to, yet enough to decide which way that half rounds.
    Q h = scale.Abs() * Power(-static_cast<long>(10 + rng() % 30)) / Q(3);
    if (kind == 2) mpq_neg(h.get(), h.get());
    return h;
  }
};

// A value the reference holds with a denominator 2^a 5^b, as the decimal it is.
ExactDecimal DecimalOf(const Q& v) {
  // Raises the power of ten until the value is an integer: 1/8 gives 125 at three places, hence
  // 125 x 10^-3. A denominator with another prime factor, such as 3, would keep the loop running
  // without end.
  for (long places = 0;; ++places) {
    const Q scaled = v * Power(places);
    // GMP's rational arithmetic keeps results in lowest terms, so a denominator of 1 is the same
    // as being an integer.
    if (mpz_cmp_ui(mpq_denref(scaled.get()), 1) == 0) {
      return ScaledByPowerOfTen(FromQ(scaled).numerator, -places);
    }
  }
}

// Deviations on exact halves of a hundredth of a percent and a hair either side, and on
// every operation's values against wanted values far and a few digits away.
TEST(ExactText, DeviationMatchesReference) {
  RandomValues random{std::mt19937_64(6)};
  for (int round = 0; round < 6000; ++round) {
    const char separator = round % 2 == 0 ? '.' : ',';
    const Q v = random.Wanted();
    const ExactDecimal wanted = DecimalOf(v);
    // DecimalOf goes through the program's own conversion and scaling. Checking its result here
    // keeps an error there from looking like a formatting error below.
    ASSERT_EQ(Cmp(ToQ(wanted), v), 0);

    const long k = static_cast<long>(random.rng() % 2000000);
    const int side = random.rng() % 2 == 0 ? 1 : -1;
    // The deviation is k + 1/2 hundredths of a percent: with k = 784, |v| x 1569/20000 is 7.845 %,
    // exactly between 7.84 and 7.85.
    const Q half = v.Abs() * Q(2 * k + 1) / Q(20000) * Q(side);
    const Q r = v + half + random.Hair(v);
    EXPECT_EQ(FormatDeviationExact(FromQ(r), wanted, separator),
              exact_oracle::DeviationText(r, v, separator))
        << exact_oracle::Text(r) << " vs " << exact_oracle::Text(v);

    const auto operated = random.Operated(separator);
    if (!operated) continue;
    const Q x = ToQ(*operated);
    EXPECT_EQ(FormatDeviationExact(*operated, wanted, separator),
              exact_oracle::DeviationText(x, v, separator));
    // The logarithm of zero is minus infinity and can't be turned into a number of places.
    if (x.Sign() == 0) continue;
    // The result cut to about six significant digits: deviations of a few millionths.
    const long places =
        5 - static_cast<long>(std::floor(std::log10(std::fabs(ToLongDouble(*operated)))));
    Q cut;
    // Truncates to an integer: 1234.5678 has places = 2, so 123456.78 becomes 123456 and, scaled
    // back, 1234.56. The denominator of cut is still the 1 set by mpq_init, which keeps it a valid
    // rational.
    mpz_tdiv_q(mpq_numref(cut.get()), mpq_numref((x * Power(places)).get()),
               mpq_denref((x * Power(places)).get()));
    cut = cut * Power(-places);
    if (cut.Sign() == 0) continue;
    EXPECT_EQ(FormatDeviationExact(*operated, DecimalOf(cut), separator),
              exact_oracle::DeviationText(x, cut, separator))
        << exact_oracle::Text(x) << " vs " << exact_oracle::Text(cut);
  }
}

TEST(ExactText, DisplayMatchesReference) {
  RandomValues random{std::mt19937_64(7)};
  for (int round = 0; round < 6000; ++round) {
    const char separator = round % 2 == 0 ? '.' : ',';
    // An exact half of a hundredth under a random prefix, or the edge where the rounding
    // reaches 1000, each with a hair either way.
    const int prefix = static_cast<int>(random.rng() % 7);
    // 99999.5 hundredths is 999.995, the smallest value that rounds to 1000.00. It is forced one
    // time in four because the plain draw would hardly meet it.
    Q hundredths = random.rng() % 4 == 0 ? Q(99999) : Q(static_cast<long>(random.rng() % 100000));
    hundredths = hundredths + Q(1) / Q(2);
    // Index 4 is no prefix, as in the reference's table. A small draw may still be shown under a
    // lower prefix: 0.125k reads 125.
    const Q x = hundredths / Q(100) * Power(3 * (prefix - 4));
    const Q value = x + random.Hair(x);
    EXPECT_EQ(FormatWithPrefixExact(FromQ(value), separator),
              exact_oracle::DisplayText(value, separator))
        << exact_oracle::Text(value);
    if (const auto operated = random.Operated(separator)) {
      EXPECT_EQ(FormatWithPrefixExact(*operated, separator),
                exact_oracle::DisplayText(ToQ(*operated), separator))
          << exact_oracle::Text(ToQ(*operated));
    }
    // Far beyond M, far below p, negative.
    const Q wide = random.Wanted() * Power(static_cast<long>(random.rng() % 60) - 30);
    EXPECT_EQ(FormatWithPrefixExact(FromQ(wide), separator),
              exact_oracle::DisplayText(wide, separator))
        << exact_oracle::Text(wide);
  }
}

TEST(ExactText, MachineTextReadsBack) {
  RandomValues random{std::mt19937_64(8)};
  for (int round = 0; round < 4000; ++round) {
    const auto operated = random.Operated('.');
    if (!operated) continue;
    const std::string text = WriteExactValue(*operated);
    const auto back = ReadExactValue(text);
    ASSERT_TRUE(back.has_value()) << text;
    const Q x = ToQ(*operated);
    EXPECT_EQ(Cmp(ToQ(*back), x), 0) << text;
    // A fraction exactly when the reduced denominator has a prime other than 2 and 5, and
    // then the reduced one.
    mpz_t q;
    // Works on a copy, because the loops divide the number down and x is still needed for the
    // expected text. A denominator of 40 ends at 1 and means a decimal; 30 ends at 3 and means a
    // fraction.
    mpz_init_set(q, mpq_denref(x.get()));
    while (mpz_divisible_ui_p(q, 2)) mpz_divexact_ui(q, q, 2);
    while (mpz_divisible_ui_p(q, 5)) mpz_divexact_ui(q, q, 5);
    const bool fraction = mpz_cmp_ui(q, 1) != 0;
    mpz_clear(q);
    EXPECT_EQ(text.find('/') != std::string::npos, fraction) << text;
    if (fraction) {
      // The reference is in lowest terms, so comparing strings also proves that the program
      // reduced its fraction.
      EXPECT_EQ(text, exact_oracle::Text(x));
    }
  }
}

}  // namespace
}  // namespace brelune
