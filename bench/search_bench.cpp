// The pair search on E192 over all seven prefixes on both sides (4032 values a side,
// about 16 million pairs): the plain loop, which converts B's text for every pair, against
// the shipped search.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "core/number_text.h"
#include "core/prefix.h"
#include "core/search.h"
#include "core/series.h"
#include "core/text_lines.h"
#include "tests/support/reference_search.h"

namespace brelune {
namespace {

const CandidateList& E192() {
  static const CandidateList list = [] {
    std::ifstream in(BRELUNE_E192, std::ios::binary);
    if (!in) {
      std::cerr << "cannot open " << BRELUNE_E192 << "\n";
      std::exit(1);
    }
    SeriesTable table;
    for (const std::string& line : ReadLines(in, kSeriesCapacity)) {
      table.values[table.count++] = static_cast<std::uint16_t>(ReadInteger(line));
    }
    return BuildCandidateList(table, '.');
  }();
  return list;
}

// Per operation, a wanted value with thousands of matches and one with none.
const char* Wanted(Operation operation, bool many) {
  if (!many) return "1e30";
  return operation == Operation::Product ? "1" : "1k";
}

SearchRequest Request(const benchmark::State& state) {
  const CandidateList& list = E192();
  SearchRequest r;
  r.operation = static_cast<Operation>(state.range(0));
  r.tolerance = static_cast<std::int32_t>(state.range(1));
  r.wanted = Wanted(r.operation, state.range(2) == 0);
  const SideRange all = {PrefixIndex(Prefix::Pico), PrefixIndex(Prefix::Mega), 0, static_cast<int>(list.size()) - 1, &list};
  r.a = all;
  r.b = all;
  return r;
}

template <class Search>
void RunSearch(benchmark::State& state, Search search) {
  const SearchRequest request = Request(state);
  ResultStore store;
  for (auto _ : state) {
    search(request, store);
    benchmark::DoNotOptimize(store.ResultCount);
  }
  state.SetLabel("wanted " + request.wanted + ", " + std::to_string(store.ResultCount) +
                 " stored");
}

void Shipped(benchmark::State& state) {
  RunSearch(state, [](const SearchRequest& r, ResultStore& s) { return SearchPairs(r, s); });
}
void PlainLoop(benchmark::State& state) {
  RunSearch(state, testing_support::PlainSearchPairs);
}

// Arguments: operation (0 product, 1 parallel, 2 sum), tolerance, 0 many matches / 1 none.
// Tolerance 0 keeps only exact hits: the store never fills, so every row is searched.
void Cases(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{0, 1, 2}, {1, 10}, {0, 1}});
  b->ArgsProduct({{0, 1, 2}, {0}, {0}});
  b->ArgNames({"op", "tol", "none"});
}
BENCHMARK(Shipped)->Apply(Cases)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Apply(Cases)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace brelune
