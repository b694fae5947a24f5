/*
 * Checks two row-specialised scans, one that stores matches in loop order and one that ranks the
 * nearest, against a plain walk on random requests. A trial draws a request, parses its wanted
 * value and takes both expected results from a single walk. Both scans then run on a workspace
 * shared by all trials. Each needs detail::CollectSides first, because it reads the side values
 * that call leaves there. Counters show whether the requests reached matches, full stores and
 * faults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/catalog/wanted_value.h"
#include "core/numbers/checked_float.h"
#include "core/numbers/error.h"
#include "core/scan/capped_scan.h"
#include "core/scan/collect_sides.h"
#include "core/scan/nearer_to.h"
#include "core/scan/ranked_scan.h"
#include "core/scan/search.h"
#include "core/text/number_text.h"
#include "core/text/prefix.h"
#include "tests/core/falling_rows.h"
#include "tests/support/random_requests.h"
#include "tests/support/reference_search.h"

// The scans on the table's rows that fall in one part and are not symmetric (the divider's
// ratio and the gain), against the plain loop over every pair: the same store, the same
// ranked pairs, the same first fault.
namespace brelune {
namespace {

// Ten bytes hold the whole 80-bit extended value; what follows is padding with no fixed content.
// Comparing bits also tells -0 from 0, which == would not.
bool SameBits(long double x, long double y) { return std::memcmp(&x, &y, 10) == 0; }

// The combinations written again here, in checked arithmetic, for the plain loop.
long double PlainRatio(long double a, long double b) { return CheckedDiv(b, CheckedAdd(a, b)); }
// Falls as b grows: a = 6 gives 3 at b = 3 and 2 at b = 6.
long double PlainGain(long double a, long double b) { return CheckedAdd(1, CheckedDiv(a, b)); }

// Some value of the side, as the loops would compute it, or 1.
long double SomeValue(testing_support::RandomRequests& random, const SideRange& side,
                      char separator) {
  const CandidateList& list = *side.candidates;
  // An empty list leaves no index to draw, since size() - 1 would be -1.
  if (list.empty()) return 1;
  try {
    // The unit is any of seven factors, not just those in the side's range, so the value may be
    // one the side cannot give.
    return ReadNumber(
               list[static_cast<std::size_t>(random.Int(0, static_cast<int>(list.size()) - 1))],
               separator) *
           UnitFactor[static_cast<std::size_t>(random.Int(0, 6))];
  } catch (const Error&) {
    return 1;
  }
}

// A wanted text near a combination the sides may give, often exactly one.
std::string WantedNear(testing_support::RandomRequests& random, const SearchRequest& r,
                       long double (*combine)(long double, long double)) {
  // Stays 1 when combining faults, as when the ratio's a and b add up to 0.
  long double v = 1;
  try {
    v = combine(SomeValue(random, r.a, r.separator), SomeValue(random, r.b, r.separator));
  } catch (const Error&) {
  }
  std::string text = random.Chance(0.5) ? WriteExact(v) : WriteGeneral(v, random.Int(1, 6), '.');
  for (char& ch : text) {
    if (ch == '.') ch = r.separator;
  }
  return text;
}

struct Run {
  std::optional<std::string> fault;
  std::vector<Match> matches;
};

// With `partial`, the matches stored before a fault count too.
void ExpectSame(const Run& actual, const Run& expected, const std::string& what, bool partial) {
  ASSERT_EQ(actual.fault, expected.fault) << what;
  if (expected.fault && !partial) return;
  ASSERT_EQ(actual.matches.size(), expected.matches.size()) << what;
  for (std::size_t n = 0; n < expected.matches.size(); ++n) {
    const Match& x = actual.matches[n];
    const Match& y = expected.matches[n];
    ASSERT_TRUE(SameBits(x.a(), y.a()) && SameBits(x.b(), y.b()) && SameBits(x.value, y.value))
        << what << " #" << n << ": " << static_cast<double>(x.a()) << " "
        << static_cast<double>(x.b()) << " instead of " << static_cast<double>(y.a()) << " "
        << static_cast<double>(y.b());
  }
}

struct Counts {
  int found = 0;
  int full = 0;
  int faults = 0;
  int distinct_fewer = 0;
};

// kRow picks the scan at compile time, and plain must compute the same formula as that row. The
// seed fixes the requests, so a trial number in a failure message leads back to the same case.
template <const OperationRow& kRow>
Counts CompareWithThePlainLoop(long double (*plain)(long double, long double), std::uint64_t seed) {
  testing_support::RandomRequests random(seed);
  SearchWorkspace workspace;
  Counts counts;
  for (int trial = 0; trial < 4000; ++trial) {
    const char separator = random.Chance(0.8) ? '.' : ',';
    const CandidateList a = random.List(separator);
    const CandidateList b_own = random.List(separator);
    const CandidateList& b = random.Chance(0.3) ? a : b_own;
    SearchRequest request = random.Request(a, b, separator);
    if (random.Chance(0.9)) request.wanted = WantedNear(random, request, plain);
    request.distinct = random.Chance(0.3);
    long double wanted = 0;
    try {
      const WantedValue parsed = ParseWantedValue(request.wanted, separator);
      // A refused or unreadable wanted text never reaches a scan, so the trial is skipped and not
      // counted.
      if (parsed.rejected) continue;
      wanted = parsed.value;
    } catch (const Error&) {
      continue;
    }
    const std::size_t count = static_cast<std::size_t>(random.Int(1, 12));
    const std::string what = "trial " + std::to_string(trial) + " wanted '" + request.wanted +
                             "' tolerance " + std::to_string(request.tolerance) +
                             (request.distinct ? " distinct" : "");

    Run capped, every;
    try {
      // One walk feeds both expectations. The ranked one needs every match, because the nearest
      // pair may come after the capped store is full.
      testing_support::PlainWalkWith(request, wanted, plain, false,
                                     [&](long double x, long double y, long double r) {
                                       if (capped.matches.size() < kResultCapacity) {
                                         capped.matches.push_back({{x, y}, r});
                                       }
                                       every.matches.push_back({{x, y}, r});
                                     });
    } catch (const Error& e) {
      // The capped loop goes on combining once its store is full, so it meets the same fault.
      capped.fault = every.fault = e.what();
    }
    // Sorting comes before the cut to count, or the first pairs met would win over the nearest. It
    // has to be stable: pairs equally near stay in loop order, which fixes how the ranked scan
    // must break ties.
    std::stable_sort(
        every.matches.begin(), every.matches.end(),
        [wanted](const Match& x, const Match& y) { return NearerTo(wanted, x.value, y.value); });
    if (every.matches.size() > count) every.matches.resize(count);

    Run scanned;
    // Declared outside the try, so the pairs stored before a fault can still be read and compared.
    ResultStore store;
    try {
      const ToleranceWindow window = MakeToleranceWindow(wanted, request.tolerance);
      detail::CollectSides(request, workspace);
      detail::ScanPairsWith<kRow>(window, workspace.side_a, detail::SideB(request, workspace),
                                  request.distinct, store, workspace);
    } catch (const Error& e) {
      scanned.fault = e.what();
    }
    const auto rows = store.Rows();
    scanned.matches.assign(rows.begin(), rows.end());
    ExpectSame(scanned, capped, what + " (capped)", true);

    Run ranked;
    try {
      const ToleranceWindow window = MakeToleranceWindow(wanted, request.tolerance);
      // Collected again, so that the ranking starts from fresh sides and not from what the first
      // scan left behind.
      detail::CollectSides(request, workspace);
      const detail::SideValues& side_a = workspace.side_a;
      const detail::SideValues& side_b = detail::SideB(request, workspace);
      detail::RankPairsWith<kRow>(window, wanted, side_a, side_b, count, request.distinct,
                                  workspace);
      // A slot holds indices into the two sides, not the values themselves, so it must be read
      // before the sides are collected for the next trial.
      for (const detail::RankedSlot& slot : workspace.ranked) {
        ranked.matches.push_back({{side_a.values[slot.row], side_b.values[slot.col]}, slot.value});
      }
    } catch (const Error& e) {
      ranked.fault = e.what();
    }
    ExpectSame(ranked, every, what + " (ranked)", false);
    // An ASSERT inside ExpectSame returns only from ExpectSame. Without this check the loop would
    // go on after the first mismatch.
    if (::testing::Test::HasFatalFailure()) return counts;

    counts.found += !capped.fault && !capped.matches.empty();
    // Counts a full store even when the walk faulted later, unlike found, which leaves faulted
    // trials out.
    counts.full += capped.matches.size() == kResultCapacity;
    counts.faults += capped.fault.has_value();
  }
  return counts;
}

// The generator must reach the interesting cases, or the comparison proves little.
void ExpectReached(const Counts& counts) {
  EXPECT_GT(counts.found, 300);
  EXPECT_GT(counts.full, 5);
  EXPECT_GT(counts.faults, 50);
}

// The ratio b / (a + b) falls as a grows: with b = 1 it is 0.5 at a = 1 and 0.25 at a = 3.
TEST(ScanDirections, FallingInAAsThePlainLoop) {
  ExpectReached(CompareWithThePlainLoop<kRatioRow>(PlainRatio, 11));
}

TEST(ScanDirections, FallingInAWithoutItsInverseAsThePlainLoop) {
  ExpectReached(CompareWithThePlainLoop<testing_rows::kRatioUnboundedRow>(PlainRatio, 12));
}

TEST(ScanDirections, FallingInBAsThePlainLoop) {
  ExpectReached(CompareWithThePlainLoop<kGainRow>(PlainGain, 13));
}

}  // namespace
}  // namespace brelune
