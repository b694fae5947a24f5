/*
 * Tests the pair search from its pieces up to whole requests: the tolerance window, the combining
 * of two values, then SearchPairs on small hand-worked cases and on random ones. A request names
 * two sides, each a range of units and a range of candidates, and a search fills a ResultStore and
 * returns an outcome or raises an Error. Many tests put a stale count in the store first, because
 * a search has to empty it before anything can fail. The last test compares the search bit for bit
 * with a plain reference loop.
 */
#include "core/scan/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/catalog/series.h"
#include "core/catalog/wanted_value.h"
#include "core/circuits/operation.h"
#include "core/numbers/error.h"
#include "core/scan/ordering.h"
#include "core/text/number_text.h"
#include "core/text/prefix.h"
#include "tests/support/error_message.h"
#include "tests/support/random_requests.h"
#include "tests/support/reference_search.h"

namespace brelune {
namespace {

using testing_support::ErrorMessage;

// Unit bounds in a SideRange are indices into the prefix table, so the tests can also pass -1 or
// 7, which lie outside it.
constexpr int kNoPrefix = PrefixIndex(Prefix::None);
constexpr int kKilo = PrefixIndex(Prefix::Kilo);
constexpr Operation kProduct = Operation::Product;
constexpr Operation kProductOverSum = Operation::ProductOverSum;
constexpr Operation kSum = Operation::Sum;

// Builds the candidates from three-digit series values, each spread over three decades: 100, 220,
// 470 become 1, 2.2, 4.7, 10, 22, 47, 100, 220, 470. The separator goes into the texts, so a
// search must read them with the same one.
CandidateList ListOf(std::initializer_list<std::uint16_t> values, char separator = '.') {
  SeriesTable table;
  for (const std::uint16_t v : values) table.values[table.count++] = v;
  return BuildCandidateList(table, separator);
}

// Built once and kept to the end of the program, so the ranges that point at it stay valid in
// every test.
const CandidateList& E12() {
  static const CandidateList list =
      ListOf({100, 120, 150, 180, 220, 270, 330, 390, 470, 560, 680, 820});
  return list;
}

// Every candidate of the list under prefixes low..high.
SideRange Whole(const CandidateList& list, int unit_low, int unit_high) {
  // Both upper bounds are inclusive, hence size() - 1. Only the list's address is kept, so the
  // list must outlive the request.
  return {unit_low, unit_high, 0, static_cast<int>(list.size()) - 1, &list};
}
SideRange Whole(const CandidateList& list, int unit) { return Whole(list, unit, unit); }

// Leaves the separator and distinct at their defaults; tests that need others set them afterwards.
SearchRequest Request(std::string wanted, std::int32_t tolerance, Operation operation, SideRange a,
                      SideRange b) {
  SearchRequest r;
  r.wanted = std::move(wanted);
  r.tolerance = tolerance;
  r.operation = operation;
  r.a = a;
  r.b = b;
  return r;
}

// The error message SearchPairs raises, or nullopt.
std::optional<std::string> Fault(const SearchRequest& request, ResultStore& store) {
  // The store belongs to the caller, so what it holds after an error can still be examined.
  return ErrorMessage([&] { SearchPairs(request, store); });
}

TEST(ToleranceWindow, BoundsAndFaults) {
  struct Case {
    long double wanted;
    std::int32_t tolerance;
    long double low, high;
  } cases[] = {
      {1000.0L, 10, 900.0L, 1100.0L},  {10000.0L, 5, 9500.0L, 10500.0L},
      {1000.0L, 0, 1000.0L, 1000.0L},  {0.0L, 10, 0.0L, 0.0L},
      {1000.0L, -10, 1100.0L, 900.0L},  // reversed: nothing can match
      {500.0L, 10, 450.0L, 550.0L},
  };
  for (const auto& c : cases) {
    // The bounds are the wanted value plus and minus tolerance percent of it: 10000 with 5 gives
    // 9500 and 10500. Zero gives a window of zero width whatever the tolerance.
    const ToleranceWindow w = MakeToleranceWindow(c.wanted, c.tolerance);
    EXPECT_EQ(w.low, c.low) << static_cast<double>(c.wanted) << " " << c.tolerance;
    EXPECT_EQ(w.high, c.high) << static_cast<double>(c.wanted) << " " << c.tolerance;
  }
  auto message = [](long double wanted, std::int32_t tolerance) {
    return ErrorMessage([&] { MakeToleranceWindow(wanted, tolerance); });
  };
  // Here the first product already overflows: 1e4930 times about 2.1e9 is beyond the largest
  // 80-bit value, near 1.2e4932.
  EXPECT_EQ(message(1e4930L, 2147483647), msg::kOverflow);
  // T x V fits, but V + (T x V) x 0.01 does not.
  EXPECT_EQ(message(std::numeric_limits<long double>::max(), 1), msg::kOverflow);
}

TEST(Combine, OperationsAndFaults) {
  struct Case {
    Operation operation;
    long double a, b, r;
  } cases[] = {
      {kProduct, 3, 6, 18},
      {kProductOverSum, 3, 6, 2},
      {kSum, 3, 6, 9},
      {kProductOverSum, 0, 5, 0},
  };
  for (const auto& c : cases) {
    // The product over the sum of 3 and 6 is 18 / 9 = 2. A single zero is no fault, since 0 / 5 is
    // 0.
    EXPECT_EQ(Combine(c.operation, c.a, c.b), c.r) << static_cast<int>(c.operation);
  }
  auto message = [](Operation op, long double a, long double b) {
    return ErrorMessage([&] { Combine(op, a, b); });
  };
  // The two faults differ in the numerator: 0 and 0 give 0 / 0, an invalid operation, while -2 and
  // 2 give -4 / 0, a division by zero.
  EXPECT_EQ(message(kProductOverSum, 0, 0), msg::kInvalidOperation);
  EXPECT_EQ(message(kProductOverSum, -2, 2), msg::kZeroDivide);
  EXPECT_EQ(message(kProduct, 1e4000L, 1e4000L), msg::kOverflow);
  // The signs of the zeros change nothing: the sum is still zero and so is the product.
  EXPECT_EQ(message(kProductOverSum, -0.0L, 0.0L), msg::kInvalidOperation);
}

TEST(SearchPairs, SumExampleStoresTwelvePairsInLoopOrder) {
  const CandidateList list = ListOf({100, 220, 470});
  ResultStore store;
  const auto outcome =
      SearchPairs(Request("500", 10, kSum, Whole(list, kNoPrefix), Whole(list, kNoPrefix)), store);
  ASSERT_EQ(outcome, SearchOutcome::Found);
  // The window is 450 to 550, and A is the outer loop. 47 + 470 = 517 is in, 100 + 470 = 570 is
  // out, and 220 + 220 = 440 falls short. With A at 470 the same six partners follow in rising
  // order.
  const std::array<std::array<long double, 2>, 12> pairs = {{
      {1, 470},
      {2.2L, 470},
      {4.7L, 470},
      {10, 470},
      {22, 470},
      {47, 470},
      {470, 1},
      {470, 2.2L},
      {470, 4.7L},
      {470, 10},
      {470, 22},
      {470, 47},
  }};
  // Fatal, because the loop below reads twelve entries.
  ASSERT_EQ(store.ResultCount, 12);
  for (int n = 0; n < 12; ++n) {
    EXPECT_EQ(store.entries[n].a(), pairs[n][0]) << n;
    EXPECT_EQ(store.entries[n].b(), pairs[n][1]) << n;
    EXPECT_EQ(store.entries[n].value, pairs[n][0] + pairs[n][1]) << n;
  }
}

TEST(SearchPairs, ParallelExampleKeepsOnlyPairsInsideTheWindow) {
  ResultStore store;
  ASSERT_EQ(
      SearchPairs(Request("10k", 5, kProductOverSum, Whole(E12(), kKilo), Whole(E12(), kKilo)),
                  store),
      SearchOutcome::Found);
  // Looks for one exact ordered pair, so (15000, 27000) and (27000, 15000) are separate questions.
  auto stored = [&](long double a, long double b) {
    for (int n = 0; n < store.ResultCount; ++n) {
      if (store.entries[n].a() == a && store.entries[n].b() == b) return true;
    }
    return false;
  };
  EXPECT_FALSE(stored(22000, 22000));   // 11k
  EXPECT_FALSE(stored(12000, 120000));  // about 10.9k
  EXPECT_TRUE(stored(15000, 27000));    // about 9.64k
  EXPECT_TRUE(stored(27000, 15000));    // both orders are kept
  // Both bounds belong to the window, so the checks are inclusive.
  for (int n = 0; n < store.ResultCount; ++n) {
    EXPECT_GE(store.entries[n].value, 9500.0L);
    EXPECT_LE(store.entries[n].value, 10500.0L);
  }
}

TEST(SearchPairs, SmallCases) {
  const CandidateList one = {"1"};
  const CandidateList hundred = {"100"};
  // Indices 0 to 2 pick 1, 2 and 3, and index 6 picks 100. In the case with independent ranges,
  // both sides run over several units, yet only 1 under kilo plus a plain 100 gives exactly 1100.
  const CandidateList three = ListOf({100, 200, 300});  // 1 2 3 10 20 30 100 200 300
  struct Case {
    const char* name;
    SearchRequest request;
    // An empty or invalid range is no error, just NoMatch. A unit bound outside the table empties
    // the whole search and is not clipped: with 7 as upper bound the plain 1 + 3 = 4 would
    // otherwise be found.
    SearchOutcome outcome;
    // Listed in the order they must be stored. In the first case 1000 + 100 = 1100 lies exactly on
    // the upper bound and still counts.
    std::vector<std::array<long double, 3>> entries;  // (A, B, R)
  } cases[] = {
      {"sum exactly on the upper bound",
       Request("1k", 10, kSum, Whole(one, kKilo), Whole(hundred, kNoPrefix)),
       SearchOutcome::Found,
       {{1000, 100, 1100}}},
      {"start-up selections find no product near 100u",
       Request("100u", 10, kProduct, Whole(E12(), kKilo), Whole(E12(), kKilo)),
       SearchOutcome::NoMatch,
       {}},
      {"tolerance 0 keeps exact hits",
       Request("4", 0, kSum, {kNoPrefix, kNoPrefix, 0, 2, &three},
               {kNoPrefix, kNoPrefix, 0, 2, &three}),
       SearchOutcome::Found,
       {{1, 3, 4}, {2, 2, 4}, {3, 1, 4}}},
      {"negative tolerance matches nothing",
       Request("4", -10, kSum, {kNoPrefix, kNoPrefix, 0, 2, &three},
               {kNoPrefix, kNoPrefix, 0, 2, &three}),
       SearchOutcome::NoMatch,
       {}},
      {"reversed unit range",
       Request("4", 10, kSum, {kKilo, kNoPrefix, 0, 2, &three}, Whole(three, kNoPrefix)),
       SearchOutcome::NoMatch,
       {}},
      {"reversed candidate range",
       Request("4", 10, kSum, Whole(three, kNoPrefix), {kNoPrefix, kNoPrefix, 2, 1, &three}),
       SearchOutcome::NoMatch,
       {}},
      {"unit selector without selection",
       Request("4", 10, kSum, Whole(three, kNoPrefix), {-1, kNoPrefix, 0, 2, &three}),
       SearchOutcome::NoMatch,
       {}},
      {"unit index beyond the table",
       Request("4", 10, kSum, {kNoPrefix, 7, 0, 2, &three}, Whole(three, kNoPrefix)),
       SearchOutcome::NoMatch,
       {}},
      {"units and candidates are independent ranges",
       Request("1.1k", 0, kSum, {kNoPrefix, kKilo, 0, 0, &three}, {kNoPrefix, kKilo, 6, 6, &three}),
       SearchOutcome::Found,
       {{1000, 100, 1100}}},
      {"single candidates on each side",
       Request("5", 0, kSum, {kNoPrefix, kNoPrefix, 1, 1, &three},
               {kNoPrefix, kNoPrefix, 2, 2, &three}),
       SearchOutcome::Found,
       {{2, 3, 5}}},
      {"wanted value zero with a zero-width window",
       Request("0", 10, kProduct, Whole(three, kNoPrefix), Whole(three, kNoPrefix)),
       SearchOutcome::NoMatch,
       {}},
  };
  for (const auto& c : cases) {
    ResultStore store;
    // With no match the count must come back as 0, so a search that wrote it only on success would
    // be caught here.
    store.ResultCount = 7;  // stale from an earlier search
    EXPECT_EQ(SearchPairs(c.request, store), c.outcome) << c.name;
    ASSERT_EQ(store.ResultCount, static_cast<int>(c.entries.size())) << c.name;
    for (int n = 0; n < store.ResultCount; ++n) {
      EXPECT_EQ(store.entries[n].a(), c.entries[n][0]) << c.name << " #" << n;
      EXPECT_EQ(store.entries[n].b(), c.entries[n][1]) << c.name << " #" << n;
      EXPECT_EQ(store.entries[n].value, c.entries[n][2]) << c.name << " #" << n;
    }
  }
}

TEST(SearchPairs, DistinctLeavesOutPairsMetEarlierInEitherOrder) {
  // Sums near 500 give twelve ordered pairs on this list; without the reversed ones six are left.
  const CandidateList list = ListOf({100, 220, 470});  // 1 2.2 4.7 10 22 47 100 220 470
  // Repeats each value, so (2, 3) comes up twice in the row of the first 2, and again in the row
  // of the second. Only the first one may be stored.
  const CandidateList twice = {"2", "3", "2", "3"};
  // With only 3 on side A, the pair is met as (3, 2) and stays that way. Pairs are not put in
  // rising order; the first one met is kept as it is.
  const CandidateList three = {"3"};
  struct Case {
    const char* name;
    SearchRequest request;
    std::vector<std::array<long double, 2>> pairs;  // (A, B) in store order
  } cases[] = {
      {"the sum example keeps each pair once, in its first order",
       Request("500", 10, kSum, Whole(list, kNoPrefix), Whole(list, kNoPrefix)),
       {{1, 470}, {2.2L, 470}, {4.7L, 470}, {10, 470}, {22, 470}, {47, 470}}},
      {"repeated values on both sides",
       Request("5", 0, kSum, Whole(twice, kNoPrefix), Whole(twice, kNoPrefix)),
       {{2, 3}}},
      {"a pair of equal values is its own reverse",
       Request("6", 0, kSum, Whole(twice, kNoPrefix), Whole(twice, kNoPrefix)),
       {{3, 3}}},
      {"the reversed pair counts only when it comes earlier",
       Request("5", 0, kSum, Whole(three, kNoPrefix), Whole(twice, kNoPrefix)),
       {{3, 2}}},
      {"A's later row meets the reverse of an earlier one",
       Request("5", 0, kSum, {kNoPrefix, kNoPrefix, 0, 1, &twice},
               {kNoPrefix, kNoPrefix, 0, 1, &twice}),
       {{2, 3}}},
  };
  for (auto& c : cases) {
    // Set here for all cases, which is why the loop takes them by non-const reference.
    c.request.distinct = true;
    ResultStore store;
    SearchPairs(c.request, store);
    ASSERT_EQ(store.ResultCount, static_cast<int>(c.pairs.size())) << c.name;
    for (int n = 0; n < store.ResultCount; ++n) {
      EXPECT_EQ(store.entries[n].a(), c.pairs[n][0]) << c.name << " #" << n;
      EXPECT_EQ(store.entries[n].b(), c.pairs[n][1]) << c.name << " #" << n;
    }
  }
}

TEST(SearchPairs, KeepsTheFirstThousandMatchesInLoopOrder) {
  CandidateList list;
  for (int v = 1; v <= 40; ++v) list.push_back(std::to_string(v));
  ResultStore store;
  // 1600 sums, all inside a window from -9999 to 10001.
  ASSERT_EQ(SearchPairs(Request("1", 1000000, kSum, Whole(list, kNoPrefix), Whole(list, kNoPrefix)),
                        store),
            SearchOutcome::Found);
  ASSERT_EQ(store.ResultCount, kResultCapacity);
  for (int n = 0; n < kResultCapacity; ++n) {
    // A moves on after every 40 values of B. The last entry, n = 999, is 24 * 40 + 39, so A is 25
    // and B is 40, and the remaining 600 sums are dropped.
    ASSERT_EQ(store.entries[n].a(), n / 40 + 1) << n;
    ASSERT_EQ(store.entries[n].b(), n % 40 + 1) << n;
  }
}

TEST(SearchPairs, RejectionAndWantedValueErrorsLeaveTheStoreEmpty) {
  ResultStore store;
  // A fresh stale count before each call shows that the store is emptied on all three ways out: a
  // refused suffix, an unreadable text and a window that overflows.
  store.ResultCount = 3;
  // A refused suffix is an ordinary outcome, with no error raised. An empty text, further down,
  // does raise one.
  EXPECT_EQ(SearchPairs(Request("47nF", 10, kSum, Whole(E12(), kKilo), Whole(E12(), kKilo)), store),
            SearchOutcome::Rejected);
  EXPECT_EQ(store.ResultCount, 0);
  store.ResultCount = 3;
  EXPECT_EQ(Fault(Request("", 10, kSum, Whole(E12(), kKilo), Whole(E12(), kKilo)), store),
            std::string(msg::kRangeCheck));
  EXPECT_EQ(store.ResultCount, 0);
  store.ResultCount = 3;
  EXPECT_EQ(
      Fault(Request("1e4930", 2147483647, kSum, Whole(E12(), kKilo), Whole(E12(), kKilo)), store),
      std::string(msg::kOverflow));
  EXPECT_EQ(store.ResultCount, 0);
}

TEST(SearchPairs, AWantedValueAlreadyReadTakesThePlaceOfTheText) {
  // The text is not looked at: neither its refused suffix nor its value.
  SearchRequest request =
      Request("47nF", 0, kProduct, Whole(E12(), kNoPrefix), Whole(E12(), kNoPrefix));
  ResultStore store;
  store.ResultCount = 5;
  // Read from the text, this request would be rejected, so Found shows that the number passed in
  // is the one used.
  ASSERT_EQ(SearchPairs(1000.0L, request, store), SearchOutcome::Found);
  ASSERT_GT(store.ResultCount, 0);
  // With tolerance 0 each stored product must be exactly 1000, such as 10 times 100.
  for (int n = 0; n < store.ResultCount; ++n) EXPECT_EQ(store.entries[n].value, 1000.0L);

  // Both entry points store the same pairs for the same value, and both empty the store.
  for (const char* wanted : {"1k", "1e30"}) {
    request.wanted = wanted;
    request.tolerance = 10;
    ResultStore from_text, from_value;
    from_value.ResultCount = 7;
    const auto outcome = SearchPairs(request, from_text);
    // Parsed with '.', the separator the request has by default, so both entry points start from
    // the same number.
    const long double value = ParseWantedValue(wanted, '.').value;
    EXPECT_EQ(SearchPairs(value, request, from_value), outcome) << wanted;
    ASSERT_EQ(from_value.ResultCount, from_text.ResultCount) << wanted;
    for (int n = 0; n < from_text.ResultCount; ++n) {
      EXPECT_EQ(from_value.entries[n].a(), from_text.entries[n].a());
      EXPECT_EQ(from_value.entries[n].b(), from_text.entries[n].b());
    }
  }
}

TEST(SearchPairs, FaultsKeepWhatWasStoredBefore) {
  const CandidateList empty;
  const CandidateList one_zero = {"1", "0"};
  const CandidateList bad_second = {"2", "x"};
  const CandidateList two = {"2"};
  // A candidate index with no text behind it is read as an empty text, so empty sides and indices
  // past the end raise this message.
  const std::string not_a_number = msg::NotANumber("");
  // Candidates are read as the loops reach them, so a fault appears only if its place is reached,
  // and pairs stored before it stay. In the bad B case 2 + 2 = 4 is stored first, then "x" stops
  // the search with a count of 1.
  struct Case {
    const char* name;
    SearchRequest request;
    // nullopt means the search must end normally: a side whose unit loop never runs is not read,
    // even if it is empty.
    std::optional<std::string> fault;
    int stored;
  } cases[] = {
      // 0/0 comes at (0, 0) after (1,1) -> 0.5, (1,0) -> 0 and (0,1) -> 0 were combined.
      {"0/0 of the product over sum",
       Request("0.5", 0, kProductOverSum, Whole(one_zero, kNoPrefix), Whole(one_zero, kNoPrefix)),
       std::string(msg::kInvalidOperation), 1},
      {"empty side B once A has a value",
       Request("4", 0, kSum, Whole(two, kNoPrefix), {kNoPrefix, kNoPrefix, -1, -1, &empty}),
       not_a_number, 0},
      {"empty side A",
       Request("4", 0, kSum, {kNoPrefix, kNoPrefix, -1, -1, &empty}, Whole(two, kNoPrefix)),
       not_a_number, 0},
      {"empty side B is never read when A's unit loop is empty",
       Request("4", 0, kSum, {-1, -1, 0, 0, &two}, {kNoPrefix, kNoPrefix, -1, -1, &empty}),
       std::nullopt, 0},
      {"empty side A is never read when its unit loop is empty",
       Request("4", 0, kSum, {kNoPrefix, -1, -1, -1, &empty}, Whole(two, kNoPrefix)), std::nullopt,
       0},
      {"empty side B is never read when its unit range is reversed",
       Request("4", 0, kSum, Whole(two, kNoPrefix), {kKilo, kNoPrefix, -1, -1, &empty}),
       std::nullopt, 0},
      {"empty side B is never read when its unit loop is empty",
       Request("4", 0, kSum, Whole(two, kNoPrefix), {-1, -1, -1, -1, &empty}), std::nullopt, 0},
      {"a bad B text after a match",
       Request("4", 0, kSum, Whole(two, kNoPrefix), Whole(bad_second, kNoPrefix)),
       msg::NotANumber("x"), 1},
      {"a bad A text after a row of matches",
       Request("4", 0, kSum, Whole(bad_second, kNoPrefix), Whole(two, kNoPrefix)),
       msg::NotANumber("x"), 1},
      {"a candidate index beyond the list",
       Request("4", 0, kSum, Whole(two, kNoPrefix), {kNoPrefix, kNoPrefix, 0, 1, &two}),
       not_a_number, 1},
  };
  for (const auto& c : cases) {
    ResultStore store;
    EXPECT_EQ(Fault(c.request, store), c.fault) << c.name;
    // Checked after a fault as well, since the count must cover just the pairs stored up to it.
    EXPECT_EQ(store.ResultCount, c.stored) << c.name;
  }
}

TEST(SearchPairs, WorksUnderACommaSeparator) {
  const CandidateList list = ListOf({100, 220, 470}, ',');
  SearchRequest request = Request("0,5k", 10, kSum, Whole(list, kNoPrefix), Whole(list, kNoPrefix));
  request.separator = ',';
  ResultStore store;
  EXPECT_EQ(SearchPairs(request, store), SearchOutcome::Found);
  // The wanted "0,5k" is 500, so these are the same twelve pairs as in the sum example.
  EXPECT_EQ(store.ResultCount, 12);
  // A list written under "." read back under "," fails on its first decimal text.
  const CandidateList dotted = ListOf({220});
  request.a = Whole(dotted, kNoPrefix);
  // Only side A was replaced, and its first candidate, "2.2", cannot be read with a comma as
  // separator.
  EXPECT_EQ(Fault(request, store), msg::NotANumber("2.2"));
}

// ---- The shipped search against the plain loop on random requests ----

bool SameBits(long double x, long double y) {
  return std::memcmp(&x, &y, 10) == 0;  // the 80 significant bits, not the padding
}

// What one search did. If it faulted, outcome still has its initial value and says nothing.
struct SearchRun {
  SearchOutcome outcome = SearchOutcome::NoMatch;
  std::optional<std::string> fault;
  ResultStore store;
};

// Takes any callable with a request and a store, so the reference function and the lambda that
// binds the workspace go through the same steps.
template <class Search>
SearchRun RunSearch(const SearchRequest& request, Search search) {
  SearchRun run;
  // A stale count, so both searches have to empty the store themselves.
  run.store.ResultCount = 99;
  try {
    run.outcome = search(request, run.store);
  } catch (const Error& e) {
    run.fault = e.what();
  }
  return run;
}

TEST(SearchPairs, MatchesThePlainLoopOnRandomRequests) {
  // The fixed seed makes the requests the same on every run, so a trial number from a failure can
  // be followed up.
  testing_support::RandomRequests random(20240601);
  int found = 0, full = 0, faults = 0;
  int fewer = 0;       // distinct requests that left pairs out
  int full_count = 0;  // the store's count for the request without distinct
  // One workspace for every trial: whatever a search leaves in it must not matter.
  SearchWorkspace workspace;
  const auto shipped = [&workspace](const SearchRequest& r, ResultStore& s) {
    return SearchPairs(r, s, workspace);
  };
  for (int trial = 0; trial < 20000; ++trial) {
    const char separator = random.Chance(0.8) ? '.' : ',';
    const CandidateList a = random.List(separator);
    const CandidateList b_own = random.List(separator);
    // About three times in ten both sides share one list object, and otherwise they have their
    // own.
    const CandidateList& b = random.Chance(0.3) ? a : b_own;
    SearchRequest request = random.Request(a, b, separator);

    // Every third request again with distinct pairs only.
    for (const bool distinct : {false, true}) {
      if (distinct && trial % 3 != 0) break;
      request.distinct = distinct;
      const SearchRun expected = RunSearch(request, testing_support::PlainSearchPairs);
      const SearchRun actual = RunSearch(request, shipped);
      const std::string what = "trial " + std::to_string(trial) + " wanted '" + request.wanted +
                               "' op " + std::to_string(static_cast<int>(request.operation)) +
                               " tolerance " + std::to_string(request.tolerance) +
                               (distinct ? " distinct" : "");
      ASSERT_EQ(actual.fault, expected.fault) << what;
      // After a fault there is no outcome to compare, but the stored pairs are still checked
      // below.
      if (!expected.fault) {
        ASSERT_EQ(actual.outcome, expected.outcome) << what;
      }
      // Fatal, because the loop reads both stores up to the expected count.
      ASSERT_EQ(actual.store.ResultCount, expected.store.ResultCount) << what;
      const ResultStore& x = actual.store;
      const ResultStore& y = expected.store;
      for (int n = 0; n < y.ResultCount; ++n) {
        ASSERT_TRUE(SameBits(x.entries[n].a(), y.entries[n].a())) << what << " #" << n;
        ASSERT_TRUE(SameBits(x.entries[n].b(), y.entries[n].b())) << what << " #" << n;
        ASSERT_TRUE(SameBits(x.entries[n].value, y.entries[n].value)) << what << " #" << n;
      }
      if (distinct) {
        // full_count comes from the pass just before, for the same request without distinct. If
        // both passes fill the store the counts are equal, and the trial is not counted even
        // though pairs were left out.
        fewer += expected.store.ResultCount < full_count;
        // Keeps the second pass out of the totals below, which count each request once.
        continue;
      }
      full_count = expected.store.ResultCount;
      // Counts requests that stored something, including those that faulted afterwards, so one
      // request can add to both found and faults.
      found += expected.store.ResultCount > 0;
      full += expected.store.ResultCount == kResultCapacity;
      faults += expected.fault.has_value();
    }
  }
  // The generator must reach the interesting cases, or the comparison proves little.
  EXPECT_GT(found, 400);
  EXPECT_GT(full, 20);
  EXPECT_GT(faults, 100);
  EXPECT_GT(fewer, 300);
}

}  // namespace
}  // namespace brelune
