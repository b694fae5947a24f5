#include "core/answers/pair_answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "core/circuits/operation.h"
#include "core/circuits/tolerance_band.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"
#include "tests/core/exact_oracle.h"

// The tolerance band and the ranked answers against GMP rationals: every pair worked out
// plainly on mpq_t, ranked by a stable sort, grouped by hand.
namespace brelune {
namespace {

using exact_oracle::Cmp;
using exact_oracle::Q;
using exact_oracle::ToQ;

// The formulas again, on rationals, apart from the table.
std::optional<Q> Combine(Operation operation, const Q& a, const Q& b) {
  const Q zero;
  switch (operation) {
    case Operation::Product:
      return a * b;
    case Operation::ProductOverSum:
      if (Cmp(a + b, zero) == 0) return std::nullopt;
      return a * b / (a + b);
    case Operation::Sum:
      return a + b;
    case Operation::Ratio:
      if (Cmp(a + b, zero) == 0) return std::nullopt;
      return b / (a + b);
    case Operation::Gain:
      if (Cmp(b, zero) == 0) return std::nullopt;
      return Q(1) + a / b;
  }
  return std::nullopt;
}

Q Share(const Q& percent, int direction) {
  return direction < 0 ? Q(1) - percent / Q(100) : Q(1) + percent / Q(100);
}

// Every corner of the two parts, the least and the greatest value among them.
std::optional<std::pair<Q, Q>> OracleBand(Operation operation, const Q& a, const Q& b, const Q& ta,
                                          const Q& tb) {
  std::optional<std::pair<Q, Q>> band;
  for (const int da : {-1, +1}) {
    for (const int db : {-1, +1}) {
      const auto v = Combine(operation, a * Share(ta, da), b * Share(tb, db));
      if (!v) return std::nullopt;
      if (!band) band = std::pair{*v, *v};
      if (Cmp(*v, band->first) < 0) band->first = *v;
      if (Cmp(*v, band->second) > 0) band->second = *v;
    }
  }
  return band;
}

ExactDecimal Dec(std::int64_t digits, std::int64_t exponent) {
  return ScaledByPowerOfTen(ExactDecimal::FromInteger(digits), exponent);
}

TEST(ToleranceBand, CornersAreTheExtremesOfEveryCorner) {
  std::mt19937_64 rng(18);
  std::uniform_int_distribution<std::int64_t> digits(0, 9999), exponent(-4, 4), percent(0, 999);
  for (const OperationRow* row : kOperations) {
    for (int trial = 0; trial < 400; ++trial) {
      const ExactDecimal a = Dec(digits(rng), exponent(rng)), b = Dec(digits(rng), exponent(rng));
      const ExactDecimal ta = Dec(percent(rng), -1), tb = Dec(percent(rng), -1);
      SCOPED_TRACE(std::string(row->word) + " " + WriteExactValue(a) + " " + WriteExactValue(b) +
                   " " + WriteExactValue(ta) + "% " + WriteExactValue(tb) + "%");
      const auto band = PairBand(*row, a, b, ta, tb);
      const auto oracle = OracleBand(row->operation, ToQ(a), ToQ(b), ToQ(ta), ToQ(tb));
      ASSERT_EQ(band.has_value(), oracle.has_value());
      if (!band) continue;
      EXPECT_EQ(Cmp(ToQ(band->lowest), oracle->first), 0);
      EXPECT_EQ(Cmp(ToQ(band->highest), oracle->second), 0);
    }
  }
}

TEST(ToleranceBand, AScaleUnderItsOwnToleranceAndTheFartherEnd) {
  // 0.8 V within 1 % times the gain band of 7.5k / 2.4k at 1 %.
  const auto gain = PairBand(kGainRow, Dec(75, 2), Dec(24, 2), Dec(1, 0), Dec(1, 0));
  ASSERT_TRUE(gain);
  const ToleranceBand band = ScaledBand(*gain, Dec(8, -1), Dec(1, 0));
  // 0.792 x (1 + 7425/2424) and 0.808 x (1 + 7575/2376), worked by hand.
  EXPECT_EQ(Cmp(ToQ(band.lowest), Q(792) / Q(1000) * (Q(1) + Q(7425) / Q(2424))), 0);
  EXPECT_EQ(Cmp(ToQ(band.highest), Q(808) / Q(1000) * (Q(1) + Q(7575) / Q(2376))), 0);
  const Q below = (ToQ(band.lowest) - Q(33) / Q(10)).Abs();
  const Q above = (ToQ(band.highest) - Q(33) / Q(10)).Abs();
  EXPECT_EQ(Cmp(ToQ(WorstDistance(band, Dec(33, -1))), Cmp(below, above) > 0 ? below : above), 0);
}

// Three parts: R1 in series with R2 parallel to R3, rising in each; every corner tried.
TEST(ToleranceBand, CornersOfANetworkOfThreeParts) {
  std::mt19937_64 rng(3);
  std::uniform_int_distribution<std::int64_t> digits(1, 999), percent(0, 200);
  const Trend trends[] = {Trend::Rising, Trend::Rising, Trend::Rising};
  const auto network = [](std::span<const ExactRational> p) -> std::optional<ExactRational> {
    const std::optional<ExactRational> lower = ParallelValue(p.subspan(1));
    if (!lower) return std::nullopt;
    return p[0] + *lower;
  };
  for (int trial = 0; trial < 200; ++trial) {
    const ExactRational parts[] = {Dec(digits(rng), 1), Dec(digits(rng), 2), Dec(digits(rng), 0)};
    const ExactDecimal percents[] = {Dec(percent(rng), -1), Dec(percent(rng), -1),
                                     Dec(percent(rng), -1)};
    const auto band = CornerBand(parts, percents, trends, network);
    ASSERT_TRUE(band);
    std::optional<Q> low, high;
    for (int corner = 0; corner < 8; ++corner) {
      Q p[3];
      for (int n = 0; n < 3; ++n)
        p[n] = ToQ(parts[n]) * Share(ToQ(percents[n]), (corner >> n) & 1 ? 1 : -1);
      const Q v = p[0] + p[1] * p[2] / (p[1] + p[2]);
      if (!low || Cmp(v, *low) < 0) low = v;
      if (!high || Cmp(v, *high) > 0) high = v;
    }
    EXPECT_EQ(Cmp(ToQ(band->lowest), *low), 0);
    EXPECT_EQ(Cmp(ToQ(band->highest), *high), 0);
  }
}

// Sides of a few series values under a few powers of ten, ascending.
PartList RandomSide(std::mt19937_64& rng) {
  static const std::uint16_t kValues[] = {0, 100, 120, 150, 220, 240, 330, 470, 910, 1000};
  SeriesTable table;
  std::uniform_int_distribution<int> pick(0, 9), count(1, 6);
  for (int n = count(rng); n > 0; --n) table.values[table.count++] = kValues[pick(rng)];
  std::uniform_int_distribution<std::int64_t> low(-1, 3), width(0, 3);
  const std::int64_t from = low(rng);
  return SeriesPartsBetween(table, {Dec(1, from), Dec(999, from + width(rng))},
                            SeriesReach::FromSmallestPrefix);
}

struct Plain {
  std::size_t i, j;
  Q value, key;
  std::optional<std::pair<Q, Q>> band;
};

// The answers as plainly as they read: every pair, filtered, stable-sorted by exact key in
// loop order, grouped, each group shown by its member nearest the middle.
// `single`: the values held once, ascending.
std::vector<Plain> PlainAnswers(const PartList& a, const PartList& b, const PairPolicy& r,
                                const std::vector<ExactDecimal>& single) {
  const Q scale = ToQ(r.scale), wanted = ToQ(r.wanted);
  std::vector<Plain> all;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      const Q x = ToQ(a.values[i]), y = ToQ(b.values[j]);
      const auto f = Combine(r.row->operation, x, y);
      if (!f) continue;
      // One part of that value only: the pair of it with itself is out.
      if (Cmp(x, y) == 0 && std::any_of(single.begin(), single.end(), [&](const ExactDecimal& v) {
            return Cmp(ToQ(v), x) == 0;
          })) {
        continue;
      }
      const Q value = scale * *f;
      const auto within = [&](const Q& v) {
        return Cmp((v - wanted).Abs(), ToQ(*r.tolerance) / Q(100) * wanted.Abs()) <= 0;
      };
      if (r.tolerance && !within(value)) continue;
      if (r.total && (Cmp(x + y, ToQ(r.total->low)) < 0 || Cmp(x + y, ToQ(r.total->high)) > 0))
        continue;
      Plain p{i, j, value, (value - wanted).Abs(), std::nullopt};
      if (r.band) {
        auto band = OracleBand(r.row->operation, x, y, ToQ(r.band->a), ToQ(r.band->b));
        if (!band) continue;
        band->first = band->first * scale * Share(ToQ(r.band->source), -1);
        band->second = band->second * scale * Share(ToQ(r.band->source), +1);
        p.band = band;
        if (r.guaranteed) {
          if (!within(band->first) || !within(band->second)) continue;
          const Q lo = (band->first - wanted).Abs(), hi = (band->second - wanted).Abs();
          p.key = Cmp(lo, hi) > 0 ? lo : hi;
        }
      }
      all.push_back(p);
    }
  }
  std::stable_sort(all.begin(), all.end(), [&](const Plain& x, const Plain& y) {
    const int c = Cmp(x.key, y.key);
    if (c != 0) return c < 0;
    // A pair of one value (A = B) first, then loop order.
    const bool one_x = Cmp(ToQ(a.values[x.i]), ToQ(b.values[x.j])) == 0;
    const bool one_y = Cmp(ToQ(a.values[y.i]), ToQ(b.values[y.j])) == 0;
    if (one_x != one_y) return one_x;
    return std::tie(a.loop[x.i], b.loop[x.j]) < std::tie(a.loop[y.i], b.loop[y.j]);
  });
  // Decade families: A'/A = B'/B = 10^k.
  const auto same_group = [&](const Plain& x, const Plain& y) {
    const Q ka = ToQ(a.values[y.i]) / ToQ(a.values[x.i]);
    const Q kb = ToQ(b.values[y.j]) / ToQ(b.values[x.j]);
    if (Cmp(ka, kb) != 0) return false;
    for (long e = -30; e <= 30; ++e) {
      if (Cmp(ka, exact_oracle::Power(e)) == 0) return true;
    }
    return false;
  };
  const Q middle2 = ToQ(r.middle_of.low) * ToQ(r.middle_of.high);
  const auto far = [&](const Plain& p) {
    const Q s = ToQ(a.values[p.i]) + ToQ(b.values[p.j]);
    const Q s2 = s * s;
    return Cmp(s2, middle2) < 0 ? middle2 / s2 : s2 / middle2;
  };
  std::vector<std::vector<Plain>> groups;
  for (const Plain& p : all) {
    if (r.grouping == Grouping::EveryPair) {  // each pair its own answer
      if (groups.size() < r.count) groups.push_back({p});
      continue;
    }
    bool placed = false;
    for (auto& g : groups) {
      // The same two values, in either order for a symmetric row.
      const Q gx = ToQ(a.values[g[0].i]), gy = ToQ(b.values[g[0].j]);
      const Q px = ToQ(a.values[p.i]), py = ToQ(b.values[p.j]);
      const bool same = (Cmp(gx, px) == 0 && Cmp(gy, py) == 0) ||
                        (r.row->symmetric && Cmp(gx, py) == 0 && Cmp(gy, px) == 0);
      if (r.grouping != Grouping::EveryPair && same) {
        g.push_back(p);
        placed = true;
        break;
      }
      if (r.grouping == Grouping::Decades && a.values[g[0].i].Sign() > 0 &&
          b.values[g[0].j].Sign() > 0 && same_group(g[0], p)) {
        g.push_back(p);
        placed = true;
        break;
      }
    }
    if (!placed && groups.size() < r.count) groups.push_back({p});
  }
  std::vector<Plain> answers;
  for (const auto& g : groups) {
    const Plain* shown = &g[0];
    for (const Plain& p : g) {
      if (Cmp(far(p), far(*shown)) < 0) shown = &p;
    }
    answers.push_back(*shown);
  }
  return answers;
}

