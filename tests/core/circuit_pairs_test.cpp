/*
 * Checks the ranking of resistor pairs, and the answer records built on it, against a slow
 * reference that tries every pair. Each randomized trial draws two part lists and fills a
 * CircuitPolicy, then gives both to RankCircuitPairs and PlainAnswers, whose index pairs must
 * agree in number and order. Oracle supplies the reference's outputs, currents and bands; it
 * copies the source, load and adjust current out of the policy's form, so it has to be built once
 * that form is complete. The request test goes through FindAnswers instead and mirrors each
 * request in a policy of its own. A last test compares outputs, currents and powers with fixed
 * texts.
 */
#include "core/answers/circuit_pairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/circuits/circuit_form.h"
#include "core/requests/requests.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"
#include "tests/core/exact_oracle.h"

// Loaded dividers, both regulator forms and the current filters against GMP rationals: every
// pair worked out plainly on mpq_t, its band over all eight corners of R1, R2 and the
// source, ranked by a stable sort, grouped by hand.
namespace brelune {
namespace {

using exact_oracle::Cmp;
using exact_oracle::Q;
using exact_oracle::ToQ;

// Gives digits * 10^exponent exactly, so Dec(125, -2) is 1.25.
ExactDecimal Dec(std::int64_t digits, std::int64_t exponent) {
  return ScaledByPowerOfTen(ExactDecimal::FromInteger(digits), exponent);
}

Q Share(const Q& percent, int direction) {
  return direction < 0 ? Q(1) - percent / Q(100) : Q(1) + percent / Q(100);
}

// The formulas again, as the circuits are drawn.
struct Oracle {
  // The source is the input voltage for Divider and the reference voltage for the other two kinds.
  // The load sits in parallel with R2 and matters to Divider alone; adjust is a current that adds
  // adjust * r2 to the output of Adjust alone.
  CircuitKind kind;
  Q source;
  std::optional<Q> load;
  Q adjust;

