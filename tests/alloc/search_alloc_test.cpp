// Allocations counted around searches that reuse a workspace: once the workspace has served
// the same requests, searching again allocates nothing. Every allocation of this program
// goes through the operators below.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/catalog/series.h"
#include "core/circuits/operation.h"
#include "core/requests/closest.h"
#include "core/scan/search.h"
#include "tests/support/plain_allocation.h"

namespace {
std::atomic<long> allocations{0};

void* Allocate(std::size_t size, std::size_t alignment) {
  ++allocations;
  return brelune::testing_support::PlainAllocation(size, alignment);
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace brelune {
namespace {

// A 96-value series: every side holds 288 candidates under each of the seven prefixes.
const CandidateList& Series96() {
  static const CandidateList list = [] {
    SeriesTable table;
    for (int i = 0; i < 96; ++i) {
      table.values[table.count++] =
          static_cast<std::uint16_t>(std::lround(100 * std::pow(10.0, i / 96.0)));
    }
    return BuildCandidateList(table, '.');
  }();
  return list;
}

std::vector<SearchRequest> Requests() {
  const CandidateList& list = Series96();
  const SideRange all = {0, 6, 0, static_cast<int>(list.size()) - 1, &list};
  const SideRange some = {2, 5, 10, 200, &list};
  std::vector<SearchRequest> requests;
  for (const Operation operation :
       {Operation::Product, Operation::ProductOverSum, Operation::Sum}) {
    // Many matches, exact hits only, none at all, and side B another range. The wanted
    // texts convert without a big-integer detour (exponents within 27 decades).
    for (const auto& [wanted, tolerance] :
         std::vector<std::pair<const char*, int>>{{"1k", 10}, {"1k", 0}, {"1e20", 1}}) {
      SearchRequest r;
      r.wanted = wanted;
      r.tolerance = tolerance;
      r.operation = operation;
      r.a = all;
      r.b = all;
      requests.push_back(r);
      r.b = some;
      requests.push_back(r);
      r.distinct = true;
      requests.push_back(r);
      r.b = all;
      requests.push_back(r);
    }
  }
  return requests;
}

TEST(SearchWorkspace, SearchingAgainAllocatesNothing) {
  const std::vector<SearchRequest> requests = Requests();
  SearchWorkspace workspace;
  ResultStore store;
  for (const SearchRequest& r : requests) SearchPairs(r, store, workspace);
  for (const SearchRequest& r : requests) {
    const long before = allocations;
    SearchPairs(r, store, workspace);
    EXPECT_EQ(allocations - before, 0)
        << r.wanted << " op " << static_cast<int>(r.operation) << " tolerance " << r.tolerance;
  }
}

// The ranked search allocates only the pairs it returns.
TEST(SearchWorkspace, RankingAgainAllocatesOnlyTheAnswer) {
  const std::vector<SearchRequest> requests = Requests();
  SearchWorkspace workspace;
  for (const SearchRequest& r : requests) SearchClosest(r, 10, workspace);
  for (const SearchRequest& r : requests) {
    const long before = allocations;
    const ClosestResult result = SearchClosest(r, 10, workspace);
    EXPECT_EQ(allocations - before, result.matches.empty() ? 0 : 1)
        << r.wanted << " op " << static_cast<int>(r.operation) << " tolerance " << r.tolerance;
  }
}

}  // namespace
}  // namespace brelune