TEST(PairAnswers, AgreeWithRationalsOnRandomRequests) {
  std::mt19937_64 rng(1815);
  std::mt19937_64 single_rng(19);  // its own draws: the other requests stay as they were
  std::uniform_int_distribution<int> coin(0, 1), op(0, 6), count(1, 6), tol(0, 30), pct(0, 10);
  int found = 0, guaranteed_found = 0, grouped = 0, single_met = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    PartList a = RandomSide(rng), b = RandomSide(rng);
    std::vector<ExactDecimal> single;
    PairPolicy r;
    r.row = kOperations[static_cast<std::size_t>(std::min(op(rng), 4))];
    r.scale = coin(rng) ? Dec(12, 0) : Dec(8, -1);
    // A wanted value some pair reaches, or a little off it.
    if (a.size() > 0 && b.size() > 0) {
      std::uniform_int_distribution<std::size_t> pa(0, a.size() - 1), pb(0, b.size() - 1);
      const auto v = r.row->exact(a.values[pa(rng)], b.values[pb(rng)]);
      r.wanted = Dec(33, -1);
      if (v) {
        const std::string text = WriteExactValue(r.scale * *v);
        if (const auto d = ReadExactNumber(text, '.'); d && coin(rng)) r.wanted = Normalized(*d);
      }
    }
    if (coin(rng)) r.tolerance = Dec(tol(rng), 0);
    // A total whose bounds are often sums of two values the sides hold: edges met exactly.
    if (coin(rng) && a.size() > 0 && b.size() > 0) {
      std::uniform_int_distribution<std::size_t> pa(0, a.size() - 1), pb(0, b.size() - 1);
      ExactDecimal low = a.values[pa(rng)] + b.values[pb(rng)];
      ExactDecimal high = a.values[pa(rng)] + b.values[pb(rng)];
      if (high < low) std::swap(low, high);
      r.total = coin(rng) ? ValueRange{low, high} : ValueRange{Dec(1, 1), Dec(5, 3)};
    }
    if (coin(rng))
      r.band = BandTolerances{Dec(pct(rng), 0), Dec(pct(rng), -1), Dec(pct(rng) / 5, 0)};
    r.guaranteed = r.band && r.tolerance && coin(rng);
    // Families by decades only where a common power of ten leaves the value as it is.
    const bool scale_free = !r.row->symmetric;
    r.grouping = scale_free && coin(rng) ? Grouping::Decades
                 : coin(rng)             ? Grouping::Distinct
                                         : Grouping::EveryPair;
    r.middle_of = ValueRange{Dec(1, 0), Dec(1, 5)};
    r.count = static_cast<std::size_t>(count(rng));
    // In half the requests, some of A's values with a single part (ascending).
    if (coin(single_rng)) {
      for (const ExactDecimal& v : a.values) {
        if (coin(single_rng)) single.push_back(v);
      }
      // Often wanting what such a value gives with itself, where the leaving out tells.
      for (const ExactDecimal& v : single) {
        const auto with_itself = r.row->exact(v, v);
        if (!with_itself || !std::binary_search(b.values.begin(), b.values.end(), v) ||
            !coin(single_rng)) {
          continue;
        }
        if (const auto d = ReadExactNumber(WriteExactValue(r.scale * *with_itself), '.')) {
          r.wanted = Normalized(*d);
        }
        break;
      }
    }
    const std::string what = "trial " + std::to_string(trial) + " " + std::string(r.row->word) +
                             " wanted " + WriteExactValue(r.wanted);

    const PartList every_a = a, every_b = b;
    for (PartList* side : {&a, &b}) {
      for (std::size_t k = 0; k < side->size(); ++k) {
        if (std::binary_search(single.begin(), single.end(), side->values[k])) side->held[k] = 1;
      }
    }
    const std::vector<PairAnswer> actual = RankPairs(a, b, r);
    const std::vector<Plain> expected = PlainAnswers(a, b, r, single);
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t n = 0; n < expected.size(); ++n) {
      ASSERT_EQ(actual[n].a, expected[n].i) << what << " #" << n;
      ASSERT_EQ(actual[n].b, expected[n].j) << what << " #" << n;
      EXPECT_EQ(Cmp(ToQ(actual[n].value), expected[n].value), 0) << what;
      ASSERT_EQ(actual[n].band.has_value(), expected[n].band.has_value()) << what;
      if (actual[n].band) {
        EXPECT_EQ(Cmp(ToQ(actual[n].band->lowest), expected[n].band->first), 0) << what;
        EXPECT_EQ(Cmp(ToQ(actual[n].band->highest), expected[n].band->second), 0) << what;
      }
    }
    found += !expected.empty();
    guaranteed_found += r.guaranteed && !expected.empty();
    grouped += r.grouping == Grouping::Decades && expected.size() > 1;
    // A single value whose pair with itself is among what the request would otherwise give.
    if (!single.empty()) {
      for (const PairAnswer& answer : RankPairs(every_a, every_b, r)) {
        const bool twice = a.values[answer.a] == b.values[answer.b] &&
                           std::binary_search(single.begin(), single.end(), a.values[answer.a]);
        single_met += twice;
      }
    }
  }
  // The generator must reach the interesting cases, or the comparison proves little.
  EXPECT_GT(found, 600);
  EXPECT_GT(guaranteed_found, 40);
  EXPECT_GT(grouped, 100);
  EXPECT_GT(single_met, 50);
}

