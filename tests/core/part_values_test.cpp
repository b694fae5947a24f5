/*
 * Checks that a list kept as bases and powers of ten reads the same as one with each product
 * written out. EveryValue builds the written-out reference and ThreeDecades supplies typical
 * bases. The two are compared through PartsInLoopOrder, then through copies, moves, an addition
 * and a search, and last from eight threads at once.
 */
#include "core/answers/part_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/answers/parts.h"

// A side under several prefixes keeps its list's values and makes the others when asked:
// it must read exactly as the list of every value made at once.
namespace brelune {
namespace {

ExactDecimal Dec(std::int64_t digits, std::int64_t exponent) {
  ExactDecimal v = ExactDecimal::FromInteger(digits);
  v.exponent = exponent;
  return v;
}

// Shifts run outside and bases inside, so base b under shift number s lands at s * bases.size() +
// b. The comparisons go by position, so this order matters.
std::vector<ExactDecimal> EveryValue(const std::vector<ExactDecimal>& bases,
                                     const std::vector<std::int64_t>& shifts) {
  std::vector<ExactDecimal> all;
  for (const std::int64_t shift : shifts) {
    // Taken by value, so that raising the exponent leaves the base as it was for the next shift.
    for (ExactDecimal v : bases) {
      v.exponent += shift;
      all.push_back(v);
    }
  }
  return all;
}

// The three decades of E24 from 1.0, as a window's list holds them.
std::vector<ExactDecimal> ThreeDecades() {
  const int e24[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                     33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
  std::vector<ExactDecimal> bases;
  // Decades -1, 0 and 1 give 72 values in rising order, from 1.0 to 910.
  for (int decade = 0; decade < 3; ++decade)
    for (const int d : e24) bases.push_back(Dec(d, decade - 1));
  return bases;
}

void ExpectSameParts(const PartList& made, const PartList& all, const std::string& what) {
  // Ends the helper on unequal sizes, because the loop indexes both lists up to all.size().
  ASSERT_EQ(made.size(), all.size()) << what;
  for (std::size_t k = 0; k < all.size(); ++k) {
    EXPECT_TRUE(made.values[k] == all.values[k]) << what << " at " << k;
    EXPECT_EQ(made.estimates[k], all.estimates[k]) << what << " at " << k;
    EXPECT_EQ(made.loop[k], all.loop[k]) << what << " at " << k;
    EXPECT_EQ(made.held[k], all.held[k]) << what << " at " << k;
  }
  EXPECT_TRUE(made == all) << what;
}

TEST(PartValues, ASideUnderPrefixesReadsAsEveryValueMade) {
  std::vector<ExactDecimal> reversed = ThreeDecades();
  std::reverse(reversed.begin(), reversed.end());
  const struct {
    std::string what;
    std::vector<ExactDecimal> bases;
    std::vector<std::int64_t> shifts;
  } cases[] = {
      {"ascending, p to M", ThreeDecades(), {-12, -9, -6, -3, 0, 3, 6}},
      {"one prefix", ThreeDecades(), {3}},
      {"no prefix", ThreeDecades(), {}},
      {"no value", {}, {0, 3}},
      {"a list in falling order", reversed, {0, 3, 6}},
      {"prefixes that overlap", ThreeDecades(), {0, 1, 2}},
      {"prefixes falling", ThreeDecades(), {6, 3, 0}},
      {"a repeated value", {Dec(1, 0), Dec(1, 0), Dec(22, -1)}, {0, 3}},
      {"beyond a limb and far exponents", {Dec(1, 0), Dec(std::int64_t{1} << 62, 0)}, {-60, 60}},
  };
  for (const auto& c : cases) {
    const PartList made = PartsInLoopOrder(c.bases, c.shifts);
    const PartList all = PartsInLoopOrder(EveryValue(c.bases, c.shifts));
    ExpectSameParts(made, all, c.what);
  }
}

TEST(PartValues, CopiesMovesAndAdditionsKeepEveryValue) {
  const std::vector<ExactDecimal> bases = ThreeDecades();
  const std::vector<std::int64_t> shifts = {0, 3, 6, 9};
  const std::vector<ExactDecimal> all = EveryValue(bases, shifts);
  const PartValues shifted = PartValues::Shifted(bases, shifts);
  // A failed ASSERT leaves only this lambda, so the later stages still run.
  const auto expect_all = [&](const PartValues& v, const std::string& what) {
    ASSERT_EQ(v.size(), all.size()) << what;
    EXPECT_TRUE(std::equal(v.begin(), v.end(), all.begin(), all.end())) << what;
    EXPECT_TRUE(v == PartValues(all)) << what;
  };
  expect_all(shifted, "shifted");
  PartValues copy = shifted;
  expect_all(copy, "copy");
  PartValues moved = std::move(copy);
  expect_all(moved, "moved");
  PartValues assigned;
  assigned = moved;
  expect_all(assigned, "assigned");
  // The largest value so far is 91 * 10^10, so 10^12 goes above it; the 288 earlier values must
  // stay in place.
  assigned.push_back(Dec(1, 12));
  ASSERT_EQ(assigned.size(), all.size() + 1);
  EXPECT_TRUE(std::equal(all.begin(), all.end(), assigned.begin()));
  EXPECT_TRUE(assigned.back() == Dec(1, 12));
  EXPECT_FALSE(assigned == shifted);
  // Searched as a sorted range, as a design request seeks its first part above a bound.
  const ExactDecimal bound = Dec(47, 4);
  const auto at = std::partition_point(shifted.begin(), shifted.end(),
                                       [&](const ExactDecimal& v) { return v < bound; });
  EXPECT_TRUE(*at == bound);
  EXPECT_EQ(at - shifted.begin(), std::find_if(all.begin(), all.end(), [&](const auto& v) {
                                    return v == bound;
                                  }) - all.begin());
}

TEST(PartValues, ReadersOnSeveralThreadsSeeTheSameValues) {
  const std::vector<ExactDecimal> bases = ThreeDecades();
  const std::vector<std::int64_t> shifts = {-12, -9, -6, -3, 0, 3, 6};
  const std::vector<ExactDecimal> all = EveryValue(bases, shifts);
  for (int round = 0; round < 20; ++round) {
    // Made anew each round, so that the readers start on a list none of them has read.
    const PartValues shifted = PartValues::Shifted(bases, shifts);
    // One counter per thread, so that no two threads write the same element.
    std::vector<int> wrong(8, 0);
    std::vector<std::thread> readers;
    for (std::size_t t = 0; t < wrong.size(); ++t) {
      // The index t is copied because the loop changes it while the thread runs.
      readers.emplace_back([&, t] {
        // Each its own order, so that blocks are made by whichever comes first.
        for (std::size_t n = 0; n < all.size(); ++n) {
          // Thread t starts at 97t and steps by 2t + 1, modulo 504: thread 1 reads 97, 100, 103
          // and so on.
          const std::size_t k = (n * (2 * t + 1) + t * 97) % all.size();
          if (!(shifted[k] == all[k])) ++wrong[t];
        }
      });
    }
    // The threads hold references to this round's locals, so they must end before the counters are
    // read and the list is destroyed.
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(std::count(wrong.begin(), wrong.end(), 0), static_cast<long>(wrong.size()));
  }
}

}  // namespace
}  // namespace brelune
