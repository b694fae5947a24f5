// Writing the numbers the command line writes for a full E192 search: the candidate texts
// (three digits) and the three prefixed displays of each row. Each case runs the shipped
// expansion and the big-integer one in the same run; "per_value" is the time per number.
//   build/bin/search_bench --benchmark_filter='WriteGeneral|FormatWithPrefix'

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/e192.h"
#include "core/catalog/series.h"
#include "core/text/number_text.h"
#include "core/text/prefix.h"

namespace brelune {
namespace {

using bench::E192Table;

// The candidate values: each series value divided by 100 and by 10 (the whole values are
// written as integers).
std::vector<long double> CandidateValues() {
  std::vector<long double> values;
  const SeriesTable& table = E192Table();
  for (const long double scale : {0.01L, 0.1L})
    for (std::size_t i = 0; i < table.count; ++i) values.push_back(table.values[i] * scale);
  return values;
}

// Every candidate under every prefix: the values a result row shows.
std::vector<long double> SideValues() {
  std::vector<long double> values;
  const SeriesTable& table = E192Table();
  for (const long double factor : UnitFactor)
    for (const long double scale : {0.01L, 0.1L, 1.0L})
      for (std::size_t i = 0; i < table.count; ++i)
        values.push_back(table.values[i] * scale * factor);
  return values;
}

// The numbers FormatWithPrefix hands to WriteGeneral: scaled into the prefix range and
// rounded to two decimals.
std::vector<long double> DisplayedNumbers() {
  std::vector<long double> values;
  for (const long double x : SideValues()) {
    long double scaled = x;
    while (scaled >= 1000) scaled /= 1000;
    while (scaled < 1) scaled *= 1000;
    values.push_back(RoundTwoDecimals(scaled));
  }
  return values;
}

template <class Write>
void RunWrites(benchmark::State& state, const std::vector<long double>& values, Write write) {
  std::size_t length = 0;
  for (auto _ : state) {
    for (const long double x : values) {
      std::string text = write(x);
      length += text.size();
      benchmark::DoNotOptimize(text);
    }
  }
  benchmark::DoNotOptimize(length);
  state.counters["per_value"] = benchmark::Counter(
      static_cast<double>(values.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(std::to_string(values.size()) + " values");
}

void WriteGeneralCandidates(benchmark::State& state, detail::Expansion expansion) {
  const std::vector<long double> values = CandidateValues();
  RunWrites(state, values,
            [expansion](long double x) { return detail::WriteGeneral(x, 3, '.', expansion); });
}

void WriteGeneralDisplays(benchmark::State& state, detail::Expansion expansion) {
  const std::vector<long double> values = DisplayedNumbers();
  RunWrites(state, values,
            [expansion](long double x) { return detail::WriteGeneral(x, 15, '.', expansion); });
}

void FormatWithPrefixRows(benchmark::State& state, detail::Expansion expansion) {
  const std::vector<long double> values = SideValues();
  RunWrites(state, values,
            [expansion](long double x) { return detail::FormatWithPrefix(x, '.', expansion); });
}

using detail::Expansion;
BENCHMARK_CAPTURE(WriteGeneralCandidates, shipped, Expansion::kShipped);
BENCHMARK_CAPTURE(WriteGeneralCandidates, big_integers, Expansion::kBigIntegers);
BENCHMARK_CAPTURE(WriteGeneralDisplays, shipped, Expansion::kShipped);
BENCHMARK_CAPTURE(WriteGeneralDisplays, big_integers, Expansion::kBigIntegers);
BENCHMARK_CAPTURE(FormatWithPrefixRows, shipped, Expansion::kShipped);
BENCHMARK_CAPTURE(FormatWithPrefixRows, big_integers, Expansion::kBigIntegers);

}  // namespace
}  // namespace brelune