// Ratios and gains a hair from 1 (parts from 1p to 4.7M: A / (A + B) down to 1e-18), where
// the combination's own estimate cannot tell them apart: the first ten and the first 300
// answers (40 decade families) of 1444 pairs in the exact order, wanted far beyond 1, at 1 and
// within 1e-20 of it, on either side.
TEST(PairAnswers, RatiosAndGainsNearOneInTheirExactOrder) {
  SeriesTable table;
  for (const std::uint16_t v : {100, 470}) table.values[table.count++] = v;
  const PartList series =
      SeriesPartsBetween(table, {Dec(1, -12), Dec(47, 5)}, SeriesReach::FromSmallestPrefix);
  // And values a part in 1e17 apart, whose ratios a part in 1e17 apart only exact values
  // order.
  const PartList close =
      PartsInLoopOrder({Dec(1, 0), Dec(2, 0), Dec(1, 17), Dec(1, 17) + Dec(1, 0),
                        Dec(1, 17) + Dec(2, 0), Dec(3, 17), Dec(3, 17) + Dec(1, 0)});
  struct Case {
    const OperationRow* row;
    ExactDecimal wanted;
  } cases[] = {
      {&kRatioRow, Dec(1, 4)},
      {&kRatioRow, Dec(1, 0)},
      {&kRatioRow, ExactDecimal::FromInteger(1) - Dec(1, -20)},
      {&kRatioRow, Dec(9, -1)},
      {&kGainRow, Dec(1, 0)},
      {&kGainRow, ExactDecimal::FromInteger(1) + Dec(1, -20)},
      {&kGainRow, Dec(5, -1)},
      {&kGainRow, Dec(1, 4)},
  };
  for (const PartList* sides : {&series, &close}) {
    const PartList& side = *sides;
    for (const Case& c : cases) {
      for (const Grouping grouping : {Grouping::EveryPair, Grouping::Decades}) {
        // Fewer decade families: the plain grouping tries every power of ten on each.
        for (const std::size_t count :
             {std::size_t{10},
              grouping == Grouping::Decades ? std::size_t{40} : std::size_t{300}}) {
          PairPolicy r;
          r.row = c.row;
          r.wanted = c.wanted;
          r.grouping = grouping;
          r.middle_of = ValueRange{Dec(1, -12), Dec(1, 7)};
          r.count = count;
          const std::string what = std::string(c.row->word) + " wanted " +
                                   WriteExactValue(c.wanted) + " count " + std::to_string(count);
          const std::vector<PairAnswer> actual = RankPairs(side, side, r);
          const std::vector<Plain> expected = PlainAnswers(side, side, r, {});
          ASSERT_EQ(actual.size(), expected.size()) << what;
          for (std::size_t n = 0; n < expected.size(); ++n) {
            ASSERT_EQ(actual[n].a, expected[n].i) << what << " #" << n;
            ASSERT_EQ(actual[n].b, expected[n].j) << what << " #" << n;
          }
        }
      }
    }
  }
}

