/*
 * Ranks part combinations for a wanted frequency by brute force on GMP rationals and MPFR, and
 * holds the program's answers against that ranking. A Case feeds two independent paths:
 * OracleRanking tries the combinations itself, while Program turns the same case into a request
 * for FindAnswers. Parts are compared first, in order, and the frequencies, duties and bands are
 * then recomputed from the oracle's parts. Rc and astable frequencies are rational here and
 * compare exactly; an lc frequency is a square root, so it is compared as text through RootTexts.
 * Further tests cover the stop token, the integer and rational square roots, and the LED resistor
 * answers.
 */
#include "core/circuits/design.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/numbers/exact_root.h"
#include "core/requests/design_requests.h"
#include "core/text/exact_text.h"
#include "tests/core/exact_oracle.h"

namespace brelune {
namespace {

using exact_oracle::Cmp;
using exact_oracle::DeviationText;
using exact_oracle::DisplayText;
using exact_oracle::Power;
using exact_oracle::Q;
using exact_oracle::ToQ;

// A constant from MPFR at 200 bits, rounded to 40 significant digits.
Q Constant40(int (*set)(mpfr_ptr, mpfr_rnd_t)) {
  mpfr_t x;
  mpfr_init2(x, 200);
  set(x, MPFR_RNDN);
  mpfr_exp_t exponent = 0;
  char* digits = mpfr_get_str(nullptr, &exponent, 10, 40, x, MPFR_RNDN);
  // mpfr_get_str puts the point before the first digit, so the 40 digits read as an integer are
  // 10^40 too large. For pi the exponent is 1 and the digits 3141... are scaled by 10^(1 - 40) =
  // 10^-39.
  Q q = exact_oracle::Decimal(false, digits, static_cast<long>(exponent) - 40);
  // The text belongs to MPFR's allocator and has to go back through mpfr_free_str, after q has
  // been built from it.
  mpfr_free_str(digits);
  mpfr_clear(x);
  return q;
}
const Q& Pi() {
  // Computed once, on the first call; later calls return a reference to the same rational.
  static const Q pi = Constant40(&mpfr_const_pi);
  return pi;
}
const Q& Ln2() {
  static const Q ln2 = Constant40(&mpfr_const_log2);
  return ln2;
}

// Gathers the digits without the point and counts one power of ten down for each digit after it:
// "2.1" becomes 21 x 10^-1. There is no sign and no check of the characters, so the cases must
// write plain decimals.
Q Text(const std::string& text) {
  // "12", "2.1", "15m"-free decimals: digits with an optional point.
  std::string digits;
  long exponent = 0;
  bool point = false;
  for (const char c : text) {
    if (c == '.') {
      point = true;
      continue;
    }
    digits += c;
    if (point) --exponent;
  }
  return exact_oracle::Decimal(false, digits, exponent);
}
// Reads the same texts as Text, but into the program's own number type and digit by digit, so a
// case's value reaches both sides without a double in between. "0.015" ends as 15 x 10^-3; a
// character other than a digit or a point would be taken for a digit.
ExactDecimal Exact(const std::string& text) {
  ExactNatural digits;
  std::int64_t exponent = 0;
  bool point = false;
  for (const char c : text) {
    if (c == '.') {
      point = true;
      continue;
    }
    digits.MultiplyAdd(10, static_cast<std::uint64_t>(c - '0'));
    if (point) --exponent;
  }
  return ExactDecimal(false, digits, exponent);
}

const std::vector<std::uint16_t> kE6 = {100, 150, 220, 330, 470, 680};
const std::vector<std::uint16_t> kE12 = {100, 120, 150, 180, 220, 270,
                                         330, 390, 470, 560, 680, 820};
const std::vector<std::uint16_t> kE24 = {100, 110, 120, 130, 150, 160, 180, 200,
                                         220, 240, 270, 300, 330, 360, 390, 430,
                                         470, 510, 560, 620, 680, 750, 820, 910};

// Values are three-digit integers, 100 standing for 1.00, and keep the order given.
SeriesTable Table(const std::vector<std::uint16_t>& values) {
  SeriesTable table;
  for (const std::uint16_t v : values) table.values[table.count++] = v;
  return table;
}

// The oracle's parts: v / 100 x 10^e within [low, high], ascending, each once.
std::vector<Q> OracleParts(const std::vector<std::uint16_t>& values, long low, long high) {
  // The decades tried reach past the bounds the ranking cases use, 10^-12 to 10^6, so the window
  // below decides what stays. A 220 at e = 3 is 220 x 10^1 = 2200.
  std::vector<Q> parts;
  for (long e = -16; e <= 10; ++e) {
    for (const std::uint16_t v : values) {
      Q x = Q(v) * Power(e - 2);
      // Both ends belong to the range: with low and high both 3, the E6 values leave just 100 x
      // 10^1 = 1000, which is how one case gets a single pair.
      if (Cmp(x, Power(low)) >= 0 && Cmp(x, Power(high)) <= 0) parts.push_back(x);
    }
  }
  // The sort has to come before std::unique, which drops neighbours only. The ascending order also
  // becomes the loop order that settles ties in OracleRanking.
  std::sort(parts.begin(), parts.end(), [](const Q& a, const Q& b) { return Cmp(a, b) < 0; });
  parts.erase(std::unique(parts.begin(), parts.end(),
                          [](const Q& a, const Q& b) { return Cmp(a, b) == 0; }),
              parts.end());
  return parts;
}

// Chooses the formula, the number of parts (two for Rc and Lc, three for Astable) and whether the
// ranking key needs a square root.
enum class Task { Rc, Lc, Astable };

// One request in a form both sides can read: decimals stay texts until Text or Exact parses them,
// and the series are pointers to the constants above, which outlive any case.
struct Case {
  Task task;
  std::string frequency;
  const std::vector<std::uint16_t>* first;
  long first_low, first_high;  // powers of ten
  const std::vector<std::uint16_t>* second;
  long second_low, second_high;
  // An upper limit: a tolerance or a small set of parts may leave fewer answers.
  std::size_t count;
  std::optional<std::string> tolerance = std::nullopt;
  std::optional<std::string> band = std::nullopt;  // both parts' percent
  // Needs band to be set, since OracleRanking then dereferences the factors it derives from the
  // band.
  bool guaranteed = false;
  // Percentages read for Astable alone, with both ends inside the window.
  std::string duty_low = "50", duty_high = "100";
};

// |f / F - 1| for y = F / f (root 1) or y = (F / f)^2 (root 2), on MPFR at 1000 bits.
struct Key {
  Q y;  // exact
  int root;
};
// Bits enough to tell 1 - f / F apart for any F: 1000 beyond the sizes of y's terms.
mpfr_prec_t KeyBits(const Key& k) {
  // A fixed precision would lose far wanted frequencies. With y = 10^4000 the key is 1 - 10^-4000,
  // which needs over 13000 bits to differ from 1; at 1000 bits such keys would round to 1 and tie.
  return static_cast<mpfr_prec_t>(1000 + 2 * (mpz_sizeinbase(mpq_numref(k.y.get()), 2) +
                                              mpz_sizeinbase(mpq_denref(k.y.get()), 2)));
}
// The caller initialises out, and its precision governs the last three steps. Root 2 first turns
// (F / f)^2 into F / f, then both kinds take the reciprocal: y = 4 with root 2 gives 2, then 0.5,
// then |0.5 - 1| = 0.5. y must be above 0.
void KeyValue(const Key& k, mpfr_t out) {
  mpfr_t y;
  mpfr_init2(y, KeyBits(k));
  mpfr_set_q(y, k.y.get(), MPFR_RNDN);
  if (k.root == 2) mpfr_sqrt(y, y, MPFR_RNDN);
  mpfr_ui_div(out, 1, y, MPFR_RNDN);
  mpfr_sub_ui(out, out, 1, MPFR_RNDN);
  mpfr_abs(out, out, MPFR_RNDN);
  mpfr_clear(y);
}
// -1, 0, +1; equal y's are a tie, root 1 compares exactly on rationals.
int CompareKeys(const Key& a, const Key& b) {
  // Combinations with the same y, such as swapped values with an equal product, must tie exactly
  // so that the stable sort leaves them in loop order.
  if (Cmp(a.y, b.y) == 0) return 0;
  if (a.root == 1) {
    // Different y's can still be equally far from F: y = 2 gives f / F = 1/2 and y = 2/3 gives
    // 3/2, both 1/2 away. Rationals see that tie without rounding.
    const Q ka = (Q(1) / a.y - Q(1)).Abs();
    const Q kb = (Q(1) / b.y - Q(1)).Abs();
    return exact_oracle::Sign(Cmp(ka, kb));
  }
  mpfr_t x, z;
  // Both values get the larger of the two precisions, so neither is rounded more coarsely than the
  // other. The list is variadic and ends at a null of pointer type, hence the cast.
  mpfr_inits2(std::max(KeyBits(a), KeyBits(b)), x, z, static_cast<mpfr_ptr>(nullptr));
  KeyValue(a, x);
  KeyValue(b, z);
  const int c = mpfr_cmp(x, z);
  mpfr_clears(x, z, static_cast<mpfr_ptr>(nullptr));
  return exact_oracle::Sign(c);
}
// t is a fraction, not a percentage, so callers divide by 100 first. A key equal to t is within.
bool KeyWithin(const Key& k, const Q& t) {
  mpfr_t x;
  mpfr_init2(x, KeyBits(k));
  KeyValue(k, x);
  mpfr_t tt;
  mpfr_init2(tt, KeyBits(k));
  mpfr_set_q(tt, t.get(), MPFR_RNDN);
  const bool within = mpfr_cmp(x, tt) <= 0;
  mpfr_clears(x, tt, static_cast<mpfr_ptr>(nullptr));
  return within;
}

struct OracleAnswer {
  std::vector<Q> parts;
  Key key;  // the ranking key (the band's farther end when guaranteed)
  Q f_squared_or_f;
};

// A record's parts against the oracle's, one by one.
void ExpectParts(const DesignRecord& record, const std::vector<Q>& parts) {
  // The count is checked first because the loop indexes the oracle's parts by the record's
  // positions.
  ASSERT_EQ(record.parts.size(), parts.size());
  for (std::size_t i = 0; i < record.parts.size(); ++i) {
    EXPECT_EQ(Cmp(ToQ(record.parts[i]), parts[i]), 0) << i;
  }
}

// Builds the a side, pairs it with each second part, gives each combination a key, drops those
// outside the tolerance, then sorts and cuts to the count. The result holds parts only, with the
// second side's part last; the test derives the other figures from them.
std::vector<std::vector<Q>> OracleRanking(const Case& c) {
  const Q F = Text(c.frequency);
  // An lc frequency is 1 / (2 pi sqrt(LC)). Keeping its square as the key leaves y rational, and
  // the root is postponed to the comparison.
  const int root = c.task == Task::Lc ? 2 : 1;
  const std::vector<Q> first = OracleParts(*c.first, c.first_low, c.first_high);
  const std::vector<Q> second = OracleParts(*c.second, c.second_low, c.second_high);
  // The a side in loop order: R, L, or the pairs (R1, R2) within the duty.
  std::vector<std::pair<std::vector<Q>, Q>> a_side;  // parts, their a value
  if (c.task == Task::Astable) {
    const Q low = Text(c.duty_low) / Q(100);
    const Q high = Text(c.duty_high) / Q(100);
    for (const Q& r1 : first) {
      for (const Q& r2 : first) {
        // R1 = 1k and R2 = 2k give 3k / 5k = 60%, so a window from 60 to 60 keeps that pair. The
        // exact quotient matters there, since a rounded one could fall off the edge.
        const Q duty = (r1 + r2) / (r1 + Q(2) * r2);
        if (Cmp(duty, low) < 0 || Cmp(duty, high) > 0) continue;
        // The pair enters the frequency only as R1 + 2 R2, so from here on it acts as a single a
        // value, while both resistors are kept for the answer.
        a_side.push_back({{r1, r2}, r1 + Q(2) * r2});
      }
    }
  } else {
    for (const Q& v : first) a_side.push_back({{v}, v});
  }
  // y = F / f (root 1), (F / f)^2 (root 2).
  const Q scale = c.task == Task::Rc   ? Q(2) * Pi() * F
                  : c.task == Task::Lc ? Q(4) * Pi() * Pi() * F * F
                                       : Ln2() * F;
  // y grows with the product of the two sides, so moving both by p multiplies it by (1 - p)^2 or
  // (1 + p)^2: 0.9801 and 1.0201 for 1%. In an astable both resistors move together, which scales
  // R1 + 2 R2 by the same factor.
  std::optional<Q> down, up;
  if (c.band) {
    const Q p = Text(*c.band) / Q(100);
    down = (Q(1) - p) * (Q(1) - p);
    up = (Q(1) + p) * (Q(1) + p);
  }
  struct Row {
    std::vector<Q> parts;
    Key key;
  };
  std::vector<Row> rows;
  // The a side is the outer loop and the second part the inner one; rows with equal keys keep this
  // order to the end.
  for (const auto& [parts, a] : a_side) {
    for (const Q& b : second) {
      const Q y = scale * a * b;
      Key key{y, root};
      if (c.guaranteed) {
        const Key high{y * *down, root};
        const Key low{y * *up, root};
        // Ranks by the band's worse end. A smaller y means a higher f: for y = 1 and 1% the high
        // end lies 1 / 0.9801 - 1 = 0.0203 away and the low end 1 - 1 / 1.0201 = 0.0197, so the
        // high end is the key.
        key = CompareKeys(high, low) < 0 ? low : high;
      }
      // Tested on the key chosen above, so a guaranteed answer needs both ends of its band within
      // the tolerance. Filtering before the cut lets the count apply to admitted rows alone.
      if (c.tolerance && !KeyWithin(key, Text(*c.tolerance) / Q(100))) continue;
      std::vector<Q> all = parts;
      all.push_back(b);
      rows.push_back({all, key});
    }
  }
  // Stability is part of the expected result: a plain sort could reorder equal keys, and the
  // answers are compared rank by rank.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& x, const Row& y) { return CompareKeys(x.key, y.key) < 0; });
  std::vector<std::vector<Q>> out;
  for (std::size_t i = 0; i < rows.size() && i < c.count; ++i) out.push_back(rows[i].parts);
  return out;
}

// Gives the program the same series and the same powers of ten as ends that OracleParts takes, so
// both sides choose from one set of parts.
FromSeries Source(const std::vector<std::uint16_t>& values, long low, long high) {
  return FromSeries{Table(values),
                    ValueRange{ExactDecimal::PowerOfTen(low), ExactDecimal::PowerOfTen(high)}};
}

// Fills the fields the three tasks share, then wraps them in the request type that selects the
// FindAnswers overload. Optional fields are left unset when the case has none.
DesignAnswerList Program(const Case& c) {
  FrequencyRequest request;
  request.frequency = Exact(c.frequency);
  request.first = Source(*c.first, c.first_low, c.first_high);
  request.second = Source(*c.second, c.second_low, c.second_high);
  request.count = c.count;
  if (c.tolerance) request.tolerance = Exact(*c.tolerance);
  // The same percentage goes to both sides' parts, matching the single p the oracle uses.
  if (c.band) request.band = BandTolerances{Exact(*c.band), Exact(*c.band), ExactDecimal()};
  request.guaranteed = c.guaranteed;
  switch (c.task) {
    case Task::Rc:
      return FindAnswers(RcRequest{request});
    case Task::Lc:
      return FindAnswers(LcRequest{request});
    case Task::Astable: {
      AstableRequest astable{request};
      astable.duty_low = Exact(c.duty_low);
      astable.duty_high = Exact(c.duty_high);
      return FindAnswers(astable);
    }
  }
  return {};
}

// f from the parts on the oracle's side: exact for rc and astable; for lc f^2.
Q OracleFrequency(Task task, const std::vector<Q>& parts) {
  if (task == Task::Rc) return Q(1) / (Q(2) * Pi() * parts[0] * parts[1]);
  if (task == Task::Lc) return Q(1) / (Q(4) * Pi() * Pi() * parts[0] * parts[1]);
  // The capacitor is the third part because OracleRanking appends the second side's value after R1
  // and R2.
  return Q(1) / (Ln2() * (parts[0] + Q(2) * parts[1]) * parts[2]);
}

// The texts of sqrt(q) from GMP's own root, bracketing it at 10^-100 of its size: the
// display and the deviation from F, or nothing when the two ends disagree.
std::pair<std::string, std::string> RootTexts(const Q& q, const Q& F) {
  const long k = 120;
  mpz_t scaled, root;
  mpz_inits(scaled, root, nullptr);
  // Scaling by 10^(2k) makes the integer root carry k decimal places: for q = 2 it is 1414...,
  // which is sqrt(2) x 10^120 rounded down.
  const Q big = q * Power(2 * k);
  // Truncation is a floor for positive q, and the root of the floored number has the same floor,
  // so root <= sqrt(q) x 10^k < root + 1. That makes low and high a true bracket.
  mpz_tdiv_q(scaled, mpq_numref(big.get()), mpq_denref(big.get()));
  mpz_sqrt(root, scaled);
  Q low, high;
  mpq_set_z(low.get(), root);
  mpz_add_ui(root, root, 1);
  mpq_set_z(high.get(), root);
  mpz_clears(scaled, root, nullptr);
  low = low * Power(-k);
  high = high * Power(-k);
  // If both ends give the same text, so does the root between them. A disagreement is recorded as
  // a test failure, and the low end's texts are returned either way.
  EXPECT_EQ(DisplayText(low, '.'), DisplayText(high, '.'));
  EXPECT_EQ(DeviationText(low, F, '.'), DeviationText(high, F, '.'));
  return {DisplayText(low, '.'), DeviationText(low, F, '.')};
}

TEST(DesignConstants, PiAndLn2AreMpfrsRoundedTo40Digits) {
  // The exact comparisons further down rest on this: both sides compute with pi and ln 2 rounded
  // to 40 digits, and one differing digit would make equal frequencies unequal.
  EXPECT_EQ(Cmp(ToQ(Pi40()), Pi()), 0);
  EXPECT_EQ(Cmp(ToQ(Ln2At40()), Ln2()), 0);
}

TEST(DesignRanking, MatchesTheBruteForceWithTextsAndBands) {
  const std::vector<Case> cases = {
      {Task::Rc, "1000", &kE24, 2, 6, &kE12, -10, -5, 10},
      {Task::Rc, "1591.5494", &kE12, 2, 5, &kE12, -9, -6, 12},  // near 1/(2 pi 100u)
      {Task::Rc, "50", &kE24, 2, 6, &kE6, -10, -5, 6, "1"},
      {Task::Rc, "20000", &kE24, 2, 6, &kE12, -10, -5, 8, "3", "1", true},
      {Task::Rc, "1000", &kE6, 3, 3, &kE6, -6, -6, 3},  // one pair
      {Task::Lc, "10700000", &kE12, -9, -2, &kE12, -12, -5, 10},
      {Task::Lc, "455000", &kE12, -6, -3, &kE24, -12, -7, 8, "2", "10"},
      {Task::Lc, "1000000", &kE6, -6, -3, &kE12, -12, -7, 5, "5", "2", true},
      {Task::Astable, "1000", &kE12, 3, 5, &kE12, -9, -6, 10, std::nullopt, std::nullopt, false,
       "50", "60"},
      {Task::Astable, "440", &kE24, 3, 5, &kE6, -9, -6, 5, "1", "1"},
      {Task::Astable, "1", &kE24, 3, 5, &kE12, -7, -4, 6, std::nullopt, std::nullopt, false, "60",
       "60"},  // only R2 = 2 R1: the window's ends belong to it
      {Task::Astable, "5000", &kE24, 3, 5, &kE12, -9, -6, 4, "4", "1", true, "55", "75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    const auto expected = OracleRanking(c);
    const DesignAnswerList answers = Program(c);
    ASSERT_EQ(answers.size(), expected.size());
    // Two empty lists would agree and skip the loop below, so each case here must produce answers.
    EXPECT_FALSE(answers.empty());
    const Q F = Text(c.frequency);
    for (std::size_t k = 0; k < answers.size(); ++k) {
      SCOPED_TRACE(k);
      const DesignRecord record = answers.Record(k);
      ExpectParts(record, expected[k]);
      const Q f = OracleFrequency(c.task, expected[k]);
      const std::string shown = FormatWithPrefixExact(record.frequency, '.');
      const std::string deviation = FormatDeviationExact(record.frequency, Exact(c.frequency), '.');
      if (c.task == Task::Lc) {
        // For lc, f holds the square of the frequency, and RootTexts takes the root before forming
        // the texts.
        const auto [text, dev] = RootTexts(f, F);
        EXPECT_EQ(shown, text);
        EXPECT_EQ(deviation, dev);
      } else {
        EXPECT_EQ(Cmp(ToQ(record.frequency), f), 0);
        EXPECT_EQ(shown, DisplayText(f, '.'));
        EXPECT_EQ(deviation, DeviationText(f, F, '.'));
      }
      if (c.task == Task::Astable) {
        const Q duty = (expected[k][0] + expected[k][1]) / (expected[k][0] + Q(2) * expected[k][1]);
        EXPECT_EQ(Cmp(ToQ(*record.duty), duty), 0);
      }
      // Stops the test on a mismatch, because the band is dereferenced below.
      ASSERT_EQ(record.band.has_value(), c.band.has_value());
      if (!c.band) continue;
      // f falls in every part: the lowest at the parts' highest.
      const Q p = Text(*c.band) / Q(100);
      std::vector<Q> high_parts = expected[k], low_parts = expected[k];
      for (Q& x : high_parts) x = x * (Q(1) + p);
      for (Q& x : low_parts) x = x * (Q(1) - p);
      // At 1% an rc frequency falls to f / 1.0201. For lc the same factor applies to f^2, so f
      // itself falls to f / 1.01.
      const Q lowest = OracleFrequency(c.task, high_parts);
      const Q highest = OracleFrequency(c.task, low_parts);
      if (c.task == Task::Lc) {
        EXPECT_EQ(FormatWithPrefixExact(record.band->lowest, '.'), RootTexts(lowest, F).first);
        EXPECT_EQ(FormatDeviationExact(record.band->highest, Exact(c.frequency), '.'),
                  RootTexts(highest, F).second);
      } else {
        EXPECT_EQ(Cmp(ToQ(record.band->lowest), lowest), 0);
        EXPECT_EQ(Cmp(ToQ(record.band->highest), highest), 0);
      }
    }
  }
}

// "1" and n zeros, or "0." and n - 1 zeros then "1": 10^n as the cases write it.
std::string PowerText(int n) {
  // PowerText(3) is 1000 and PowerText(-3) is 0.001; n = -1 needs no zeros after the point and
  // gives 0.1.
  return n >= 0 ? "1" + std::string(n, '0') : "0." + std::string(-n - 1, '0') + "1";
}

// A wanted frequency beyond every frequency the parts make, far above or far below, and one
// just far enough for the estimates to lose the keys' differences: the first answers and
// their order as the brute force gives them, tolerances and bands included.
TEST(DesignRanking, AFarWantedFrequencyRanksAsTheBruteForce) {
  // Tolerances against a tiny F have to be enormous. With F = 10^-4000, 3 x 10^4005 percent is 3 x
  // 10^4003 times F, or 3000 Hz, while 10^4005 percent allows 1000 Hz. The lowest frequency of
  // those parts, 10k with 10n, is about 1592 Hz, so the latter admits nothing.
  const std::vector<Case> cases = {
      {Task::Rc, PowerText(4000), &kE12, 2, 4, &kE6, -10, -8, 6},
      {Task::Rc, PowerText(-4000), &kE12, 2, 4, &kE6, -10, -8, 6},
      {Task::Rc, PowerText(4000), &kE6, 2, 4, &kE6, -10, -8, 4, "100"},  // all within
      // f - F <= 3k / F percent: three answers up to 3 kHz.
      {Task::Rc, PowerText(-4000), &kE6, 2, 4, &kE6, -10, -8, 10, "3" + std::string(4005, '0')},
      {Task::Rc, PowerText(-4000), &kE6, 2, 4, &kE6, -10, -8, 4, PowerText(4005)},  // none
      {Task::Lc, PowerText(4900), &kE6, -9, -6, &kE6, -12, -10, 6},
      {Task::Lc, PowerText(-4900), &kE6, -9, -6, &kE6, -12, -10, 6},
      {Task::Lc, PowerText(-4900), &kE6, -9, -6, &kE6, -12, -10, 30, "3" + std::string(4909, '0'),
       "5", true},
      {Task::Astable, PowerText(4000), &kE6, 3, 5, &kE6, -9, -7, 6},
      {Task::Astable, PowerText(-4000), &kE6, 3, 5, &kE6, -9, -7, 6},
      {Task::Astable, PowerText(20), &kE12, 3, 6, &kE12, -10, -4, 3},
      {Task::Astable, PowerText(20), &kE6, 3, 5, &kE6, -9, -7, 300, "99.9999999999999", "1", true},
      {Task::Astable, PowerText(4000), &kE6, 3, 5, &kE6, -9, -7, 4, "100", "1", true, "55", "75"},
  };
  for (const Case& c : cases) {
    // The frequency texts run to thousands of digits, so the trace shows the first 12 characters
    // and the length.
    SCOPED_TRACE(testing::PrintToString(static_cast<int>(c.task)) + " " +
                 c.frequency.substr(0, 12) + " " + std::to_string(c.frequency.size()));
    const auto expected = OracleRanking(c);
    const DesignAnswerList answers = Program(c);
    // An empty list is a valid result here, as one case admits no pair, so unlike the test above
    // nothing demands answers.
    ASSERT_EQ(answers.size(), expected.size());
    for (std::size_t k = 0; k < answers.size(); ++k) {
      SCOPED_TRACE(k);
      const DesignRecord record = answers.Record(k);
      ExpectParts(record, expected[k]);
    }
  }
}

TEST(DesignRanking, AStopGivesAnEmptyList) {
  std::stop_source stop;
  // Requested before the search starts, so the outcome doesn't depend on timing. The same
  // frequency and parts give answers in the first brute-force case, so the empty list comes from
  // the stop, and the stopped flag tells it from a search that found nothing.
  stop.request_stop();
  RcRequest request;
  request.frequency = ExactDecimal::FromInteger(1000);
  request.first = Source(kE24, 2, 6);
  request.second = Source(kE12, -10, -5);
  const DesignAnswerList answers = FindAnswers(request, stop.get_token());
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(answers.stopped);
}

TEST(ExactRoot, FloorsAndBracketsAgainstGmp) {
  for (const char* text : {"0", "1", "2", "99", "100", "12345678901234567890123456789",
                           "340282366920938463463374607431768211456"}) {
    ExactNatural n;
    for (const char* c = text; *c; ++c) n.MultiplyAdd(10, static_cast<std::uint64_t>(*c - '0'));
    mpz_t z;
    mpz_init_set_str(z, text, 10);
    // mpz_sqrt rounds down, the rule SquareRootFloor is held to: 99 gives 9 and 100 gives 10. The
    // last text is 2^128, whose root 2^64 no longer fits in 64 bits.
    mpz_sqrt(z, z);
    EXPECT_EQ(SquareRootFloor(n).ToDecimal(), exact_oracle::IntegerText(z)) << text;
    mpz_clear(z);
  }
  // A rational root is exact; 9/4 and 0.0144 are squares, 2 is not.
  EXPECT_EQ(Cmp(ToQ(SquareRootNear(exact_oracle::FromQ(Q(9) / Q(4)), -3)), Q(3) / Q(2)), 0);
  EXPECT_EQ(Cmp(ToQ(SquareRootNear(ExactRational(Exact("0.0144")), 0)), Text("0.12")), 0);
  const Q near = ToQ(SquareRootNear(ExactRational(ExactDecimal::FromInteger(2)), -30));
  // Each product is negative when sqrt(2) lies between near and its neighbour 10^-30 away on that
  // side, and positive otherwise. With comparisons of size 1, a root within one step gives 1 - 1 =
  // 0, and a miss on both sides gives 2, which fails.
  EXPECT_LT(Cmp(near * near, Q(2)) * Cmp((near + Power(-30)) * (near + Power(-30)), Q(2)) +
                Cmp(near * near, Q(2)) * Cmp((near - Power(-30)) * (near - Power(-30)), Q(2)),
            1);
  EXPECT_EQ(
      FormatWithPrefixExact(SquareRootNear(ExactRational(ExactDecimal::FromInteger(2)), -3), '.'),
      "1.41");
}

struct LedCase {
  std::string supply, forward, current;
  const std::vector<std::uint16_t>* series;
  std::vector<std::string> expected;  // the resistors, below then above
};

TEST(LedResistor, NearestBelowAndAboveWithCurrentPowerAndRating) {
  const std::vector<LedCase> cases = {
      {"12", "2.1", "0.015", &kE24, {"620", "680"}},  // 660
      {"5", "2", "0.007", &kE12, {"390", "470"}},     // 428.57...
      {"5", "3", "0.02", &kE24, {"100"}},             // an exact hit
      {"24", "2", "0.02", &kE6, {"1000", "1500"}},    // 1100, 0.48 W and 0.32 W
      {"3.3", "3.2", "0.1", &kE6, {"1"}},             // below every part: only the one above
      {"48", "0", "0.000001", &kE6, {"10000000"}},    // above every part of 1 to 10M
  };
  for (const LedCase& c : cases) {
    SCOPED_TRACE(c.supply + " " + c.forward + " " + c.current);
    LedRequest request;
    request.supply = Exact(c.supply);
    request.forward = Exact(c.forward);
    request.current = Exact(c.current);
    // The range runs from 1 to 10^7 ohms, so 48 V at 1 uA, which asks for 48M, has no part above
    // it and yields one record.
    request.resistors = Source(*c.series, 0, 7);
    const auto records = FindAnswers(request);
    ASSERT_EQ(records.size(), c.expected.size());
    const Q drop = Text(c.supply) - Text(c.forward);
    const Q computed = drop / Text(c.current);
    for (std::size_t k = 0; k < records.size(); ++k) {
      const Q r = Text(c.expected[k]);
      EXPECT_EQ(Cmp(ToQ(records[k].resistor), r), 0);
      EXPECT_EQ(Cmp(ToQ(records[k].computed), computed), 0);
      // The current and power belong to the chosen part, not to the current asked for: 9.9 V
      // across 620 ohms gives about 15.97 mA where 15 mA was wanted.
      EXPECT_EQ(Cmp(ToQ(records[k].current), drop / r), 0);
      const Q power = drop * drop / r;
      EXPECT_EQ(Cmp(ToQ(records[k].power), power), 0);
      std::optional<Q> rating;
      // The ratings must ascend, since the first one that holds the power is taken; one exactly
      // equal to it suffices. 9.9 V on 620 ohms makes about 0.158 W, past 1/8 and so rated 1/4.
      // Above 2 W no rating is expected.
      for (const Q& w : {Q(1) / Q(8), Q(1) / Q(4), Q(1) / Q(2), Q(1), Q(2)}) {
        if (Cmp(w, power) >= 0) {
          rating = w;
          break;
        }
      }
      ASSERT_EQ(records[k].rating.has_value(), rating.has_value());
      if (rating) {
        EXPECT_EQ(Cmp(ToQ(*records[k].rating), *rating), 0);
      }
    }
  }
}

}  // namespace
}  // namespace brelune
