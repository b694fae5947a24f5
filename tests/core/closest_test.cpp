#include "core/requests/closest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "core/catalog/series.h"
#include "core/circuits/operation.h"
#include "core/numbers/error.h"
#include "core/scan/search.h"
#include "tests/support/random_requests.h"
#include "tests/support/reference_closest.h"

namespace brelune {
namespace {

bool SameBits(long double x, long double y) { return std::memcmp(&x, &y, 10) == 0; }

struct ClosestRun {
  ClosestResult result;
  std::optional<std::string> fault;
};

template <class Search>
ClosestRun RunClosest(Search search) {
  ClosestRun run;
  try {
    run.result = search();
  } catch (const Error& e) {
    run.fault = e.what();
  }
  return run;
}

// The ranked search and the plain one agree on the outcome, the first fault and every
// pair, bit for bit and in order.
void ExpectSame(const ClosestRun& actual, const ClosestRun& expected, const std::string& what) {
  ASSERT_EQ(actual.fault, expected.fault) << what;
  if (expected.fault) return;
  ASSERT_EQ(actual.result.outcome, expected.result.outcome) << what;
  ASSERT_EQ(actual.result.matches.size(), expected.result.matches.size()) << what;
  for (std::size_t n = 0; n < expected.result.matches.size(); ++n) {
    const Match& x = actual.result.matches[n];
    const Match& y = expected.result.matches[n];
    ASSERT_TRUE(SameBits(x.a(), y.a()) && SameBits(x.b(), y.b()) && SameBits(x.value, y.value))
        << what << " #" << n << ": " << static_cast<double>(x.a()) << " "
        << static_cast<double>(x.b()) << " instead of " << static_cast<double>(y.a()) << " "
        << static_cast<double>(y.b());
  }
}

TEST(NearerTo, DecidesOnTheExactDifferences) {
  // 1 + 2^-63 and 1 - 2^-64 are one unit of the last place from 1 each way, but not equally
  // far; rounded differences would tie them.
  const long double v = 1;
  const long double above = 1 + 0x1p-63L, below = 1 - 0x1p-64L;
  EXPECT_TRUE(NearerTo(v, below, above));
  EXPECT_FALSE(NearerTo(v, above, below));
  EXPECT_FALSE(NearerTo(v, above, above));
  // 1e-4000 against a value nearly 1e4000 away: the small difference is not lost.
  EXPECT_TRUE(NearerTo(1e4000L, 1e4000L + 1e3980L, -1e4000L));
  EXPECT_TRUE(NearerTo(0.1L, 0.1L, std::nextafter(0.1L, 1.0L)));
}

// Random requests of every kind against the plain loop without the cap, sorted. Faults land
// anywhere: a bad text or an overflowing one is put into a list at a random place, so some
// come after the N-th nearest pair was met.
TEST(SearchClosest, MatchesThePlainLoopSortedByDistance) {
  testing_support::RandomRequests random(20261215);
  SearchWorkspace workspace;
  int found = 0, cut = 0, faults = 0, distinct = 0;
  for (int trial = 0; trial < 6000; ++trial) {
    const char separator = random.Chance(0.7) ? '.' : ',';
    CandidateList a = random.List(separator);
    CandidateList b_own = random.List(separator);
    for (CandidateList* list : {&a, &b_own}) {
      if (random.Chance(0.1)) {
        static const char* bad[] = {"abc", "", "1e4932", "0"};
        const auto at = list->begin() + random.Int(0, static_cast<int>(list->size()));
        list->insert(at, bad[random.Int(0, 3)]);
      }
    }
    const CandidateList& b = random.Chance(0.4) ? a : b_own;
    SearchRequest request = random.Request(a, b, separator);
    static const std::size_t counts[] = {1, 2, 3, 5, 10, 1000};
    const std::size_t count = counts[random.Int(0, 5)];
    const bool only_distinct = random.Chance(0.4);
    request.distinct = only_distinct;

    const ClosestRun expected =
        RunClosest([&] { return testing_support::PlainSearchClosest(request, count); });
    const ClosestRun actual = RunClosest([&] { return SearchClosest(request, count, workspace); });
    ExpectSame(actual, expected,
               "trial " + std::to_string(trial) + " wanted '" + request.wanted + "' op " +
                   std::to_string(static_cast<int>(request.operation)) + " tolerance " +
                   std::to_string(request.tolerance) + " count " + std::to_string(count) +
                   (only_distinct ? " distinct" : ""));
    if (HasFatalFailure()) return;
    found += expected.result.outcome == SearchOutcome::Found;
    cut += expected.result.matches.size() == count && count > 1;
    faults += expected.fault.has_value();
    distinct += only_distinct && expected.result.outcome == SearchOutcome::Found;
  }
  // The generator must reach the interesting cases, or the comparison proves little.
  EXPECT_GT(found, 1000);
  EXPECT_GT(cut, 200);
  EXPECT_GT(faults, 300);
  EXPECT_GT(distinct, 200);
}

CandidateList Series(int per_decade, char separator) {
  SeriesTable table;
  for (int i = 0; i < per_decade; ++i) {
    table.values[table.count++] =
        static_cast<std::uint16_t>(std::lround(100 * std::pow(10.0, i / double(per_decade))));
  }
  return BuildCandidateList(table, separator);
}

// Wide ranges on both sides, where the nearest pairs are far from the first ones in loop
// order and the walk has long ways to go in both directions.
TEST(SearchClosest, WideRangesMatchThePlainLoop) {
  for (const char separator : {'.', ','}) {
    const CandidateList list = Series(24, separator);
    const SideRange all = {0, 6, 0, static_cast<int>(list.size()) - 1, &list};
    const SideRange some = {3, 5, 5, 60, &list};
    for (const Operation operation :
         {Operation::Product, Operation::ProductOverSum, Operation::Sum}) {
      for (const bool only_distinct : {false, true}) {
        SearchRequest request;
        request.separator = separator;
        request.wanted = operation == Operation::Product ? "4,7" : "4,65k";
        if (separator == '.') request.wanted[1] = '.';
        request.tolerance = 50;
        request.operation = operation;
        request.a = all;
        request.b = operation == Operation::Sum ? some : all;
        request.distinct = only_distinct;
        for (const std::size_t count : {1u, 10u, 400u}) {
          const ClosestRun expected =
              RunClosest([&] { return testing_support::PlainSearchClosest(request, count); });
          const ClosestRun actual = RunClosest([&] { return SearchClosest(request, count); });
          ExpectSame(actual, expected,
                     std::string(1, separator) + " op " +
                         std::to_string(static_cast<int>(operation)) + " count " +
                         std::to_string(count) + (only_distinct ? " distinct" : ""));
          EXPECT_EQ(expected.result.matches.size(), count);
        }
      }
    }
  }
}

TEST(SearchClosest, TwelveValueSeriesTenNearestDistinctParallelPairs) {
  const CandidateList list = Series(12, '.');
  SearchRequest request;
  request.wanted = "10k";
  request.tolerance = 5;
  request.operation = Operation::ProductOverSum;
  request.a = request.b = {5, 5, 0, static_cast<int>(list.size()) - 1, &list};
  request.distinct = true;
  const ClosestResult result = SearchClosest(request, 10);
  ASSERT_EQ(result.outcome, SearchOutcome::Found);
  ASSERT_EQ(result.matches.size(), 10u);
  for (std::size_t n = 1; n < result.matches.size(); ++n) {
    EXPECT_FALSE(NearerTo(10000, result.matches[n].value, result.matches[n - 1].value)) << n;
    for (std::size_t m = 0; m < n; ++m) {
      const bool same = result.matches[n].a() == result.matches[m].a() &&
                        result.matches[n].b() == result.matches[m].b();
      const bool reversed = result.matches[n].a() == result.matches[m].b() &&
                            result.matches[n].b() == result.matches[m].a();
      EXPECT_FALSE(same || reversed) << n << " repeats " << m;
    }
  }
}

}  // namespace
}  // namespace brelune