  // Returns nothing where the formula would divide by zero: both resistances zero for Divider, r2
  // for Feedback, r1 for Adjust.
  std::optional<Q> Output(const Q& s, const Q& r1, const Q& r2) const {
    switch (kind) {
      case CircuitKind::Divider: {
        Q lower = r2;
        // The loads used in these tests are positive, so this sum is not zero even when r2 is.
        // With 12 V, r1 = r2 = 1k and a 1k load, lower is 500 and the output 12 * 500 / 1500 = 4
        // V.
        if (load) lower = r2 * *load / (r2 + *load);
        if ((r1 + lower).Sign() == 0) return std::nullopt;
        return s * lower / (r1 + lower);
      }
      case CircuitKind::Feedback:
        if (r2.Sign() == 0) return std::nullopt;
        return s * (Q(1) + r1 / r2);
      case CircuitKind::Adjust:
        if (r1.Sign() == 0) return std::nullopt;
        return s * (Q(1) + r2 / r1) + adjust * r2;
    }
    return std::nullopt;
  }
  // Input current, or the current through the resistor the reference sits across.
  Q Current(const Q& r1, const Q& r2) const {
    // Divides without checking, by the same sums and resistors that Output tests for zero. Call it
    // only for a pair that Output accepted, as PlainAnswers does.
    switch (kind) {
      case CircuitKind::Divider: {
        Q lower = r2;
        if (load) lower = r2 * *load / (r2 + *load);
        return source / (r1 + lower);
      }
      case CircuitKind::Feedback:
        return source / r2;
      case CircuitKind::Adjust:
        return source / r1;
    }
    return Q();
  }
  // The band over every corner: no trend assumed.
  std::optional<std::pair<Q, Q>> Band(const Q& r1, const Q& r2, const BandTolerances& t) const {
    // Each bit of the corner number picks one edge: bit 0 the source, bit 1 r1, bit 2 r2. Corner 5
    // is therefore source high, r1 low, r2 high. The load and the adjust current stay at their
    // nominal values. One corner without an output leaves the whole band undefined.
    std::optional<std::pair<Q, Q>> band;
    for (int corner = 0; corner < 8; ++corner) {
      const auto v = Output(source * Share(ToQ(t.source), corner & 1 ? 1 : -1),
                            r1 * Share(ToQ(t.a), corner & 2 ? 1 : -1),
                            r2 * Share(ToQ(t.b), corner & 4 ? 1 : -1));
      if (!v) return std::nullopt;
      // The first corner seeds both ends, so no artificial starting limits are needed.
      if (!band) band = std::pair{*v, *v};
      if (Cmp(*v, band->first) < 0) band->first = *v;
      if (Cmp(*v, band->second) > 0) band->second = *v;
    }
    return band;
  }
};

// Draws one side's parts from one to six table values, which may repeat and come in no order, so
// ties and unsorted tables get exercised. The asked range runs from 10^from to 999 * 10^(from +
// width): at the extremes it starts at 0.1 or ends at 999000000. Callers check for an empty list
// before they pick from it.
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

// One accepted pair: i and j index the values of the two part lists, value is the nominal output
// and key the distance that ranks it, smaller being better.
struct Plain {
  std::size_t i, j;
  Q value, key;
};

// Filters all pairs, sorts the survivors, gathers them into at most p.count groups and shows one
// pair of each. Indices refer to a and b as given, which lets the tests compare them directly with
// RankCircuitPairs.
std::vector<Plain> PlainAnswers(const PartList& a, const PartList& b, const CircuitPolicy& p,
                                const Oracle& o) {
  const Q wanted = ToQ(p.wanted);
  // The tolerance is a percentage of |wanted| and its edge counts as inside. It is dereferenced
  // here, so this may run only when p.tolerance is set; a guaranteed policy must therefore carry
  // one too.
  const auto within = [&](const Q& v) {
    return Cmp((v - wanted).Abs(), ToQ(*p.tolerance) / Q(100) * wanted.Abs()) <= 0;
  };
  std::vector<Plain> all;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      const Q x = ToQ(a.values[i]), y = ToQ(b.values[j]);
      const auto v = o.Output(o.source, x, y);
      // This test comes before the current limits and the band because both rely on the divisors
      // being nonzero.
      if (!v) continue;
      if (p.tolerance && !within(*v)) continue;
      // Both ends of the total and both current limits are inclusive; the random tests often place
      // them exactly on a pair's own value.
      if (p.total && (Cmp(x + y, ToQ(p.total->low)) < 0 || Cmp(x + y, ToQ(p.total->high)) > 0))
        continue;
      if (p.min_current && Cmp(o.Current(x, y), ToQ(*p.min_current)) < 0) continue;
      if (p.max_current && Cmp(o.Current(x, y), ToQ(*p.max_current)) > 0) continue;
      Plain plain{i, j, *v, (*v - wanted).Abs()};
      // A guaranteed pair must keep both band ends within tolerance, and it ranks by the farther
      // one: for a wanted 5 and a band of 4.8 to 5.1 the key is 0.2. The band is dereferenced
      // unchecked, which holds because the tolerances used here are far below 100%, so no corner
      // turns a nonzero resistor into zero.
      if (p.guaranteed) {
        const auto band = o.Band(x, y, *p.band);
        if (!within(band->first) || !within(band->second)) continue;
        const Q lo = (band->first - wanted).Abs(), hi = (band->second - wanted).Abs();
        plain.key = Cmp(lo, hi) > 0 ? lo : hi;
      }
      all.push_back(plain);
    }
  }
  // Equal keys are ordered by the loop entries of a, then of b. Pairs equal in those as well keep
  // the order in which the two loops above produced them, which is why the sort has to be stable.
  std::stable_sort(all.begin(), all.end(), [&](const Plain& x, const Plain& y) {
    const int c = Cmp(x.key, y.key);
    if (c != 0) return c < 0;
    return std::tie(a.loop[x.i], b.loop[x.j]) < std::tie(a.loop[y.i], b.loop[y.j]);
  });
  // Decade families: R1'/R1 = R2'/R2 = 10^k.
  const auto same_family = [&](const Plain& x, const Plain& y) {
    // A zero cannot be scaled by a ratio and would be a divisor below, so such a pair belongs only
    // with pairs of the very same values.
    if (a.values[x.i].Sign() == 0 || b.values[x.j].Sign() == 0) {
      return a.values[x.i] == a.values[y.i] && b.values[x.j] == b.values[y.j];
    }
    // Both resistors must move by the same factor: 1k with 2.2k and 10k with 22k both give 10, so
    // they are one family.
    const Q ka = ToQ(a.values[y.i]) / ToQ(a.values[x.i]);
    const Q kb = ToQ(b.values[y.j]) / ToQ(b.values[x.j]);
    if (Cmp(ka, kb) != 0) return false;
    // The ranges these tests ask for span less than ten decades, so twelve either way covers each
    // possible step.
    for (long e = -12; e <= 12; ++e) {
      if (Cmp(ka, exact_oracle::Power(e)) == 0) return true;
    }
    return false;
  };
  // The product of the range's ends is the square of its geometric middle. Comparing squares
  // avoids a square root, which would leave the rationals. For 1 to 100000 it is 100000, so sums
  // of 100 and 1000 are equally far, both at 10. The sum cannot be zero, because no circuit gives
  // an output for two zero resistors.
  const Q middle2 = ToQ(p.middle_of.low) * ToQ(p.middle_of.high);
  const auto far = [&](const Plain& x) {
    const Q s = ToQ(a.values[x.i]) + ToQ(b.values[x.j]);
    const Q s2 = s * s;
    return Cmp(s2, middle2) < 0 ? middle2 / s2 : s2 / middle2;
  };
  // Pairs arrive best first, so g[0] is a group's best member and the groups stand in rank order.
  // Without decades every pair starts a group of its own.
  std::vector<std::vector<Plain>> groups;
  for (const Plain& x : all) {
    bool placed = false;
    for (auto& g : groups) {
      if (p.decades && same_family(g[0], x)) {
        g.push_back(x);
        placed = true;
        break;
      }
    }
    // Once p.count groups exist, new families are dropped, but the loop goes on: a later pair may
    // still join an existing group and be the one it shows.
    if (!placed && groups.size() < p.count) groups.push_back({x});
  }
  std::vector<Plain> answers;
  // Each group shows the member whose sum lies nearest the middle, yet keeps the rank of its best
  // member. The strict comparison leaves a tie with the better ranked pair.
  for (const auto& g : groups) {
    const Plain* shown = &g[0];
    for (const Plain& x : g) {
      if (Cmp(far(x), far(*shown)) < 0) shown = &x;
    }
    answers.push_back(*shown);
  }
  return answers;
}

