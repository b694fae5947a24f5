/*
 * Checks the network search against a second, slower computation made with exact rationals.
 * RandomRequest draws a small request from a seeded generator, Scaled may move it by a power of
 * ten, and ExpectBruteForce compares the search's answers, position by position, with those of
 * BruteForce. BruteForce tries each assignment of parts to each shape, using ValueOf for the
 * value, HasNegligiblePart for the effect filter and CanonicalOf to keep one writing of each
 * network. Parts are handled as indices into a list sorted by value, so index order stands for
 * value order in these helpers. Further tests cover written networks, the estimate's error,
 * progress reports, series parts and the reading of stock files.
 */
#include "core/answers/network.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/answers/parts.h"
#include "core/catalog/stock.h"
#include "core/numbers/error.h"
#include "core/text/exact_text.h"
#include "tests/core/exact_oracle.h"
#include "tests/support/pattern_tree.h"

namespace brelune {
namespace {

using exact_oracle::Cmp;
using exact_oracle::Q;
using exact_oracle::ToQ;
using pattern_tree::Tree;

// The value by the textbook formulas: resistors in series add, in parallel the reciprocal
// of the reciprocals' sum; capacitors the other way round.
Q ValueOf(const Tree& t, const std::vector<int>& parts, const std::vector<Q>& values, bool caps) {
  // Two lookups: the leaf's letter picks a position in the assignment, and the assignment holds an
  // index into the values. The same value may therefore stand at several leaves.
  if (t.letter >= 0) return values[parts[t.letter]];
  // True for resistors in series and for capacitors in parallel, the two cases where values add.
  // Otherwise reciprocals add: resistors of 1 and 2 in parallel give 1 / (1 + 1/2) = 2/3.
  const bool adds = t.series != caps;
  Q sum(0);
  for (const Tree& m : t.members) {
    const Q v = ValueOf(m, parts, values, caps);
    sum = sum + (adds ? v : Q(1) / v);
  }
  return adds ? sum : Q(1) / sum;
}

// The value with the leaf `skip` taken out of its group: a member in series shorted, one
// in parallel opened (for capacitors the other way round). Nothing for that leaf alone.
std::optional<Q> WithoutLeaf(const Tree& t, int skip, const std::vector<int>& parts,
                             const std::vector<Q>& values, bool caps) {
  if (t.letter >= 0) {
    // The empty result tells the group above to leave this member out of its sum, which is a short
    // in an adding group and an open branch in a reciprocal one. A zero would not do, since the
    // reciprocal case divides by the member's value.
    if (t.letter == skip) return std::nullopt;
    return values[parts[t.letter]];
  }
  const bool adds = t.series != caps;
  Q sum(0);
  for (const Tree& m : t.members) {
    if (const auto v = WithoutLeaf(m, skip, parts, values, caps))
      sum = sum + (adds ? *v : Q(1) / *v);
  }
  return adds ? sum : Q(1) / sum;
}

// Whether taking some part away moves the value by less than `percent` % of it.
bool HasNegligiblePart(const Tree& t, const std::vector<int>& parts, const std::vector<Q>& values,
                       bool caps, const Q& percent) {
  // A part alone has nothing left once it is removed: WithoutLeaf would return nothing, and the
  // dereference below needs a value.
  if (parts.size() < 2) return false;
  const Q v = ValueOf(t, parts, values, caps);
  for (int leaf = 0; leaf < static_cast<int>(parts.size()); ++leaf) {
    const Q moved = (v - *WithoutLeaf(t, leaf, parts, values, caps)).Abs();
    // Cross-multiplied, so no quotient is needed, and strict, so a part whose effect equals the
    // limit is kept. With resistors 1000 and 1 in series, removing the 1 moves 1001 by 1: at 0.1 %
    // the test is 100 < 100.1, so that part is negligible.
    if (Cmp(moved * Q(100), percent * v) < 0) return true;
  }
  return false;
}

// Members of each group ordered by size, then by their parts' indices.
std::vector<int> CanonicalOf(const Tree& t, const std::vector<int>& parts) {
  // The result lists part indices in the shape's letter order, so it can be compared directly with
  // the assignment it came from.
  if (t.letter >= 0) return {parts[t.letter]};
  std::vector<std::vector<int>> members;
  for (const Tree& m : t.members) members.push_back(CanonicalOf(m, parts));
  // Size comes first so that a single part stays ahead of a group, whatever their indices. Between
  // members of equal size the index lists decide, which settles two pairs such as {2,3} and {0,1}
  // into {0,1,2,3}.
  std::sort(members.begin(), members.end(), [](const auto& x, const auto& y) {
    return x.size() != y.size() ? x.size() < y.size() : x < y;
  });
  std::vector<int> out;
  for (const auto& m : members) out.insert(out.end(), m.begin(), m.end());
  return out;
}

// One network the search should return. The distance is the ranking key: how far the value lies
// from the wanted one or, for guaranteed requests, how far the worse end of its band does.
struct Expected {
  int shape;
  std::vector<int> parts;
  Q value;
  Q distance;
};

// Every network of every shape asked, each once, filtered and ranked on rationals.
std::vector<Expected> BruteForce(const NetworkSweepRequest& r) {
  const auto shapes = NetworkShapes();
  std::vector<Q> values;
  for (const auto& p : r.parts.values) values.push_back(ToQ(p));
  const Q wanted = ToQ(r.wanted);
  const int n = static_cast<int>(values.size());
  std::vector<Expected> all;
  for (int s = 0; s < static_cast<int>(shapes.size()); ++s) {
    const auto& shape = shapes[s];
    if (shape.parts > r.max_parts || (r.exactly && shape.parts != r.max_parts)) continue;
    // The family mask applies from two parts up; a single part is kept whatever families are
    // asked.
    if (shape.parts > 1 && (r.families & FamilyBit(shape.family)) == 0) continue;
    const Tree tree = pattern_tree::Read(shape.pattern);
    std::vector<int> parts(shape.parts, 0);
    // Fills the positions one after the other with each index, repeats included, then judges the
    // full assignment. This costs n to the power of the part count for each shape, 6^4 = 1296 at
    // most for a random request, which is why the lists must stay short.
    std::function<void(int)> assign = [&](int k) {
      if (k < shape.parts) {
        for (int i = 0; i < n; ++i) {
          parts[k] = i;
          assign(k + 1);
        }
        return;
      }
      // Swapping members of a group gives the same network, so only the canonical writing passes.
      // For two parts in series, {0,1} is kept and {1,0} dropped; {0,0} is its own canonical form
      // and appears once.
      if (CanonicalOf(tree, parts) != parts) return;
      for (int i = 0; i < n; ++i) {
        if (std::count(parts.begin(), parts.end(), i) > r.parts.held[i]) return;
      }
      const Q v = ValueOf(tree, parts, values, r.capacitors);
      if (r.min_effect &&
          HasNegligiblePart(tree, parts, values, r.capacitors, ToQ(*r.min_effect))) {
        return;
      }
      Q distance = (v - wanted).Abs();
      if (r.tolerance) {
        // The tolerance is a percentage of the wanted value's magnitude, and both limits are
        // included: 5 % around 100 accepts 95 and 105 themselves.
        const Q spread = ToQ(*r.tolerance) / Q(100) * wanted.Abs();
        Q low = v, high = v;
        if (r.guaranteed) {
          // If all parts are off by the same fraction, the network's value is off by that fraction
          // too, so the band's ends are the value times 1 - p and 1 + p. The part tolerance must
          // be set whenever guaranteed is.
          const Q p = ToQ(*r.part_tolerance) / Q(100);
          low = v * (Q(1) - p);
          high = v * (Q(1) + p);
        }
        // The whole band must fit, not just the nominal value. For 100 at 5 % with 1 % parts, 104
        // is refused because its upper end is 105.04.
        if (Cmp(low, wanted - spread) < 0 || Cmp(high, wanted + spread) > 0) return;
        // Guaranteed networks rank by the band's farther end.
        if (r.guaranteed) {
          // Takes the larger of the two distances. A value of 102 with 1 % parts spans 100.98 to
          // 103.02, so against 100 it ranks at 3.02 rather than 2.
          distance = Cmp((low - wanted).Abs(), (high - wanted).Abs()) < 0 ? (high - wanted).Abs()
                                                                          : (low - wanted).Abs();
        }
      }
      all.push_back({s, parts, v, distance});
    };
    assign(0);
  }
  // Ties at equal distance go to fewer distinct values, then fewer parts, then the lower shape
  // index, then the lower part indices. No two entries share both shape and parts, so the order is
  // total and the search must reproduce it exactly, not merely return equally good networks.
  std::stable_sort(all.begin(), all.end(), [&](const Expected& x, const Expected& y) {
    if (const int c = Cmp(x.distance, y.distance); c != 0) return c < 0;
    // Works on a copy, because sorting the entry's own parts would destroy the assignment. {1,1,2}
    // counts as two distinct values.
    const auto distinct = [](std::vector<int> p) {
      std::sort(p.begin(), p.end());
      return std::unique(p.begin(), p.end()) - p.begin();
    };
    if (distinct(x.parts) != distinct(y.parts)) return distinct(x.parts) < distinct(y.parts);
    if (x.parts.size() != y.parts.size()) return x.parts.size() < y.parts.size();
    if (x.shape != y.shape) return x.shape < y.shape;
    return x.parts < y.parts;
  });
  // Cut only after sorting, so that the entries dropped are the worst ones.
  if (all.size() > r.count) all.resize(r.count);
  return all;
}

// The value is digits times ten to the exponent: Decimal(25, -1) is 2.5.
ExactDecimal Decimal(std::uint64_t digits, std::int64_t exponent) {
  return ExactDecimal(false, ExactNatural(digits), exponent);
}

template <std::size_t N>
SeriesTable Table(const std::uint16_t (&values)[N]) {
  SeriesTable table;
  for (const std::uint16_t v : values) table.values[table.count++] = v;
  return table;
}

// Random small requests: a few values (sometimes small whole numbers, so that many networks
// tie, sometimes within a few millionths of each other, so that networks differ in their last
// digits only), a wanted value near some network or on one, every option drawn.
NetworkSweepRequest RandomRequest(std::mt19937_64& rng) {
  // Both ends are included. Each draw advances the shared generator, so adding or removing one
  // changes all the requests that follow it.
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  NetworkSweepRequest r;
  const int kind = pick(0, 5);
  const bool small_integers = kind <= 1;
  const int n = pick(1, 6);
  std::vector<ExactDecimal> values;
  // Repeats are drawn again until n values differ, so each kind needs at least six possible values
  // or the loop would not end. The whole numbers 1 to 6 offer exactly six, and the close values
  // 1000.0000 to 1000.0009 offer ten.
  while (static_cast<int>(values.size()) < n) {
    ExactDecimal v = small_integers ? Decimal(pick(1, 6), 0)
                     : kind == 2    ? Decimal(10000000 + pick(0, 9), -4)
                                    : Decimal(pick(1, 999), pick(-2, 2));
    if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  }
  // Index order has to be value order before the parts are added, since the canonical writing and
  // the last tie-break compare indices.
  std::sort(values.begin(), values.end());
  for (auto& v : values) {
    // About a third of the values get a limited count of 1 to 3; the others can be used freely.
    const auto held = pick(0, 2) == 0 ? static_cast<std::uint32_t>(pick(1, 3)) : kHeldWithoutLimit;
    r.parts.Add(v, static_cast<std::uint32_t>(r.parts.size()), held);
  }
  r.max_parts = pick(1, 4);
  r.exactly = pick(0, 3) == 0;
  r.families = static_cast<unsigned>(pick(1, 7));
  r.capacitors = pick(0, 1) == 1;
  r.count = static_cast<std::size_t>(pick(0, 3) == 0 ? pick(1, 3) : pick(5, 60));
  switch (pick(0, 2)) {
    case 0:
      // For the close values near 1000, the wanted value runs from 250 to 4000: four such parts in
      // parallel give about 250, four in series about 4000.
      r.wanted = small_integers ? Decimal(pick(1, 12), 0)
                 : kind == 2    ? Decimal(pick(25000000, 400000000), -5)
                                : Decimal(pick(1, 99999), pick(-3, 1));
      break;
    case 1:
      r.wanted = Decimal(pick(1, 60), -1);
      break;
    default:
      // Wanting a listed value lets a single part reach distance zero, where other exact networks
      // may tie with it.
      r.wanted = values[pick(0, n - 1)];
      break;
  }
  // Negligible parts left out, from a thousandth of a percent to 20 %.
  if (pick(0, 2) == 0) r.min_effect = Decimal(pick(1, 20000), -3);
  // A tolerance of 0 admits exact values only. Where the part tolerance is larger than the
  // tolerance no band fits, so an empty answer is also a case compared here.
  if (pick(0, 3) == 0) {
    r.tolerance = ExactDecimal::FromInteger(pick(0, 40));
    if (pick(0, 1) == 0) {
      r.part_tolerance = Decimal(pick(0, 100), -1);
      r.guaranteed = true;
    }
  }
  return r;
}

TEST(Networks, TheShapeTable) {
  // Indexed by part count, so entry 0 stays unused. The four shapes of three parts are all in
  // series, all in parallel, one in series with a parallel pair, and one in parallel with a series
  // pair.
  int counts[5] = {};
  for (const auto& shape : NetworkShapes()) ++counts[shape.parts];
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(counts[2], 2);
  EXPECT_EQ(counts[3], 4);
  EXPECT_EQ(counts[4], 10);
}

// Every value and the wanted one moved by the same power of ten: the same networks. Far
// powers take the estimates out of double's range, into long double.
NetworkSweepRequest Scaled(NetworkSweepRequest r, std::int64_t power) {
  std::vector<ExactDecimal> moved;
  for (const ExactDecimal& part : r.parts.values) moved.push_back(ScaledByPowerOfTen(part, power));
  r.parts.values = std::move(moved);
  // The values were replaced directly, so the estimates still describe the old ones and must be
  // recomputed. Counts held are unaffected, and tolerances and the least effect are percentages,
  // which scaling leaves alone.
  for (std::size_t k = 0; k < r.parts.size(); ++k)
    r.parts.estimates[k] = ToLongDouble(r.parts.values[k]);
  r.wanted = ScaledByPowerOfTen(r.wanted, power);
  return r;
}

void ExpectBruteForce(const NetworkSweepRequest& r, const std::vector<Network>& got) {
  const auto expected = BruteForce(r);
  // Stops this helper before the loop indexes past the shorter list; the caller still goes on to
  // its next trial.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    const auto& shape = NetworkShapes()[got[i].shape];
    // Only the first entries, as many as the shape has parts, belong to the network; the array has
    // room for four.
    std::vector<int> parts(got[i].parts.begin(), got[i].parts.begin() + shape.parts);
    EXPECT_EQ(got[i].shape, expected[i].shape) << i;
    EXPECT_EQ(parts, expected[i].parts) << i;
    const ExactRational value = NetworkValue(got[i], r.parts, r.capacitors);
    EXPECT_EQ(Cmp(ToQ(value), expected[i].value), 0) << i;
    EXPECT_EQ(FormatDeviationExact(value, r.wanted, '.'),
              exact_oracle::DeviationText(expected[i].value, ToQ(r.wanted), '.'));
  }
}

TEST(Networks, MatchTheRationalBruteForce) {
  std::mt19937_64 rng(19);
  // Half of the trials stay unscaled. At 1e300 the values still fit a double but the product of
  // two does not, while 1e4000 is beyond double altogether.
  const std::int64_t powers[] = {0, 0, 0, 0, 0, 0, 58, -62, 300, -300, 4000, -4000};
  for (int trial = 0; trial < 400; ++trial) {
    const std::int64_t power = powers[trial % std::size(powers)];
    const NetworkSweepRequest r = Scaled(RandomRequest(rng), power);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", scaled by 1e" + std::to_string(power));
    ExpectBruteForce(r, SearchNetworks(r));
  }
}

