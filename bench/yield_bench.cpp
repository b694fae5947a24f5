// The yield of a selected answer: 20,000 draws and their histogram, the worst case worked
// exactly beside them, for a pair and for a four-part network under each spread; and the
// schematic's layout. Selecting a row should redraw everything within 30 ms.
//   build/bin/search_bench --benchmark_filter='Yield|SchematicLayout'

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/circuits/schematic.h"
#include "core/circuits/yield.h"
#include "tests/support/sample_yields.h"

namespace brelune {
namespace {

YieldRequest Network(YieldSpread spread) { return testing_support::FourPartNetworkYield(spread); }
YieldRequest Regulator(YieldSpread spread) { return testing_support::RegulatorYield(spread); }

void Run(benchmark::State& state, const YieldRequest& request) {
  for (auto _ : state) {
    YieldResult result = RunYield(request);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * request.draws);
}

void YieldNetworkUniform(benchmark::State& s) { Run(s, Network(YieldSpread::Uniform)); }
void YieldNetworkNormal(benchmark::State& s) { Run(s, Network(YieldSpread::Normal)); }
void YieldRegulatorUniform(benchmark::State& s) { Run(s, Regulator(YieldSpread::Uniform)); }
void YieldRegulatorNormal(benchmark::State& s) { Run(s, Regulator(YieldSpread::Normal)); }
BENCHMARK(YieldNetworkUniform)->Unit(benchmark::kMillisecond);
BENCHMARK(YieldNetworkNormal)->Unit(benchmark::kMillisecond);
BENCHMARK(YieldRegulatorUniform)->Unit(benchmark::kMillisecond);
BENCHMARK(YieldRegulatorNormal)->Unit(benchmark::kMillisecond);

void SchematicLayoutFourParts(benchmark::State& state) {
  const std::vector<SchematicText> parts = {
      {"R1", "2.2k"}, {"R2", "4.7k"}, {"R3", "1.5k"}, {"R4", "680"}};
  for (auto _ : state) {
    Schematic s = NetworkSchematic("A // (B + (C // D))", false, parts);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(SchematicLayoutFourParts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brelune
