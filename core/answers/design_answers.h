#pragma once

// Exact in decimals: the design tasks' ranking (an RC cutoff, an LC resonance, a 555
// astable's frequency). Each answer is a pair (a, b): a one value (R, L, or R1 + 2 R2 of a
// pair of resistors), b a part of a sorted list, with y = scale x a x b and the frequency f
// against the wanted F given by f / F = y^(-1/root). Answers are ranked by the exact
// frequency deviation |f / F - 1|, equal ones in loop order (a's place, then b's). Each row
// of a walks b outward from where y is best, judged on estimates first and kept by the one
// keeper (keeper.h); exact values are worked only where the estimates cannot decide.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/answers/pair_answers.h"
#include "core/answers/parts.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

struct FrequencyPolicy {
  ExactDecimal scale;  // > 0
  int root = 1;        // 1 or 2
  std::size_t count = 10;
  // Percent: only answers within |f / F - 1| <= tolerance / 100.
  std::optional<ExactDecimal> tolerance;
  // The parts' tolerances in percent (a's and b's, each 0 or more and below 100): with
  // `guaranteed` (needs `tolerance`), only answers whose whole band of frequencies lies
  // within the tolerance, ranked by the band's farther end.
  std::optional<BandTolerances> band;
  bool guaranteed = false;
};

// The a side: one estimate per value (ToLongDouble of it, a value above 0), the exact value
// worked on demand.
struct FrequencyTerms {
  std::vector<long double> estimates;
  std::function<ExactDecimal(std::uint32_t)> exact;
};

// |rho1 - 1| <=> |rho2 - 1| exactly, rho_i = s_i^(1/root), s_i > 0.
std::strong_ordering CompareFrequencyKeys(const ExactRational& s1, const ExactRational& s2,
                                          int root);
// Whether |s^(1/root) - 1| <= percent / 100.
bool FrequencyWithin(const ExactRational& s, int root, const ExactDecimal& percent);

// The `count` nearest answers, nearest first; b's parts above 0, ascending. Empty for a
// count of 0 or once a stop is requested. `progress` receives the share of a's rows walked.
std::vector<PairPlace> RankFrequencies(const FrequencyTerms& a, const PartList& b,
                                       const FrequencyPolicy& policy, std::stop_token stop = {},
                                       std::atomic<double>* progress = nullptr);

// astable: the rows are the pairs (R1, R2) of `r` in loop order (R1 outer) whose duty
// (R1 + R2) / (R1 + 2 R2) lies within duty_low to duty_high percent, ends included, each
// with the a value R1 + 2 R2; a pair's place a is i1 x r.size() + i2. A value held once is
// never both R1 and R2. Empty beyond 65535 resistors.
std::vector<PairPlace> RankAstable(const PartList& r, const PartList& c,
                                   const ExactDecimal& duty_low, const ExactDecimal& duty_high,
                                   const FrequencyPolicy& policy, std::stop_token stop = {},
                                   std::atomic<double>* progress = nullptr);

}  // namespace brelune
