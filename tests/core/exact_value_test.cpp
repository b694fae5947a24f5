/*
 * Checks reading, combining, ranking and tolerance of exact values against GMP rationals, and the
 * long double estimates against a bound. Each random input is built twice from one text: by the
 * program's reader, and by the oracle's separate parser followed by GMP arithmetic. The program
 * then computes on the first form and the test on the second, and ToQ brings the results together
 * for an exact comparison with no tolerance. Generators have fixed seeds, and most loops alternate
 * between the two decimal separators. Results that may be empty are tested for that before they
 * are used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/catalog/series.h"
#include "core/circuits/operation.h"
#include "core/numbers/error.h"
#include "core/numbers/exact_compare.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"
#include "core/text/exact_number.h"
#include "tests/core/exact_oracle.h"
#include "tests/support/mpfr_oracle.h"

namespace brelune {
namespace {

using exact_oracle::Cmp;
using exact_oracle::Power;
using exact_oracle::Q;
using exact_oracle::ToQ;

constexpr char kSeparators[] = {'.', ','};

// A candidate as a side offers it: a list text and a prefix, with its reference value
// read by the independent grammar.
struct Candidate {
  std::string text;
  Prefix prefix;
  // The program's value; q below holds the same number for the reference, and a test must carry
  // both through the same steps.
  ExactDecimal exact;
  Q q;
};

// Turns the oracle parser's sign, digits and exponent into a rational. The text has to fit the
// grammar, since the parts are read straight after the check.
Q ReferenceNumber(std::string_view text, char separator) {
  const auto d = oracle::ParseNumberText(text, separator);
  EXPECT_TRUE(d.has_value()) << text;
  return exact_oracle::Decimal(d->negative, d->digits, static_cast<long>(d->exponent));
}

Candidate RandomCandidate(std::mt19937_64& rng, char separator) {
  SeriesTable table;
  // Mostly three-digit series values, sometimes any 16-bit one (5-digit texts, "1E3").
  table.values[0] = static_cast<std::uint16_t>(rng() % 4 == 0 ? rng() % 65536 : 100 + rng() % 900);
  // With a single entry in the table, every text in the list stems from the value just drawn, and
  // a random one of them is taken.
  table.count = 1;
  const CandidateList list = BuildCandidateList(table, separator);
  Candidate c;
  c.text = list[rng() % list.size()];
  c.prefix = static_cast<Prefix>(rng() % kPrefixCount);
  // The two forms part here: the program reads text and prefix in one call, while the reference
  // parses the bare text and multiplies by the power of ten itself.
  c.exact = CandidateValue(c.text, c.prefix, separator);
  c.q = ReferenceNumber(c.text, separator) * Power(PrefixExponent(c.prefix));
  return c;
}

// A wanted value as typed: one to six digits, a separator somewhere, a prefix.
struct Wanted {
  ExactDecimal exact;
  Q q;
};

// Produces texts such as "-12.34" and returns both readings of them. The prefix is applied
// afterwards as a shift of the exponent, not as a letter in the text.
Wanted RandomWanted(std::mt19937_64& rng, char separator) {
  std::string text = rng() % 8 == 0 ? "-" : "";
  const int digits = 1 + static_cast<int>(rng() % 6);
  // Both ends of the range mean no separator: 0 is ruled out by the i > 0 test, and the loop stops
  // before i reaches digits. Four digits with point 2 give "12.34".
  const int point = static_cast<int>(rng() % static_cast<unsigned>(digits + 1));
  for (int i = 0; i < digits; ++i) {
    if (i == point && i > 0) text += separator;
    // The first digit is 1 to 9, so the wanted value is nonzero and has no leading zeros.
    text += static_cast<char>('0' + (i == 0 ? 1 + rng() % 9 : rng() % 10));
  }
  const auto prefix = static_cast<Prefix>(rng() % kPrefixCount);
  const auto number = ReadExactNumber(text, separator);
  EXPECT_TRUE(number.has_value()) << text;
  return {ScaledByPowerOfTen(*number, PrefixExponent(prefix)),
          ReferenceNumber(text, separator) * Power(PrefixExponent(prefix))};
}

// Reader and oracle must agree twice: on whether a text is a number at all, and on its exact
// value. The fixed texts probe blanks, bare points, incomplete exponents, long digit runs and
// exponents around 5000.
TEST(ExactNumber, ReadsTheWindowsGrammarExactly) {
  const char* texts[] = {"4.7",
                         "  -2.2E3  ",
                         ".5",
                         "5.",
                         ".",
                         "+0",
                         "-0",
                         "007.500",
                         "1e",
                         "1e+",
                         "1e-3",
                         "E5",
                         "1e500",
                         "1e4999",
                         "1e5000",
                         "1e-4960",
                         "1e-04999",
                         "12345678901234567890123456789.5e-40",
                         "",
                         " ",
                         "+",
                         "1 000",
                         "4.7k",
                         "1.2.3",
                         "1e3.5",
                         "0x10",
                         "1\0junk",
                         "  12  \0x",
                         "--1",
                         "1e0000000000000000007",
                         "9999999999999999999",
                         "10000000000000000000",
                         "1234567890.123456789",
                         "123456789.0123456789",
                         "0000000000000000001",
                         "0.0",
                         "0.00000000000000000000000000000000000000012"};
  for (const char separator : kSeparators) {
    for (std::string text : texts) {
      // The texts are written with '.', so each one is tried again with the comma in the same
      // places.
      for (char& c : text)
        if (c == '.') c = separator;
      SCOPED_TRACE(text);
      const auto reference = oracle::ParseNumberText(text, separator);
      const auto read = ReadExactNumber(text, separator);
      // Must stop the test on a mismatch, because the value comparison below dereferences both
      // results.
      ASSERT_EQ(read.has_value(), reference.has_value());
      if (!read) continue;
      EXPECT_EQ(Cmp(ToQ(*read), exact_oracle::Decimal(reference->negative, reference->digits,
                                                      static_cast<long>(reference->exponent))),
                0);
    }
  }
  // Random texts over the grammar's alphabet.
  std::mt19937_64 rng(1);
  // Holds both separators, so whichever one is in force, the other turns up as a foreign
  // character. Signs, blanks and exponent letters land in wrong places often enough to exercise
  // rejection.
  const std::string alphabet = "0123456789.,eE+- ";
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = 1 + static_cast<int>(rng() % 9);
    for (int i = 0; i < length; ++i) text += alphabet[rng() % alphabet.size()];
    const char separator = kSeparators[rng() % 2];
    const auto reference = oracle::ParseNumberText(text, separator);
    const auto read = ReadExactNumber(text, separator);
    ASSERT_EQ(read.has_value(), reference.has_value()) << text;
    if (read) {
      EXPECT_EQ(Cmp(ToQ(*read), exact_oracle::Decimal(reference->negative, reference->digits,
                                                      static_cast<long>(reference->exponent))),
                0)
          << text;
    }
  }
}

TEST(ExactNumber, CandidateTextOutsideTheGrammarIsTheReadError) {
  // With ',' as separator the comma text is a number, while the same digits with a point are not
  // and must throw.
  EXPECT_EQ(ToQ(CandidateValue("4,7", Prefix::Kilo, ',')).Sign(), 1);
  try {
    CandidateValue("4.7", Prefix::Kilo, ',');
    // Reached only if nothing was thrown, which would otherwise let the test pass unnoticed.
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), msg::NotANumber("4.7"));
  }
}

// Every operation on random candidates under every prefix, both separators.
TEST(ExactCombination, MatchesRationalArithmetic) {
  std::mt19937_64 rng(2);
  for (int round = 0; round < 4000; ++round) {
    const char separator = kSeparators[round % 2];
    const Candidate a = RandomCandidate(rng, separator);
    const Candidate b = RandomCandidate(rng, separator);
    SCOPED_TRACE(a.text + " " + b.text);
    const Q sum = a.q + b.q;
    const auto product = CombineExact(Operation::Product, a.exact, b.exact);
    const auto over_sum = CombineExact(Operation::ProductOverSum, a.exact, b.exact);
    const auto plain_sum = CombineExact(Operation::Sum, a.exact, b.exact);
    ASSERT_TRUE(product && plain_sum);
    EXPECT_EQ(Cmp(ToQ(*product), a.q * b.q), 0);
    EXPECT_EQ(Cmp(ToQ(*plain_sum), sum), 0);
    // Product over sum has no value exactly when the sum is zero. The divider b / (a + b) below
    // shares that condition, while the gain 1 + a / b depends on b alone.
    ASSERT_EQ(over_sum.has_value(), sum.Sign() != 0);
    if (over_sum) {
      EXPECT_EQ(Cmp(ToQ(*over_sum), a.q * b.q / sum), 0);
    }
    const auto divider = DividerRatio(a.exact, b.exact);
    ASSERT_EQ(divider.has_value(), sum.Sign() != 0);
    if (divider) {
      EXPECT_EQ(Cmp(ToQ(*divider), b.q / sum), 0);
    }
    const auto gain = FeedbackGain(a.exact, b.exact);
    ASSERT_EQ(gain.has_value(), b.q.Sign() != 0);
    if (gain) {
      EXPECT_EQ(Cmp(ToQ(*gain), Q(1) + a.q / b.q), 0);
    }

    // Networks of three and four parts, a part itself a pair in parallel.
    const Candidate c = RandomCandidate(rng, separator);
    const Candidate d = RandomCandidate(rng, separator);
    // The parallel pair is the first part of the network, so without it there is nothing to build.
    if (!over_sum) continue;
    const std::vector<ExactRational> parts = {*over_sum, c.exact, d.exact};
    const std::vector<Q> qs = {a.q * b.q / sum, c.q, d.q};
    EXPECT_EQ(Cmp(ToQ(SeriesValue(parts)), qs[0] + qs[1] + qs[2]), 0);
    const auto parallel = ParallelValue(parts);
    // Counts the zero parts, which decide the parallel value: with none it is the reciprocal of
    // the summed reciprocals, with one it is zero, and with two or more there is no value. The
    // reference can use reciprocals only in the first case.
    const int zeros = (qs[0].Sign() == 0) + (qs[1].Sign() == 0) + (qs[2].Sign() == 0);
    ASSERT_EQ(parallel.has_value(), zeros < 2);
    if (zeros == 1) {
      EXPECT_EQ(ToQ(*parallel).Sign(), 0);
    }
    if (zeros == 0) {
      EXPECT_EQ(Cmp(ToQ(*parallel), Q(1) / (Q(1) / qs[0] + Q(1) / qs[1] + Q(1) / qs[2])), 0);
    }
  }
}

TEST(ExactCombination, ParallelOfFourAndEdgeCases) {
  const auto x = [](long v) { return ExactRational(ExactDecimal::FromInteger(v)); };
  // Over 600 the reciprocals are 6 + 2 + 1 + 3 = 12, so the sum is 1/50 and the parallel value is
  // 50.
  const std::vector<ExactRational> four = {x(100), x(300), x(600), x(200)};
  EXPECT_EQ(Cmp(ToQ(*ParallelValue(four)), Q(50)), 0);
  EXPECT_FALSE(ParallelValue(std::vector<ExactRational>{}).has_value());
  // Two zeros leave the result undefined even though a nonzero part is present.
  EXPECT_FALSE(ParallelValue(std::vector<ExactRational>{x(0), x(0), x(5)}).has_value());
  EXPECT_FALSE(CombineExact(Operation::ProductOverSum, ExactDecimal(), ExactDecimal()));
  // An empty series is a sum of nothing and gives 0, unlike the empty parallel above, which has no
  // value.
  EXPECT_EQ(ToQ(SeriesValue(std::vector<ExactRational>{})).Sign(), 0);
}

// Ranking: random pairs against the reference, exact ties on either side of the wanted
// value, and a hair either way of a tie.
TEST(ExactCompare, DistanceMatchesReferenceWithTies) {
  std::mt19937_64 rng(3);
  // Works out |r1 - v| and |r2 - v| on the reference and compares only the direction. Sign is
  // needed because GMP's comparison promises just a sign, not -1 or 1.
  auto expect_order = [](const ExactRational& r1, const ExactRational& r2, const Wanted& v) {
    const int reference = exact_oracle::Sign(Cmp((ToQ(r1) - v.q).Abs(), (ToQ(r2) - v.q).Abs()));
    const auto order = CompareDistance(r1, r2, v.exact);
    EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, reference);
  };
  const Operation operations[] = {Operation::Product, Operation::ProductOverSum, Operation::Sum};
  for (int round = 0; round < 3000; ++round) {
    const char separator = kSeparators[round % 2];
    // Three operations and two separators are stepped by the same counter, so six rounds cover
    // every pairing.
    const Operation op = operations[round % 3];
    const Candidate a = RandomCandidate(rng, separator);
    const Candidate b = RandomCandidate(rng, separator);
    const Candidate c = RandomCandidate(rng, separator);
    const Candidate d = RandomCandidate(rng, separator);
    const auto r1 = CombineExact(op, a.exact, b.exact);
    const auto r2 = CombineExact(op, c.exact, d.exact);
    if (!r1 || !r2) continue;
    const Wanted v = RandomWanted(rng, separator);
    expect_order(*r1, *r2, v);
    // The mirror image of r1 about v: the same distance. A unit far below every other
    // digit moves it either way.
    const ExactRational mirror = ExactRational(v.exact + v.exact) - *r1;
    // The mirror is made with the program's own arithmetic, so it is proved right before the tie
    // is expected of it.
    ASSERT_EQ(Cmp(ToQ(mirror), v.q + v.q - ToQ(*r1)), 0);
    EXPECT_EQ(CompareDistance(*r1, mirror, v.exact), std::strong_ordering::equal);
    EXPECT_EQ(CompareDistance(*r1, *r1, v.exact), std::strong_ordering::equal);
    // 10^-40 / 3 is not a finite decimal, so the comparison can't be settled by lining up decimal
    // digits.
    const ExactRational hair =
        *ExactRational::Quotient(ExactDecimal::PowerOfTen(-40), ExactDecimal::FromInteger(3));
    expect_order(*r1, mirror + hair, v);
    expect_order(*r1, mirror - hair, v);
    // The arguments are swapped against the first hair case, so the answer must swap as well.
    expect_order(mirror + hair, *r1, v);
  }
}

// Membership at the band's exact edges: inside on the edge, outside a hair beyond it.
TEST(ExactCompare, ToleranceEdgesAreInside) {
  std::mt19937_64 rng(4);
  // 0 leaves only the wanted value itself inside, at 100 one edge is exactly zero, and at 250 the
  // band reaches past zero to the other sign.
  const char* percents[] = {"0.5", "1", "5", "0.01", "12.5", "0", "100", "250"};
  for (int round = 0; round < 3000; ++round) {
    const char separator = kSeparators[round % 2];
    const Wanted v = RandomWanted(rng, separator);
    std::string percent_text = percents[rng() % std::size(percents)];
    const ExactDecimal percent = *ReadExactNumber(percent_text, '.');
    // Uses |v| so that the width is not negative: -200 with 5 % has a band of 10 and edges at -210
    // and -190.
    const Q band = v.q.Abs() * ToQ(percent) / Q(100);
    for (const int side : {-1, 1}) {
      const Q edge = side > 0 ? v.q + band : v.q - band;
      // The edge as a decimal and as a rational over 3.
      const ExactRational as_decimal = exact_oracle::FromQ(edge);
      // The same edge with numerator and denominator both multiplied by 3. The answer must follow
      // the value, not the way the fraction is written.
      const ExactRational over_three =
          *ExactRational::Quotient(as_decimal.numerator * ExactDecimal::FromInteger(3),
                                   as_decimal.denominator * ExactDecimal::FromInteger(3));
      EXPECT_TRUE(WithinTolerance(as_decimal, v.exact, percent));
      EXPECT_TRUE(WithinTolerance(over_three, v.exact, percent));
      // A 10^-30 part of the value, over 7: far too small for floating point to tell from the
      // edge, so only exact comparison gets both sides right.
      const Q hair = v.q.Abs() * Power(-30) / Q(7);
      if (v.q.Sign() == 0) continue;
      const Q outside = side > 0 ? edge + hair : edge - hair;
      const Q inside = side > 0 ? edge - hair : edge + hair;
      EXPECT_FALSE(WithinTolerance(exact_oracle::FromQ(outside), v.exact, percent));
      // The expected answer is computed rather than taken as true, because at 0 % the edge is v
      // itself, and a step "inside" lands beyond v and so outside the band.
      EXPECT_EQ(WithinTolerance(exact_oracle::FromQ(inside), v.exact, percent),
                Cmp((inside - v.q).Abs(), band) <= 0);
    }
  }
  // A negative tolerance admits nothing, not even a result equal to the wanted value.
  EXPECT_FALSE(WithinTolerance(ExactDecimal::FromInteger(5), ExactDecimal::FromInteger(5),
                               ExactDecimal::FromInteger(-1)));
  // Around a wanted zero the band has no width at any percentage: zero is inside, and 1 stays
  // outside even at 1000 %.
  EXPECT_TRUE(WithinTolerance(ExactDecimal(), ExactDecimal(), ExactDecimal::FromInteger(1)));
  EXPECT_FALSE(WithinTolerance(ExactDecimal::FromInteger(1), ExactDecimal(),
                               ExactDecimal::FromInteger(1000)));
}

// The long double estimates stay within a few units in the last place.
TEST(ExactEstimate, WithinAFewUnitsInTheLastPlace) {
  std::mt19937_64 rng(5);
  for (int round = 0; round < 3000; ++round) {
    const Candidate a = RandomCandidate(rng, '.');
    const Candidate b = RandomCandidate(rng, '.');
    const auto r = CombineExact(Operation::ProductOverSum, a.exact, b.exact);
    // The error is taken relative to the exact value, so a zero has to be left out.
    if (!r || r->IsZero()) continue;
    const long double estimate = ToLongDouble(*r);
    Q e;
    mpq_set_d(e.get(), 0);  // the estimate, exactly, through its two halves
    // GMP takes doubles, not long doubles, so the estimate is split in two: the nearest double,
    // then the remainder. Where long double has a 64-bit significand the remainder fits a double
    // exactly, and the sum loses nothing.
    const long double high = static_cast<long double>(static_cast<double>(estimate));
    Q hi, lo;
    mpq_set_d(hi.get(), static_cast<double>(high));
    mpq_set_d(lo.get(), static_cast<double>(estimate - high));
    e = hi + lo;
    const Q error = (e - ToQ(*r)).Abs() / ToQ(*r).Abs();
    Q bound(1);
    // Makes the bound 2^-60, which is 8 to 16 units in the last place of a 64-bit significand. A
    // long double no wider than a double could not keep within it.
    mpq_div_2exp(bound.get(), bound.get(), 60);
    EXPECT_LT(Cmp(error, bound), 0) << a.text << " " << b.text;
  }
}

}  // namespace
}  // namespace brelune
