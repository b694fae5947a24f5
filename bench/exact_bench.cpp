// What the exact answers cost: one ranking decision, one deviation text, one display text,
// on E192 pairs under random prefixes, the exact path against the 80-bit one. "per_item"
// is the time per decision or text. Ties and exact halves force the exact arithmetic; the
// plain cases show how often the long double estimate settles the answer alone.
//   build/bin/search_bench --benchmark_filter=Exact

#include <benchmark/benchmark.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/e192.h"
#include "core/circuits/operation.h"
#include "core/numbers/exact_compare.h"
#include "core/answers/pair_answers.h"
#include "core/text/deviation.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"
#include "core/text/prefix.h"

namespace brelune {
namespace {

constexpr std::size_t kPool = 4096;

std::vector<ExactDecimal> RandomCandidates(std::mt19937_64& rng, std::size_t count) {
  const SeriesTable& table = bench::E192Table();
  const CandidateList list = BuildCandidateList(table, '.');
  std::vector<ExactDecimal> out;
  for (std::size_t i = 0; i < count; ++i)
    out.push_back(
        CandidateValue(list[rng() % list.size()], static_cast<Prefix>(rng() % kPrefixCount), '.'));
  return out;
}

const ExactDecimal& Wanted() {
  static const ExactDecimal wanted = *ReadExactNumber("4.65e-3", '.');
  return wanted;
}

// Pairs whose combination lies within a factor of two of the wanted value, as the rows of
// a ranked search do.
std::vector<ExactRational> Pairs(Operation operation) {
  std::mt19937_64 rng(11);
  const long double wanted = ToLongDouble(Wanted());
  std::vector<ExactRational> out;
  while (out.size() < kPool) {
    const std::vector<ExactDecimal> a = RandomCandidates(rng, kPool);
    const std::vector<ExactDecimal> b = RandomCandidates(rng, kPool);
    for (std::size_t i = 0; i < kPool && out.size() < kPool; ++i) {
      std::optional<ExactRational> r = CombineExact(operation, a[i], b[i]);
      if (!r) continue;
      const long double x = ToLongDouble(*r);
      if (x > wanted / 2 && x < wanted * 2) out.push_back(std::move(*r));
    }
  }
  return out;
}

void PerItem(benchmark::State& state, std::size_t items) {
  state.counters["per_item"] =
      benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void ExactCompareDistance(benchmark::State& state, Operation operation, bool ties) {
  const std::vector<ExactRational> pairs = Pairs(operation);
  std::vector<ExactRational> others;
  for (std::size_t i = 0; i < pairs.size(); ++i)
    others.push_back(ties ? ExactRational(Wanted() + Wanted()) - pairs[i]
                          : pairs[(i + 1) % pairs.size()]);
  int sum = 0;
  for (auto _ : state)
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const auto order = CompareDistance(pairs[i], others[i], Wanted());
      sum += order < 0 ? -1 : order > 0 ? 1 : 0;
    }
  benchmark::DoNotOptimize(sum);
  PerItem(state, pairs.size());
}

void ExactDeviationText(benchmark::State& state, Operation operation, bool halves) {
  std::vector<ExactRational> values = Pairs(operation);
  if (halves) {
    // Each value moved onto an exact half of a hundredth of a percent from the wanted one.
    // (2i + 1) / 20000 = (2i + 1) x 5 x 10^-5.
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = Wanted() + Wanted() * ExactDecimal(false, ExactNatural((2 * i + 1) * 5), -5);
  }
  std::size_t length = 0;
  for (auto _ : state)
    for (const ExactRational& r : values) length += FormatDeviationExact(r, Wanted(), '.').size();
  benchmark::DoNotOptimize(length);
  PerItem(state, values.size());
}

void ExactDisplayText(benchmark::State& state, Operation operation, bool boundaries) {
  std::vector<ExactRational> values = Pairs(operation);
  if (boundaries) {
    // Halves of the second decimal under every prefix: x.xx5 times the prefix.
    std::mt19937_64 rng(12);
    for (ExactRational& r : values)
      r = ExactDecimal(false, ExactNatural((1 + rng() % 99999) * 10 + 5),
                       -3 + 3 * (static_cast<std::int64_t>(rng() % 7) - 4));
  }
  std::size_t length = 0;
  for (auto _ : state)
    for (const ExactRational& r : values) length += FormatWithPrefixExact(r, '.').size();
  benchmark::DoNotOptimize(length);
  PerItem(state, values.size());
}

// The 80-bit texts of the same pairs, for scale.
void ExtendedTexts(benchmark::State& state, Operation operation) {
  const std::vector<ExactRational> pairs = Pairs(operation);
  std::vector<long double> values;
  for (const ExactRational& r : pairs) values.push_back(ToLongDouble(r));
  const long double wanted = ToLongDouble(Wanted());
  std::size_t length = 0;
  for (auto _ : state)
    for (const long double x : values)
      length += FormatDeviation(x, wanted, '.').size() + FormatWithPrefix(x, '.').size();
  benchmark::DoNotOptimize(length);
  PerItem(state, values.size());
}

// The whole ranking of --closest 10 --distinct: E192 under every prefix on both sides
// (4032 values a side, 16 million pairs), every pair or the 1 % window.
void ExactRanking(benchmark::State& state, Operation operation, bool window) {
  const CandidateList list = BuildCandidateList(bench::E192Table(), '.');
  std::vector<ExactDecimal> side;
  for (int p = 0; p < kPrefixCount; ++p) {
    for (const std::string& text : list) {
      side.push_back(CandidateValue(text, kPrefixes[static_cast<std::size_t>(p)].prefix, '.'));
    }
  }
  PairPolicy policy;
  policy.row = &RowOf(operation);
  policy.wanted = *ReadExactNumber("10e3", '.');
  policy.count = 10;
  policy.grouping = Grouping::Distinct;
  policy.first_fault = true;
  if (window) policy.tolerance = ExactDecimal::FromInteger(1);
  // The parts sorted each time, as a request given values in loop order does.
  for (auto _ : state) {
    const PartList parts = PartsInLoopOrder(side);
    benchmark::DoNotOptimize(RankPairs(parts, parts, policy));
  }
}

BENCHMARK_CAPTURE(ExactRanking, parallel_every_pair, Operation::ProductOverSum, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ExactRanking, parallel_window, Operation::ProductOverSum, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ExactRanking, product_every_pair, Operation::Product, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ExactRanking, sum_every_pair, Operation::Sum, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ExactCompareDistance, product, Operation::Product, false);
BENCHMARK_CAPTURE(ExactCompareDistance, product_over_sum, Operation::ProductOverSum, false);
BENCHMARK_CAPTURE(ExactCompareDistance, product_ties, Operation::Product, true);
BENCHMARK_CAPTURE(ExactCompareDistance, product_over_sum_ties, Operation::ProductOverSum, true);
BENCHMARK_CAPTURE(ExactDeviationText, product, Operation::Product, false);
BENCHMARK_CAPTURE(ExactDeviationText, product_over_sum, Operation::ProductOverSum, false);
BENCHMARK_CAPTURE(ExactDeviationText, halves, Operation::Product, true);
BENCHMARK_CAPTURE(ExactDisplayText, product, Operation::Product, false);
BENCHMARK_CAPTURE(ExactDisplayText, product_over_sum, Operation::ProductOverSum, false);
BENCHMARK_CAPTURE(ExactDisplayText, halves, Operation::Product, true);
BENCHMARK_CAPTURE(ExtendedTexts, deviation_and_display_80bit, Operation::ProductOverSum);

}  // namespace
}  // namespace brelune
