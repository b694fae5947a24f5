// The network search against the plain walk over every network (every shape, every choice
// of parts, each evaluated in long double and the nearest kept), in the same run, at sizes
// where the plain walk finishes; each case reports both times and their ratio.
//   build/bin/search_bench --benchmark_filter=Network

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <queue>
#include <string>
#include <vector>

#include "core/answers/network.h"
#include "core/answers/parts.h"
#include "tests/support/pattern_tree.h"

namespace brelune {
namespace {

SeriesTable SeriesFile(const std::string& name) {
  const auto path = std::filesystem::path(BRELUNE_E192).parent_path() / name;
  std::ifstream in(path);
  SeriesTable table;
  for (unsigned v = 0; in >> v;) table.values[table.count++] = static_cast<std::uint16_t>(v);
  return table;
}

using pattern_tree::Tree;

long double Evaluate(const Tree& t, const int* parts, const std::vector<long double>& values) {
  if (t.letter >= 0) return values[parts[t.letter]];
  long double sum = 0;
  for (const Tree& m : t.members) {
    const long double v = Evaluate(m, parts, values);
    sum += t.series ? v : 1 / v;
  }
  return t.series ? sum : 1 / sum;
}

// Every choice of parts for every shape: n^k evaluations per shape of k parts.
long double PlainWalk(const NetworkSweepRequest& request, std::size_t count) {
  std::vector<long double> values;
  for (const auto& p : request.parts.values) values.push_back(ToLongDouble(p));
  const long double wanted = ToLongDouble(request.wanted);
  std::priority_queue<long double> best;  // distances, worst on top
  const int n = static_cast<int>(values.size());
  for (const NetworkShape& shape : NetworkShapes()) {
    if (shape.parts > request.max_parts) continue;
    const Tree tree = pattern_tree::Read(shape.pattern);
    int parts[4] = {0, 0, 0, 0};
    for (;;) {
      const long double distance = std::fabs(Evaluate(tree, parts, values) - wanted);
      if (best.size() < count) {
        best.push(distance);
      } else if (distance < best.top()) {
        best.pop();
        best.push(distance);
      }
      int k = 0;
      while (k < shape.parts && ++parts[k] == n) parts[k++] = 0;
      if (k == shape.parts) break;
    }
  }
  while (best.size() > 1) best.pop();
  return best.top();
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Arguments: parts (3 or 4), series (12, 24, 96), the range's top as a power of ten.
void NetworkSweep(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  const std::string series = "E" + std::to_string(state.range(1)) + ".lst";
  const auto table = SeriesFile(series);
  NetworkSweepRequest request;
  request.parts =
      SeriesPartsBetween(table, {ExactDecimal::FromInteger(1), ExactDecimal::PowerOfTen(state.range(2))},
                         SeriesReach::EveryDecade);
  request.wanted = ExactDecimal(false, ExactNatural(314159), -2);  // 3.14159k
  request.max_parts = parts;
  request.count = 10;
  const auto plain_start = std::chrono::steady_clock::now();
  const long double plain_worst = PlainWalk(request, request.count);
  const double plain = Seconds(std::chrono::steady_clock::now() - plain_start);

  std::vector<Network> found;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    found = SearchNetworks(request);
    benchmark::DoNotOptimize(found.data());
  }
  const double sweep =
      Seconds(std::chrono::steady_clock::now() - start) / static_cast<double>(state.iterations());
  const long double worst =
      std::fabs(ToLongDouble(NetworkValue(found.back(), request.parts, false)) -
                ToLongDouble(request.wanted));
  // The plain walk keeps repeats by commutation, so its tenth can only be as near or nearer.
  if (plain_worst > worst * (1 + 1e-12L)) state.SkipWithError("the two walks disagree");
  state.counters["plain_ms"] = plain * 1e3;
  state.counters["sweep_ms"] = sweep * 1e3;
  state.counters["ratio"] = plain / sweep;
  state.SetLabel(series + " 1:1e" + std::to_string(state.range(2)) + ", " +
                 std::to_string(request.parts.size()) + " values");
}
BENCHMARK(NetworkSweep)
    ->Args({3, 12, 3})
    ->Args({3, 24, 6})
    ->Args({4, 12, 3})
    ->Args({4, 24, 3})
    ->ArgNames({"parts", "E", "decades"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brelune