TEST(CircuitPairs, AgreeWithRationalsOnRandomRequests) {
  // The fixed seed makes a trial number in a failure message enough to find the same request
  // again.
  std::mt19937_64 rng(2024);
  std::uniform_int_distribution<int> coin(0, 1), kind(0, 2), count(1, 6), tol(0, 30), pct(0, 10);
  int found = 0, loaded = 0, adjusted = 0, filtered = 0, grouped = 0, guaranteed = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    const PartList a = RandomSide(rng), b = RandomSide(rng);
    CircuitPolicy p;
    p.form.kind = static_cast<CircuitKind>(kind(rng));
    p.form.source = coin(rng) ? Dec(12, 0) : Dec(125, -2);
    if (p.form.kind == CircuitKind::Divider && coin(rng)) p.form.load = Dec(1 + tol(rng), 2);
    if (p.form.kind == CircuitKind::Adjust && coin(rng)) p.form.adjust_current = Dec(5, -5);
    const Oracle o{p.form.kind, ToQ(p.form.source),
                   p.form.load ? std::optional<Q>(ToQ(*p.form.load)) : std::nullopt,
                   ToQ(p.form.adjust_current)};
    // A wanted output some pair gives, or a plain one.
    p.wanted = Dec(33, -1);
    if (!a.empty() && !b.empty() && coin(rng)) {
      std::uniform_int_distribution<std::size_t> pa(0, a.size() - 1), pb(0, b.size() - 1);
      // An output that reads back as a positive decimal becomes the wanted value, so at least that
      // pair hits it exactly. Otherwise 3.3 stays.
      if (const auto v = CircuitOutput(p.form, a.values[pa(rng)], b.values[pb(rng)])) {
        if (const auto d = ReadExactNumber(WriteExactValue(*v), '.'); d && d->Sign() > 0)
          p.wanted = Normalized(*d);
      }
    }
    // Zero can be drawn, and then only exact hits pass.
    if (coin(rng)) p.tolerance = Dec(tol(rng), 0);
    if (coin(rng) && !a.empty() && !b.empty()) {
      std::uniform_int_distribution<std::size_t> pa(0, a.size() - 1), pb(0, b.size() - 1);
      // Both ends are sums of real pairs, so the inclusive edges are met exactly. The two draws
      // are independent and may come in either order, hence the swap.
      ExactDecimal low = a.values[pa(rng)] + b.values[pb(rng)];
      ExactDecimal high = a.values[pa(rng)] + b.values[pb(rng)];
      if (high < low) std::swap(low, high);
      p.total = ValueRange{low, high};
    }
    // Current limits often at a pair's own current: its edge met exactly.
    if (coin(rng) && !a.empty() && !b.empty()) {
      std::uniform_int_distribution<std::size_t> pa(0, a.size() - 1), pb(0, b.size() - 1);
      const auto currents = CurrentsOf(p.form, a.values[pa(rng)], b.values[pb(rng)]);
      // The plain limit lies between 1 and 31 mA. It bounds Divider from above and the other two
      // kinds from below.
      std::optional<ExactDecimal> limit = Dec(1 + tol(rng), -3);
      if (currents && coin(rng)) {
        if (const auto d = ReadExactNumber(WriteExactValue(currents->current), '.');
            d && d->Sign() > 0)
          limit = Normalized(*d);
      }
      (p.form.kind == CircuitKind::Divider ? p.max_current : p.min_current) = limit;
    }
    if (coin(rng)) p.band = BandTolerances{Dec(pct(rng), 0), Dec(pct(rng), -1), Dec(pct(rng), -1)};
    // Both parts are required because PlainAnswers dereferences the band and the tolerance of a
    // guaranteed policy.
    p.guaranteed = p.band && p.tolerance && coin(rng);
    // A family shares one output only when scaling both resistors leaves the formula unchanged,
    // which a load or an adjust current prevents.
    p.decades = p.form.RatioOnly() && coin(rng);
    p.middle_of = ValueRange{Dec(1, 0), Dec(1, 5)};
    p.count = static_cast<std::size_t>(count(rng));
    const std::string what = "trial " + std::to_string(trial);

    const std::vector<PairPlace> actual = RankCircuitPairs(a, b, p);
    const std::vector<Plain> expected = PlainAnswers(a, b, p, o);
    // Must stop the test on a mismatch, since the loop indexes both lists up to the expected size.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t n = 0; n < expected.size(); ++n) {
      ASSERT_EQ(actual[n].a, expected[n].i) << what << " #" << n;
      ASSERT_EQ(actual[n].b, expected[n].j) << what << " #" << n;
      const ExactDecimal& r1 = a.values[actual[n].a];
      const ExactDecimal& r2 = b.values[actual[n].b];
      EXPECT_EQ(Cmp(ToQ(*CircuitOutput(p.form, r1, r2)), expected[n].value), 0) << what;
      // The band is compared whenever one was asked for, even if it played no part in the ranking.
      if (p.band) {
        const auto band = CircuitBand(p.form, r1, r2, p.band->a, p.band->b, p.band->source);
        const auto oracle = o.Band(ToQ(r1), ToQ(r2), *p.band);
        EXPECT_EQ(Cmp(ToQ(band->lowest), oracle->first), 0) << what;
        EXPECT_EQ(Cmp(ToQ(band->highest), oracle->second), 0) << what;
      }
    }
    // Each counter grows by one for a trial that had the feature and still gave answers; grouped
    // asks for more than one answer.
    found += !expected.empty();
    loaded += p.form.load && !expected.empty();
    adjusted += p.form.kind == CircuitKind::Adjust && !expected.empty();
    filtered += (p.min_current || p.max_current) && !expected.empty();
    grouped += p.decades && expected.size() > 1;
    guaranteed += p.guaranteed && !expected.empty();
  }
  // The generator must reach the interesting cases, or the comparison proves little.
  EXPECT_GT(found, 600);
  EXPECT_GT(loaded, 80);
  EXPECT_GT(adjusted, 150);
  EXPECT_GT(filtered, 150);
  EXPECT_GT(grouped, 100);
  EXPECT_GT(guaranteed, 40);
}