// Tables kept across requests over the same parts (as a window asks again with another
// wanted value, tolerance, count, size or kind of part) give the answers of a search anew.
TEST(Networks, KeptTablesGiveTheAnswersOfASearchAnew) {
  std::mt19937_64 rng(23);
  const std::int64_t powers[] = {0, 0, 0, 0, 58, -300};
  for (int trial = 0; trial < 120; ++trial) {
    const std::int64_t power = powers[trial % std::size(powers)];
    const NetworkSweepRequest first = Scaled(RandomRequest(rng), power);
    // Declared outside the inner loop so that what one request leaves in the tables is there for
    // the next. A fresh object for each ask would test nothing more than the previous test does.
    NetworkTables tables;
    for (int ask = 0; ask < 4; ++ask) {
      // Another random request over the same parts.
      NetworkSweepRequest r = Scaled(RandomRequest(rng), power);
      // Both requests are scaled by the same power, so the wanted value keeps a comparable
      // magnitude when the parts are put back to the first request's.
      r.parts = first.parts;
      if (ask == 0) r = first;
      SCOPED_TRACE("trial " + std::to_string(trial) + ", ask " + std::to_string(ask));
      ExpectBruteForce(r, SearchNetworks(r, tables));
    }
  }
}

// The same over more parts, asked again with four parts: the kept lists of three-part values
// serve the networks of a part and three, with counts held and parts that commute.
TEST(Networks, KeptThreePartListsGiveTheAnswersOfASearchAnew) {
  std::mt19937_64 rng(29);
  const std::uint16_t series[] = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
  for (int trial = 0; trial < 6; ++trial) {
    NetworkSweepRequest first = RandomRequest(rng);
    first.parts = PartList();
    for (const std::uint16_t v : series) {
      // Odd trials limit each value to 1 + v % 3 pieces, so 12 is held once, 10 twice and 47 three
      // times.
      const auto held = trial % 2 == 0 ? kHeldWithoutLimit : static_cast<std::uint32_t>(1 + v % 3);
      first.parts.Add(Decimal(v, 0), static_cast<std::uint32_t>(first.parts.size()), held);
    }
    NetworkTables tables;
    for (int ask = 0; ask < 3; ++ask) {
      NetworkSweepRequest r = RandomRequest(rng);
      r.parts = first.parts;
      // Only the size is forced; the exact-size flag, tolerance, least effect and kind of part
      // stay as drawn, so successive asks use the same tables under different filters.
      r.max_parts = 4;
      if (ask % 2 == 1) r.families = kAllFamilies;
      r.wanted =
          Decimal(static_cast<std::uint64_t>(std::uniform_int_distribution<int>(1, 4000)(rng)), -1);
      SCOPED_TRACE("trial " + std::to_string(trial) + ", ask " + std::to_string(ask));
      ExpectBruteForce(r, SearchNetworks(r, tables));
    }
  }
}