// Thousands of answers, as many as the keeper gathers before it selects the best (beyond
// the few it keeps in a heap): the first 6000 of 14400 pairs in the exact order.
TEST(PairAnswers, ThousandsOfAnswersInTheExactOrder) {
  SeriesTable e12;
  for (const std::uint16_t v : {100, 120, 150, 180, 220, 270, 330, 390, 470, 560, 680, 820}) {
    e12.values[e12.count++] = v;
  }
  const PartList side =
      SeriesPartsBetween(e12, {Dec(1, -3), Dec(82, 5)}, SeriesReach::FromSmallestPrefix);
  ASSERT_EQ(side.size(), 120u);
  struct Case {
    const OperationRow* row;
    ExactDecimal wanted;
  } cases[] = {
      {&kProductOverSumRow, Dec(1, 3)},
      {&kRatioRow, Dec(1, 4)},
      {&kRatioRow, Dec(3, -1)},
      {&kGainRow, Dec(11, 0)},
  };
  for (const Case& c : cases) {
    PairPolicy r;
    r.row = c.row;
    r.wanted = c.wanted;
    r.count = 6000;
    r.middle_of = ValueRange{Dec(1, 0), Dec(1, 7)};  // the plain way reads it
    const std::string what = std::string(c.row->word) + " wanted " + WriteExactValue(c.wanted);
    const std::vector<PairAnswer> actual = RankPairs(side, side, r);
    const std::vector<Plain> expected = PlainAnswers(side, side, r, {});
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t n = 0; n < expected.size(); ++n) {
      ASSERT_EQ(actual[n].a, expected[n].i) << what << " #" << n;
      ASSERT_EQ(actual[n].b, expected[n].j) << what << " #" << n;
    }
  }
}

