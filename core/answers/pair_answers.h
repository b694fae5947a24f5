#pragma once

// Exact in decimals: the pairs (A, B) whose output, scale x the combination under an
// operation row, lies nearest a wanted value; one engine for search --closest, its bands
// and --guaranteed, divider and feedback. Each row of A walks B outward from where its
// combination crosses the wanted value (walk.h), each pair judged first on an estimate
// within the one error margin (margin.h) and kept by the one keeper (keeper.h); exact
// values are worked only where the estimates cannot decide, at most once each.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/answers/parts.h"
#include "core/circuits/operation.h"
#include "core/circuits/tolerance_band.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

// The band's tolerances in percent (each 0 or more, below 100): the parts', and the scale's
// (a regulator's reference).
struct BandTolerances {
  ExactDecimal a;
  ExactDecimal b;
  ExactDecimal source;
};

// Which pairs count as one answer.
enum class Grouping {
  EveryPair,  // each pair is an answer
  Distinct,   // pairs of the same two values (in either order for a symmetric row) count once
  // And so do pairs scaled by a common power of ten (2.4k/910 and 24k/9.1k), for rows such a
  // scaling leaves unchanged (the ratio, the gain).
  Decades,
};

// The policies of a pair request.
struct PairPolicy {
  const OperationRow* row = &kProductRow;
  ExactDecimal scale = ExactDecimal::FromInteger(1);  // > 0: the output is scale x the pair's
  ExactDecimal wanted;                                // the output wanted
  std::size_t count = 10;                             // the answers (groups) kept, at most
  // Percent: only outputs within |output - wanted| <= tolerance / 100 x |wanted|.
  std::optional<ExactDecimal> tolerance;
  std::optional<ValueRange> total;     // only pairs whose A + B lies within
  std::optional<BandTolerances> band;  // each answer gets its band
  // Only answers whose whole band lies within the tolerance, ranked by the band's farther
  // end from the wanted value; needs `tolerance` and `band`.
  bool guaranteed = false;
  Grouping grouping = Grouping::EveryPair;
  // Decades: a group shows its pair whose A + B lies nearest the geometric middle of this
  // range (on a ratio scale; the sum itself for a range from 0), the earliest in loop order
  // among equals; every other group shows its first pair in the ranking.
  ValueRange middle_of;
  // The windows' first-fault rule: raise the fault of the first pair in loop order whose
  // combination divides by zero (RaiseFirstFault); otherwise such pairs are left out.
  bool first_fault = false;
  // Percent (> 0): pairs of a sum or a product over sum in which one part moves the
  // combination by less than this are left out (min_effect.h).
  std::optional<ExactDecimal> min_effect;
};

struct PairAnswer {
  std::uint32_t a = 0;  // indexes into the two part lists
  std::uint32_t b = 0;
  ExactRational value;  // scale x the combination
  std::optional<ToleranceBand> band;
};

// Where a pair answer lies in the two part lists.
struct PairPlace {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
};

// RankPairs' answers as places only, so that a million of them stay small.
std::vector<PairPlace> RankPairPlaces(const PartList& a, const PartList& b,
                                      const PairPolicy& policy, std::stop_token stop = {},
                                      std::atomic<double>* progress = nullptr);

// A pair answer's output (scale x the row's combination) and band, as RankPairs gives them.
ExactRational PairOutput(const OperationRow& row, const ExactDecimal& scale, const ExactDecimal& a,
                         const ExactDecimal& b);
ToleranceBand PairOutputBand(const OperationRow& row, const ExactDecimal& scale,
                             const BandTolerances& band, const ExactDecimal& a,
                             const ExactDecimal& b);

// The `count` answers nearest the wanted value (by the band's farther end when guaranteed),
// nearest first; equal keys in loop order (A's place, then B's). Parts are 0 or more. A pair
// of one value held once is left out (before grouping). Empty for a count of 0, a negative
// tolerance, or once a stop is requested (the caller tells which).
// `progress`, when given, receives now and then the share of A's rows walked (0 to 1).
std::vector<PairAnswer> RankPairs(const PartList& a, const PartList& b, const PairPolicy& policy,
                                  std::stop_token stop = {},
                                  std::atomic<double>* progress = nullptr);

// Raises Error with the windows' message for the first pair in loop order (A's place, then
// B's) whose combination divides by zero: 0/0 when both parts are 0, x/0 otherwise; only A's
// parts placed before `a_places` count.
void RaiseFirstFault(const OperationRow& row, const PartList& a, const PartList& b,
                     std::uint32_t a_places = std::numeric_limits<std::uint32_t>::max());

}  // namespace brelune