// Sources, loads, ADJ currents, wanted outputs and limits far from every resistor, where the
// estimates work relative to the source and past stand-ins: the same answers as the plain
// ranking on rationals.
TEST(CircuitPairs, FarValuesAgreeWithRationals) {
  std::mt19937_64 rng(4932);
  const ExactDecimal sources[] = {Dec(12, 0), Dec(1, -4000), Dec(8, 3999)};
  const ExactDecimal loads[] = {Dec(1, -300), Dec(1, 4900), Dec(1, -4890), Dec(1, 4000)};
  const ExactDecimal adjusts[] = {Dec(1, -4000), Dec(1, 4000), Dec(5, -5)};
  const ExactDecimal wanted[] = {Dec(33, -1), Dec(1, 4000), Dec(1, -4000), Dec(1, 4932)};
  const ExactDecimal limits[] = {Dec(1, -4000), Dec(1, 4000), Dec(1, -3), Dec(1, 3990)};
  std::uniform_int_distribution<int> coin(0, 1), kind(0, 2), count(1, 6), pick(0, 3);
  int found = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const PartList a = RandomSide(rng), b = RandomSide(rng);
    CircuitPolicy p;
    p.form.kind = static_cast<CircuitKind>(kind(rng));
    // The remainder folds a pick of 3 back onto the first entry, as it does for the adjust
    // currents.
    p.form.source = sources[pick(rng) % 3];
    if (p.form.kind == CircuitKind::Divider && coin(rng)) p.form.load = loads[pick(rng)];
    if (p.form.kind == CircuitKind::Adjust && coin(rng))
      p.form.adjust_current = adjusts[pick(rng) % 3];
    const Oracle o{p.form.kind, ToQ(p.form.source),
                   p.form.load ? std::optional<Q>(ToQ(*p.form.load)) : std::nullopt,
                   ToQ(p.form.adjust_current)};
    p.wanted = wanted[pick(rng)];
    // A tolerance of 10^4010 percent lets through outputs thousands of decades away from the
    // wanted one, so the ranking of far pairs is tested and not just their rejection.
    if (coin(rng)) p.tolerance = coin(rng) ? Dec(5, 0) : Dec(1, 4010);
    if (coin(rng))
      (p.form.kind == CircuitKind::Divider ? p.max_current : p.min_current) = limits[pick(rng)];
    if (coin(rng)) p.band = BandTolerances{Dec(1, 0), Dec(5, -1), Dec(1, 0)};
    p.guaranteed = p.band && p.tolerance && coin(rng);
    p.middle_of = ValueRange{Dec(1, 0), Dec(1, 5)};
    p.count = static_cast<std::size_t>(count(rng));
    const std::string what = "trial " + std::to_string(trial);
    const std::vector<PairPlace> actual = RankCircuitPairs(a, b, p);
    const std::vector<Plain> expected = PlainAnswers(a, b, p, o);
    ASSERT_EQ(actual.size(), expected.size()) << what;
    // Only the places and their order are compared here, not the outputs or bands.
    for (std::size_t n = 0; n < expected.size(); ++n) {
      ASSERT_EQ(actual[n].a, expected[n].i) << what << " #" << n;
      ASSERT_EQ(actual[n].b, expected[n].j) << what << " #" << n;
    }
    found += !expected.empty();
  }
  EXPECT_GT(found, 100);
}