// Each group's members ascending by value, groups in parentheses.
TEST(Networks, WrittenWithGroupsAscendingAndInParentheses) {
  PartList parts;
  for (const int v : {10, 22, 47})
    parts.Add(Decimal(v, 3), static_cast<std::uint32_t>(parts.size()));
  auto text = [&](int shape, std::vector<std::uint16_t> p) {
    Network n;
    n.shape = static_cast<std::uint8_t>(shape);
    std::copy(p.begin(), p.end(), n.parts.begin());
    std::vector<std::uint16_t> order;
    // The plus sign at the call turns this lambda, which captures nothing, into a plain function
    // pointer.
    auto write = [](const ExactDecimal& d, char s) { return FormatWithPrefixExact(d, s); };
    return NetworkText(n, parts, false, +write, '.', &order);
  };
  EXPECT_EQ(text(5, {0, 1, 2}), "10k + (22k // 47k)");
  // The stored parts put the single 47k first, as the canonical form does, but the text goes by
  // value: 10k + 22k is 32k, so the group is written before 47k.
  EXPECT_EQ(text(6, {2, 0, 1}), "(10k + 22k) // 47k");
  EXPECT_EQ(text(15, {0, 1, 1, 2}), "(10k // 22k) + (22k // 47k)");
  // The inner group comes to about 15k, below the 22k beside it, so it is written first although
  // its parts are stored last.
  EXPECT_EQ(text(14, {0, 1, 1, 2}), "10k // ((22k // 47k) + 22k)");
}

