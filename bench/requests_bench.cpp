// Requests as the workbench window asks them: cold (the parts built anew), warm (the same
// parts asked again with another wanted value, through one RequestMemo), and how soon a
// stopped search returns.
//   build/bin/search_bench --benchmark_filter='Request|Stop'
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <stop_token>
#include <thread>

#include "bench/e192.h"
#include "core/requests/requests.h"

namespace brelune {
namespace {

ExactDecimal Dec(std::int64_t digits, std::int64_t exponent) {
  return ScaledByPowerOfTen(ExactDecimal::FromInteger(digits), exponent);
}

SeriesTable E24() {
  SeriesTable table;
  const SeriesTable& e192 = bench::E192Table();
  for (std::size_t n = 0; n < e192.count; n += 8) table.values[table.count++] = e192.values[n];
  return table;
}

// What a user types in turn.
const std::array<ExactDecimal, 4>& Wanted() {
  static const std::array<ExactDecimal, 4> wanted = {Dec(314159, -2), Dec(33, 2), Dec(465, 1),
                                                     Dec(1234, 0)};
  return wanted;
}

// Networks of exactly N parts over E24 from 10 to 1M (121 values), the ten nearest.
NetworkRequest Networks(int parts) {
  NetworkRequest request;
  request.parts = FromSeries{E24(), {Dec(1, 1), Dec(1, 6)}};
  request.max_parts = parts;
  request.exactly = true;
  return request;
}

void RequestCold(benchmark::State& state) {
  NetworkRequest request = Networks(static_cast<int>(state.range(0)));
  std::size_t k = 0;
  for (auto _ : state) {
    request.wanted = Wanted()[k++ % Wanted().size()];
    benchmark::DoNotOptimize(FindAnswers(request).size());
  }
}
BENCHMARK(RequestCold)->DenseRange(2, 4)->ArgName("parts")->Unit(benchmark::kMicrosecond);

void RequestWarm(benchmark::State& state) {
  NetworkRequest request = Networks(static_cast<int>(state.range(0)));
  RequestMemo memo;
  request.wanted = Wanted()[0];
  FindAnswers(request, {}, nullptr, &memo);
  std::size_t k = 1;
  for (auto _ : state) {
    request.wanted = Wanted()[k++ % Wanted().size()];
    benchmark::DoNotOptimize(FindAnswers(request, {}, nullptr, &memo).size());
  }
}
BENCHMARK(RequestWarm)->DenseRange(2, 4)->ArgName("parts")->Unit(benchmark::kMicrosecond);

// A divider over E96 from 1 to 10M, cold and warm.
void RequestDivider(benchmark::State& state) {
  SeriesTable e96;
  const SeriesTable& e192 = bench::E192Table();
  for (std::size_t n = 0; n < e192.count; n += 2) e96.values[e96.count++] = e192.values[n];
  CircuitRequest request;
  request.source = Dec(12, 0);
  request.a = FromSeries{e96, {Dec(1, 0), Dec(1, 7)}};
  request.b = request.a;
  const std::array<ExactDecimal, 3> wanted = {Dec(33, -1), Dec(5, 0), Dec(18, -1)};
  const bool warm = state.range(0) != 0;
  RequestMemo memo;
  std::size_t k = 0;
  for (auto _ : state) {
    request.wanted = wanted[k++ % wanted.size()];
    benchmark::DoNotOptimize(FindAnswers(request, {}, nullptr, warm ? &memo : nullptr).size());
  }
}
BENCHMARK(RequestDivider)->Arg(0)->Arg(1)->ArgName("warm")->Unit(benchmark::kMicrosecond);

// Four parts over E192 from 1 to 1e12 (2304 values), the 10 or 100000 nearest: stopped once
// it has run a while, the time from the stop to the return. Without a memo the return
// includes releasing the two pair lists (84 MB, about 10 ms of the system's time).
void StopLatency(benchmark::State& state) {
  NetworkRequest request;
  request.parts = FromSeries{bench::E192Table(), {Dec(1, 0), Dec(1, 12)}};
  request.max_parts = 4;
  request.count = static_cast<std::size_t>(state.range(1));
  request.wanted = Dec(314159, -2);
  double worst = 0, total = 0;
  RequestMemo memo;  // as the window keeps one: the pair lists built stay in it
  const bool kept = state.range(2) != 0;
  for (auto _ : state) {
    std::stop_source source;
    std::chrono::steady_clock::time_point returned;
    if (kept) memo = RequestMemo();
    std::jthread worker([&] {
      benchmark::DoNotOptimize(
          FindAnswers(request, source.get_token(), nullptr, kept ? &memo : nullptr).size());
      returned = std::chrono::steady_clock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    const auto stopped = std::chrono::steady_clock::now();
    source.request_stop();
    worker.join();
    const double ms = std::chrono::duration<double, std::milli>(returned - stopped).count();
    worst = std::max(worst, ms);
    total += ms;
  }
  state.counters["stop_ms"] = total / static_cast<double>(state.iterations());
  state.counters["worst_ms"] = worst;
}
BENCHMARK(StopLatency)
    ->ArgsProduct({{5, 40, 400}, {10, 100000}, {0, 1}})
    ->ArgNames({"after_ms", "count", "memo"})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brelune