// The requests as the front ends build them: each record's parts, output, exact deviation
// and band (the input's or the reference's tolerance in it) against the oracle's ranking.
TEST(CircuitPairs, RequestsGiveTheOraclesRecords) {
  // Numbers are given as text, and an empty one means the option is not set. The order of the
  // fields matters, as the cases below are filled by position.
  struct Case {
    Circuit circuit;
    bool adjust;
    const char *iadj, *load, *min_current, *max_current, *tolerance;
    bool band, guaranteed, every_decade;
  };
  const Case cases[] = {
      {Circuit::Divider, false, "", "4700", "", "", "", false, false, false},
      {Circuit::Divider, false, "", "4700", "", "", "", true, false, false},
      {Circuit::Divider, false, "", "100000", "", "", "8", true, true, false},
      {Circuit::Divider, false, "", "", "", "0.002", "", true, false, false},
      {Circuit::Divider, false, "", "", "", "0.002", "", false, false, true},
      {Circuit::Divider, false, "", "22000", "", "0.0005", "20", false, false, false},
      {Circuit::Feedback, false, "", "", "0.0001", "", "", true, false, false},
      {Circuit::Feedback, true, "", "", "", "", "", true, false, false},
      {Circuit::Feedback, true, "", "", "", "", "", false, false, true},
      {Circuit::Feedback, true, "0.00005", "", "0.005", "", "5", true, false, false},
      {Circuit::Feedback, true, "0.00005", "", "", "", "6", true, true, false},
  };
  SeriesTable table;
  for (const std::uint16_t v : {100, 150, 220, 330, 470, 680}) table.values[table.count++] = v;
  const ValueRange range{Dec(10, 0), Dec(1, 5)};
  const auto decimal = [](const char* text) -> std::optional<ExactDecimal> {
    if (*text == '\0') return std::nullopt;
    return *ReadExactNumber(text, '.');
  };
  for (const Case& c : cases) {
    CircuitRequest request;
    request.circuit = c.circuit;
    request.wanted = c.circuit == Circuit::Divider ? Dec(33, -1) : Dec(5, 0);
    request.source = c.circuit == Circuit::Divider ? Dec(12, 0) : Dec(125, -2);
    // Both sides draw from the same series and range, so one part list serves as a and b for the
    // reference further down.
    request.a = request.b = FromSeries{table, range};
    request.count = 8;
    request.adjust = c.adjust;
    if (const auto iadj = decimal(c.iadj)) request.adjust_current = *iadj;
    request.load = decimal(c.load);
    request.min_current = decimal(c.min_current);
    request.max_current = decimal(c.max_current);
    request.tolerance = decimal(c.tolerance);
    if (c.band) request.band = BandTolerances{Dec(1, 0), Dec(5, -1), Dec(2, 0)};
    request.guaranteed = c.guaranteed;
    request.every_decade = c.every_decade;

    // Repeats by hand the policy that the request should lead to, so a limit, tolerance or band
    // that FindAnswers handled differently shows up as different records.
    CircuitPolicy p;
    p.form = FormOf(request);
    p.wanted = request.wanted;
    p.count = request.count;
    p.tolerance = request.tolerance;
    p.band = request.band;
    p.guaranteed = c.guaranteed;
    p.min_current = request.min_current;
    p.max_current = request.max_current;
    // Decade families are merged by default; every_decade asks for each pair separately.
    p.decades = !c.every_decade && p.form.RatioOnly();
    // The range of a sum of two parts, here 20 to 200000, whose geometric middle is 2000.
    p.middle_of = ValueRange{range.low + range.low, range.high + range.high};
    const Oracle o{p.form.kind, ToQ(p.form.source),
                   p.form.load ? std::optional<Q>(ToQ(*p.form.load)) : std::nullopt,
                   ToQ(p.form.adjust_current)};
    const PartList parts = SeriesPartsBetween(table, range, SeriesReach::FromSmallestPrefix);
    const std::vector<Plain> expected = PlainAnswers(parts, parts, p, o);

    const AnswerList answers = FindAnswers(request);
    EXPECT_FALSE(expected.empty());  // each case shows something
    ASSERT_EQ(answers.size(), expected.size());
    const Q wanted = ToQ(request.wanted);
    for (std::size_t n = 0; n < expected.size(); ++n) {
      const AnswerRecord record = answers.Record(n);
      EXPECT_EQ(Cmp(ToQ(record.parts[0]), ToQ(parts.values[expected[n].i])), 0) << n;
      EXPECT_EQ(Cmp(ToQ(record.parts[1]), ToQ(parts.values[expected[n].j])), 0) << n;
      EXPECT_EQ(Cmp(ToQ(record.value), expected[n].value), 0) << n;
      ASSERT_TRUE(record.deviation);
      // The deviation is a signed fraction of the wanted output, not a percentage: 3.2 for a
      // wanted 3.3 is -1/33.
      EXPECT_EQ(Cmp(ToQ(*record.deviation), (expected[n].value - wanted) / wanted), 0) << n;
      ASSERT_EQ(record.band.has_value(), c.band);
      if (c.band) {
        // Uses the request's own tolerances on the parts in the record, so the band is checked for
        // the very pair that is shown.
        const auto band = o.Band(ToQ(record.parts[0]), ToQ(record.parts[1]), *request.band);
        EXPECT_EQ(Cmp(ToQ(record.band->lowest), band->first), 0) << n;
        EXPECT_EQ(Cmp(ToQ(record.band->highest), band->second), 0) << n;
      }
    }
  }
}