TEST(Networks, CapacitorsSwapTheFormulas) {
  PartList parts;
  parts.Add(Decimal(1, -9), 0);
  parts.Add(Decimal(2, -9), 1);
  Network series;
  series.shape = 1;  // A + B
  series.parts = {0, 1, 0, 0};
  // As resistors, 1e-9 and 2e-9 in series add to 3e-9. As capacitors they give 1 x 2 / (1 + 2) =
  // 2/3 of 1e-9.
  EXPECT_EQ(Cmp(ToQ(NetworkValue(series, parts, false)), Q(3) / Q(1000000000)), 0);
  EXPECT_EQ(Cmp(ToQ(NetworkValue(series, parts, true)), Q(2) / Q(3000000000)), 0);
}

// The estimate from the parts' estimates lies within 2^-59 of the exact value, for every
// shape over parts far apart or alike, exact in binary or not.
TEST(Networks, TheEstimateLiesWithinItsBound) {
  std::mt19937_64 rng(20261219);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  PartList parts;
  std::vector<ExactDecimal> values;
  while (values.size() < 40) {
    // Values spread from 1e-15 to nearly 1e10, so that one part may vanish next to another in the
    // estimate's rounding.
    const ExactDecimal v = Decimal(static_cast<std::uint64_t>(pick(1, 999)), pick(-15, 7));
    if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  }
  std::sort(values.begin(), values.end());
  for (const ExactDecimal& v : values) parts.Add(v, static_cast<std::uint32_t>(parts.size()));
  const Q bound = Q(1) / (Q(1L << 30) * Q(1L << 29));  // 2^-59
  mpfr_t x;
  // 64 bits hold the significand of an x87 long double whole, so the conversion adds no error of
  // its own, and the rational read back from it is exact.
  mpfr_init2(x, 64);
  for (std::uint8_t shape = 0; shape < NetworkShapes().size(); ++shape) {
    for (int trial = 0; trial < 200; ++trial) {
      Network network;
      network.shape = shape;
      // All four positions are filled even for smaller shapes, which read only their first ones.
      // Repeated parts are allowed.
      for (auto& part : network.parts) part = static_cast<std::uint16_t>(pick(0, 39));
      const bool capacitors = trial % 2 == 1;
      const Q exact = ToQ(NetworkValue(network, parts, capacitors));
      mpfr_set_ld(x, NetworkEstimate(network, parts, capacitors), MPFR_RNDN);
      Q estimate;
      mpfr_get_q(estimate.get(), x);
      const Q error = estimate - exact;
      // The bound is relative, hence the product with the exact value, which is positive because
      // each part is.
      EXPECT_LT(Cmp(error.Abs(), bound * exact), 0) << NetworkShapes()[shape].pattern;
    }
  }
  mpfr_clear(x);
}

