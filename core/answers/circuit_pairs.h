#pragma once

// Divider and regulator pairs whose output is no operation row's combination times a scale
// (a load across R2, the adjust form), or that a current option filters: exact in decimals
// like RankPairPlaces. Each R1's row of R2 is walked outward from where its output crosses
// the wanted one, as far as a pair may still be an answer (the output is monotonic in R2 in
// every form). Each pair is judged first on a long double estimate within a margin far
// above its error, kept by the one keeper (keeper.h), and settled on exact values where the
// estimates cannot decide (near ties, the tolerance's and the currents' edges).

#include <atomic>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/answers/pair_answers.h"
#include "core/answers/parts.h"
#include "core/circuits/circuit_form.h"
#include "core/numbers/exact_decimal.h"

namespace brelune {

struct CircuitPolicy {
  CircuitForm form;
  ExactDecimal wanted;  // > 0
  std::size_t count = 10;
  std::optional<ExactDecimal> tolerance;  // percent of the wanted output
  std::optional<ValueRange> total;        // R1 + R2 within it
  std::optional<BandTolerances> band;     // a: R1, b: R2, source: Vin or Vref
  bool guaranteed = false;                // needs tolerance and band
  // Only pairs whose CurrentsOf(...).current is at least / at most this.
  std::optional<ExactDecimal> min_current;
  std::optional<ExactDecimal> max_current;
  // One answer per decade family (only when form.RatioOnly()), showing its pair whose
  // R1 + R2 lies nearest the geometric middle of `middle_of` (see PairPolicy).
  bool decades = false;
  ValueRange middle_of;
};

// The `count` answers nearest the wanted output (by the band's farther end when
// guaranteed), nearest first, equal keys in loop order (R1's place, then R2's). Pairs
// without an output are left out, as is a pair of one value held once.
std::vector<PairPlace> RankCircuitPairs(const PartList& r1, const PartList& r2,
                                        const CircuitPolicy& policy, std::stop_token stop = {},
                                        std::atomic<double>* progress = nullptr);

}  // namespace brelune
