// The pair search on E192 over all seven prefixes on both sides (4032 values a side,
// about 16 million pairs): the plain loop, which converts B's text for every pair, against
// the shipped search, in the same run; each case reports both times and their ratio.
//   build/bin/search_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/e192.h"
#include "core/catalog/series.h"
#include "core/circuits/operation.h"
#include "core/requests/closest.h"
#include "core/scan/search.h"
#include "core/text/number_text.h"
#include "core/text/prefix.h"
#include "tests/support/reference_closest.h"
#include "tests/support/reference_search.h"

namespace brelune {
namespace {

const CandidateList& E192() {
  static const CandidateList list = BuildCandidateList(bench::E192Table(), '.');
  return list;
}

// Per operation, a wanted value with thousands of matches and one with none.
const char* Wanted(Operation operation, bool many) {
  if (!many) return "1e30";
  if (operation == Operation::Ratio) return "500m";
  if (operation == Operation::Gain) return "11";
  return operation == Operation::Product ? "1" : "1k";
}

SearchRequest Request(const benchmark::State& state) {
  const CandidateList& list = E192();
  SearchRequest r;
  r.operation = static_cast<Operation>(state.range(0));
  r.tolerance = static_cast<std::int32_t>(state.range(1));
  r.wanted = Wanted(r.operation, state.range(2) == 0);
  const SideRange all = {PrefixIndex(Prefix::Pico), PrefixIndex(Prefix::Mega), 0,
                         static_cast<int>(list.size()) - 1, &list};
  r.a = all;
  r.b = all;
  return r;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// One case: the plain loop timed once, then the shipped search (reusing its workspace, as
// the programs do) timed by the benchmark; both in the same run, so the ratio compares like
// with like. Wall-clock times, the user's view.
void Search(benchmark::State& state) {
  const SearchRequest request = Request(state);
  ResultStore store;
  const auto plain_start = std::chrono::steady_clock::now();
  testing_support::PlainSearchPairs(request, store);
  const double plain = Seconds(std::chrono::steady_clock::now() - plain_start);
  const int plain_count = store.ResultCount;

  SearchWorkspace workspace;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    SearchPairs(request, store, workspace);
    benchmark::DoNotOptimize(store.ResultCount);
  }
  const double shipped =
      Seconds(std::chrono::steady_clock::now() - start) / static_cast<double>(state.iterations());
  if (store.ResultCount != plain_count) state.SkipWithError("the two searches disagree");
  state.counters["plain_ms"] = plain * 1e3;
  state.counters["shipped_us"] = shipped * 1e6;
  state.counters["ratio"] = plain / shipped;
  state.SetLabel("wanted " + request.wanted + ", " + std::to_string(store.ResultCount) + " stored");
}

// Arguments: operation (0 product, 1 parallel, 2 sum, 3 ratio, 4 gain), tolerance, 0 many
// matches / 1 none. Tolerance 0 keeps only exact hits: the store never fills, so every row
// is searched.
void Cases(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{0, 1, 2, 3, 4}, {1, 10}, {0, 1}});
  b->ArgsProduct({{0, 1, 2, 3, 4}, {0}, {0}});
  b->ArgNames({"op", "tol", "none"});
}
BENCHMARK(Search)->Apply(Cases)->Unit(benchmark::kMicrosecond);

// The ten nearest distinct pairs for 10k in parallel within 1 %, over the same ranges: the
// ranked search against the shipped plain search of the same request and against the plain
// ranked loop (every pair, every match kept and sorted), all in the same run.
void Closest(benchmark::State& state) {
  const CandidateList& list = E192();
  SearchRequest request;
  request.operation = Operation::ProductOverSum;
  request.tolerance = 1;
  request.wanted = "10k";
  request.a = request.b = {0, 6, 0, static_cast<int>(list.size()) - 1, &list};
  request.distinct = true;
  SearchWorkspace workspace;
  ResultStore store;
  const auto timed = [](auto run, int times) {
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < times; ++n) run();
    return Seconds(std::chrono::steady_clock::now() - start) / times;
  };
  const double plain = timed([&] { testing_support::PlainSearchClosest(request, 10); }, 1);
  SearchPairs(request, store, workspace);
  const double search = timed([&] { SearchPairs(request, store, workspace); }, 200);
  ClosestResult result;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    result = SearchClosest(request, 10, workspace);
    benchmark::DoNotOptimize(result.matches.data());
  }
  const double closest =
      Seconds(std::chrono::steady_clock::now() - start) / static_cast<double>(state.iterations());
  state.counters["closest_us"] = closest * 1e6;
  state.counters["search_us"] = search * 1e6;
  state.counters["closest_per_search"] = closest / search;
  state.counters["plain_ranked_ms"] = plain * 1e3;
  state.counters["ratio"] = plain / closest;
  state.SetLabel(std::to_string(result.matches.size()) + " nearest distinct pairs");
}
BENCHMARK(Closest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brelune