TEST(Networks, BandAtTheCorners) {
  // The second argument is a percentage: 0.5 % of 1000 is 5 on either side.
  const NetworkBand band = BandOf(ExactRational(Decimal(1000, 0)), Decimal(5, -1));
  EXPECT_EQ(WriteExactValue(band.low), "995");
  EXPECT_EQ(WriteExactValue(band.high), "1005");
}

// The share done, told now and then, only grows and stays within 0 to 1.
TEST(Networks, ProgressGrowsWithinZeroToOne) {
  const std::uint16_t e12[] = {100, 120, 150, 180, 220, 270, 330, 390, 470, 560, 680, 820};
  NetworkSweepRequest r;
  r.parts =
      SeriesPartsBetween(Table(e12), {Decimal(1, 0), Decimal(1, 6)}, SeriesReach::EveryDecade);
  r.wanted = Decimal(314159, -2);
  r.max_parts = 4;
  std::vector<double> told;
  // The callback captures nothing and reaches the vector through the context pointer, so the
  // vector has to outlive the search.
  r.progress = [](void* context, double done) {
    static_cast<std::vector<double>*>(context)->push_back(done);
  };
  r.progress_context = &told;
  // No count is set above, so ten is what the request asks for by default.
  EXPECT_EQ(SearchNetworks(r).size(), 10u);
  ASSERT_FALSE(told.empty());
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_GE(told.front(), 0.0);
  EXPECT_LE(told.back(), 1.0);
}