// Answers a user can check by hand.
TEST(PairAnswers, WorkedExamples) {
  SeriesTable e24;
  for (const std::uint16_t v : {100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
                                330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910}) {
    e24.values[e24.count++] = v;
  }
  const PartList side =
      SeriesPartsBetween(e24, {Dec(1, 0), Dec(1, 7)}, SeriesReach::FromSmallestPrefix);
  struct Case {
    const OperationRow* row;
    ExactDecimal scale, wanted;
    const char *r1, *r2, *deviation;
  } cases[] = {
      // 12 V x 910 / (2400 + 910) = 3.2991 V, the nearest E24 divider to 3.3 V.
      {&kRatioRow, Dec(12, 0), Dec(33, -1), "2400", "910", "-0.03"},
      // 0.8 V x (1 + 7500 / 2400) = 3.3 V exactly.
      {&kGainRow, Dec(8, -1), Dec(33, -1), "7500", "2400", "0.00"},
      // 1 + 10k / 1k = 11: the first exact hit in loop order.
      {&kGainRow, Dec(1, 0), Dec(11, 0), "10000", "1000", "0.00"},
  };
  for (const Case& c : cases) {
    PairPolicy r;
    r.row = c.row;
    r.scale = c.scale;
    r.wanted = c.wanted;
    r.grouping = Grouping::Decades;
    r.middle_of = ValueRange{Dec(2, 0), Dec(2, 7)};
    r.count = 1;
    const auto answers = RankPairs(side, side, r);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(WriteExactValue(side.values[answers[0].a]), c.r1);
    EXPECT_EQ(WriteExactValue(side.values[answers[0].b]), c.r2);
    EXPECT_EQ(FormatDeviationExact(answers[0].value, c.wanted, '.'), c.deviation);
  }
}

}  // namespace
}  // namespace brelune
