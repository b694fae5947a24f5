// divider's answers over E96 from 1 to 10M on both sides (673 values a side, about 450,000
// pairs): building the sides, the ranked answers with and without the band and --total,
// against the plain way (every pair's exact value, then the nearest ten), in the same run.
//   build/bin/search_bench --benchmark_filter=Answers

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/e192.h"
#include "core/answers/pair_answers.h"
#include "core/requests/requests.h"
#include "core/text/prefix.h"

namespace brelune {
namespace {

SeriesTable E96() {
  SeriesTable table;
  const SeriesTable& e192 = bench::E192Table();
  for (std::size_t n = 0; n < e192.count; n += 2) table.values[table.count++] = e192.values[n];
  return table;
}

ExactDecimal Dec(std::int64_t digits, std::int64_t exponent) {
  return ScaledByPowerOfTen(ExactDecimal::FromInteger(digits), exponent);
}

PairPolicy Divider(bool guaranteed, bool total) {
  PairPolicy r;
  r.row = &kRatioRow;
  r.scale = Dec(12, 0);
  r.wanted = Dec(33, -1);
  r.grouping = Grouping::Decades;
  r.middle_of = ValueRange{Dec(2, 0), Dec(2, 7)};
  if (guaranteed) {
    r.tolerance = Dec(2, 0);
    r.band = BandTolerances{Dec(1, 0), Dec(1, 0), Dec(0, 0)};
    r.guaranteed = true;
  }
  if (total) r.total = ValueRange{Dec(1, 4), Dec(1, 5)};
  return r;
}

// Every pair's exact output and distance, the ten nearest by a stable sort: no grouping,
// no estimate, the yardstick for the time the ranked way saves.
double PlainSeconds(const PartList& side, const PairPolicy& r) {
  const auto start = std::chrono::steady_clock::now();
  struct Row {
    ExactRational distance;
    std::size_t i, j;
  };
  std::vector<Row> rows;
  rows.reserve(side.size() * side.size());
  for (std::size_t i = 0; i < side.size(); ++i) {
    for (std::size_t j = 0; j < side.size(); ++j) {
      const auto f = r.row->exact(side.values[i], side.values[j]);
      if (!f) continue;
      ExactRational d = ExactRational(r.scale) * *f - ExactRational(r.wanted);
      if (d.Sign() < 0) d = -d;
      rows.push_back({std::move(d), i, j});
    }
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& x, const Row& y) { return x.distance < y.distance; });
  benchmark::DoNotOptimize(rows.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Answers(benchmark::State& state) {
  const SeriesTable table = E96();
  const PairPolicy request = Divider(state.range(0) != 0, state.range(1) != 0);
  const auto sides_start = std::chrono::steady_clock::now();
  const PartList side =
      SeriesPartsBetween(table, {Dec(1, 0), Dec(1, 7)}, SeriesReach::FromSmallestPrefix);
  const double sides =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - sides_start).count();
  static const double plain = PlainSeconds(side, Divider(false, false));
  std::size_t found = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) found = RankPairs(side, side, request).size();
  const double ranked =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  state.counters["sides_us"] = sides * 1e6;
  state.counters["ranked_us"] = ranked * 1e6;
  state.counters["plain_ms"] = plain * 1e3;
  state.counters["ratio"] = plain / ranked;
  state.SetLabel(std::to_string(side.size()) + " values a side, " + std::to_string(found) +
                 " answers");
}
BENCHMARK(Answers)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"guaranteed", "total"})
    ->Unit(benchmark::kMicrosecond);

// search 10k --operation parallel --closest 10 --distinct over E192 under every prefix on
// both sides (4032 values a side, 16 million pairs), as the command line asks it: the whole
// request (the sides read from the candidate texts, the ranking, the answer list), within 1 %
// or not. The command's time beside its start-up is scripts/perf's.
void ClosestRequest(benchmark::State& state) {
  static const CandidateList list = BuildCandidateList(bench::E192Table(), '.');
  PairRequest request;
  request.operation = Operation::ProductOverSum;
  request.wanted = Dec(1, 4);
  request.count = 10;
  request.distinct = true;
  if (state.range(0) != 0) request.tolerance = Dec(1, 0);
  const SideRange all = {PrefixIndex(Prefix::Pico), PrefixIndex(Prefix::Mega), 0,
                         static_cast<int>(list.size()) - 1, &list};
  request.a = request.b = FromList{all, '.'};
  std::size_t found = 0;
  for (auto _ : state) found = FindAnswers(request).size();
  state.SetLabel(std::to_string(found) + " answers");
}
BENCHMARK(ClosestRequest)->Arg(0)->Arg(1)->ArgName("tolerance")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brelune