TEST(Parts, SeriesValuesInEveryDecadeOfTheRange) {
  const std::uint16_t e3[] = {100, 220, 470};
  // Both ends of the range are included: 22 opens the list, 10 is left out, and 1000 comes from
  // the series' 100 one decade up.
  const PartList parts =
      SeriesPartsBetween(Table(e3), {Decimal(22, 0), Decimal(1, 3)}, SeriesReach::EveryDecade);
  std::vector<std::string> texts;
  for (const auto& p : parts.values) texts.push_back(WriteExactValue(ExactRational(p)));
  EXPECT_EQ(texts, (std::vector<std::string>{"22", "47", "100", "220", "470", "1000"}));
  EXPECT_THROW(SeriesPartsBetween(Table(e3), {Decimal(1, -20000), Decimal(1, 20000)},
                                  SeriesReach::EveryDecade, kMaxNetworkValues),
               Error);
}

TEST(Stock, ReadsValuesCountsAndComments) {
  std::istringstream in(
      "# my drawer\n4k7 3\n\n4.7k 2   # same value\n100n\r\n1M5 0\n22 5\n22\n10k\t1\n");
  // The two writings of 4700 merge into 3 + 2 = 5 pieces. A line without a count means no limit,
  // which wins over the 5 given for 22, and the value with count 0 is left out.
  const Stock stock = ReadStock(in, "tiroir.txt", '.');
  std::vector<std::string> seen;
  for (const auto& e : stock) {
    seen.push_back(WriteExactValue(ExactRational(e.value)) + " " +
                   (e.count ? std::to_string(*e.count) : "*"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"0.0000001 *", "22 *", "4700 5", "10000 1"}));
}