// Values a user can check by hand: output, current and each resistor's power.
TEST(CircuitPairs, WorkedExamples) {
  // Expected results are exact texts, with a fraction where no finite decimal exists, so the
  // comparison needs no margin.
  struct Case {
    CircuitKind kind;
    ExactDecimal source, r1, r2;
    std::optional<ExactDecimal> load;
    ExactDecimal adjust;
    const char *output, *current, *p1, *p2;
  };
  const Case cases[] = {
      // 12 V over 10k / (10k // 10k): 4 V, 0.8 mA; 6.4 mW in R1, 16 V² / 10k in R2.
      {CircuitKind::Divider,
       Dec(12, 0),
       Dec(10, 3),
       Dec(10, 3),
       Dec(10, 3),
       {},
       "4",
       "0.0008",
       "0.0064",
       "0.0016"},
      {CircuitKind::Divider,
       Dec(12, 0),
       Dec(2, 3),
       Dec(1, 3),
       std::nullopt,
       {},
       "4",
       "0.004",
       "0.032",
       "0.016"},
      // A short across R2: 0 V, the input's current all through R1.
      {CircuitKind::Divider,
       Dec(5, 0),
       Dec(1, 3),
       Dec(0, 0),
       Dec(1, 3),
       {},
       "0",
       "0.005",
       "0.025",
       "0"},
      // 0.8 V across R2 = 10k: 80 µA through both.
      {CircuitKind::Feedback,
       Dec(8, -1),
       Dec(3, 4),
       Dec(1, 4),
       std::nullopt,
       {},
       "3.2",
       "0.00008",
       "0.000192",
       "0.000064"},
      // LM317: 1.25 V across 240, 50 µA more through 720.
      {CircuitKind::Adjust, Dec(125, -2), Dec(240, 0), Dec(720, 0), std::nullopt, Dec(5, -5),
       "5.036", "1/192", "5/768", "0.01990805"},
  };
  // In the Adjust case the output is 1.25 * (1 + 720 / 240) + 0.00005 * 720 = 5.036. The reported
  // current is the 1/192 A through R1; the power in R2 also counts the extra 50 µA that flows
  // there.
  for (const Case& c : cases) {
    CircuitForm form{c.kind, c.source, c.load, c.adjust};
    EXPECT_EQ(WriteExactValue(*CircuitOutput(form, c.r1, c.r2)), c.output);
    const auto currents = CurrentsOf(form, c.r1, c.r2);
    ASSERT_TRUE(currents);
    EXPECT_EQ(WriteExactValue(currents->current), c.current);
    EXPECT_EQ(WriteExactValue(currents->power_r1), c.p1);
    EXPECT_EQ(WriteExactValue(currents->power_r2), c.p2);
  }
}

}  // namespace
}  // namespace brelune