// A byte-order mark opening the file is skipped; the longest line holds 512 bytes besides
// its break, CR LF included.
TEST(Stock, SkipsAByteOrderMarkAndTakesLinesUpToTheLimit) {
  const std::string longest = "22 #" + std::string(kMaxStockLineLength - 4, 'x');
  ASSERT_EQ(longest.size(), kMaxStockLineLength);
  std::istringstream in(
      "\xEF\xBB\xBF"
      "4k7 2\r\n" +
      longest + "\r\n" + longest + "\n" + longest);
  // The long lines end in CR LF, in LF and at the end of the file, and each is accepted. All three
  // hold 22, so they merge into one entry ahead of 4700.
  const Stock stock = ReadStock(in, "s.txt", '.');
  ASSERT_EQ(stock.size(), 2u);
  EXPECT_EQ(WriteExactValue(ExactRational(stock[0].value)), "22");
  EXPECT_EQ(stock[1].count, std::uint64_t{2});
}

TEST(Stock, BadLinesNameTheFileTheLineAndTheFault) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The last field of a line is taken as the count and the rest as the value, hence the quoted
  // "4k7 x". The text with a NUL is built with an explicit length, since a plain C string would
  // end there, and its literal is split so that the 7 does not join the octal escape.
  const Case cases[] = {
      {"4k7\nabc\n",
       "Fichier de stock s.txt, ligne 2 : « abc » n'est pas une valeur (4k7, 4.7k, 100n)"},
      {"4k7 -3\n",
       "Fichier de stock s.txt, ligne 1 : « -3 » n'est pas un nombre de pièces (un entier de 0 à "
       "1000000000)"},
      {"4k7 1.5\n",
       "Fichier de stock s.txt, ligne 1 : « 1.5 » n'est pas un nombre de pièces (un entier de 0 à "
       "1000000000)"},
      {"4k7 99999999999\n",
       "Fichier de stock s.txt, ligne 1 : « 99999999999 » n'est pas un nombre de pièces (un entier "
       "de 0 à 1000000000)"},
      {"\n\n0\n", "Fichier de stock s.txt, ligne 3 : « 0 » n'est pas une valeur positive"},
      {"-4k7\n", "Fichier de stock s.txt, ligne 1 : « -4k7 » n'est pas une valeur positive"},
      {"4k7 x 2\n",
       "Fichier de stock s.txt, ligne 1 : « 4k7 x » n'est pas une valeur (4k7, 4.7k, 100n)"},
      // A NUL is no end of the value, and shows; so do the other control bytes.
      {std::string("4\0"
                   "7\n",
                   4),
       "Fichier de stock s.txt, ligne 1 : « 4\\x007 » n'est pas une valeur (4k7, 4.7k, 100n)"},
      {"4k7\x1B[2J\x7F 3\n",
       "Fichier de stock s.txt, ligne 1 : « 4k7\\x1B[2J\\x7F » n'est pas une valeur (4k7, 4.7k, "
       "100n)"},
      // Past the longest line, whatever follows: no break at all, or a comment.
      {"1k\n" + std::string(kMaxStockLineLength + 1, '1'),
       "Fichier de stock s.txt, ligne 2 : la ligne dépasse 512 octets"},
      {"1k #" + std::string(kMaxStockLineLength - 4, ' ') + "x\r\n",
       "Fichier de stock s.txt, ligne 1 : la ligne dépasse 512 octets"},
      {std::string(100000, '\0'), "Fichier de stock s.txt, ligne 1 : la ligne dépasse 512 octets"},
      // The mark opens the file only.
      {"4k7\n\xEF\xBB\xBF"
       "10k\n",
       "Fichier de stock s.txt, ligne 2 : « \xEF\xBB\xBF"
       "10k » n'est pas une valeur (4k7, 4.7k, "
       "100n)"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    try {
      ReadStock(in, "s.txt", '.');
      // Reached only when nothing was thrown; the failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << c.text;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(Stock, NeverMoreOfAValueThanItsCount) {
  NetworkSweepRequest r;
  r.parts.Add(Decimal(1, 3), 0, 1);
  r.parts.Add(Decimal(2, 3), 1, 2);
  // 4k invites overuse: four times 1k, or 1k + 1k + 2k, would hit it exactly but need more 1k
  // parts than the one held. 2k + 2k stays allowed.
  r.wanted = Decimal(4, 3);
  r.max_parts = 4;
  r.count = 100;
  for (const Network& n : SearchNetworks(r)) {
    const int size = NetworkShapes()[n.shape].parts;
    // Counting stops at the shape's size, because an unused position could hold index 0 and pass
    // for another 1k.
    EXPECT_LE(std::count(n.parts.begin(), n.parts.begin() + size, 0), 1);
    EXPECT_LE(std::count(n.parts.begin(), n.parts.begin() + size, 1), 2);
  }
}

}  // namespace
}  // namespace brelune
