#pragma once

// Exact in decimals: the pairs whose output lies nearest a wanted value, over two sides of
// exact values, for the command line's dividers, feedback networks and tolerance bands.
// A long double estimate orders the pairs; every pair the estimate cannot set apart from
// the last one kept is settled on exact values, so the answer is the exact one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/answers/parts.h"
#include "core/circuits/operation.h"
#include "core/circuits/tolerance_band.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

// Which pairs count as one answer.
enum class Grouping {
  EveryPair,   // each pair is an answer
  SameValues,  // pairs of the same two values (in either order for a symmetric row) count once
  // And so do pairs scaled by a common power of ten (2.4k/910 and 24k/9.1k), for rows
  // such a scaling leaves unchanged (the ratio, the gain).
  Decades,
};

struct AnswerRequest {
  const OperationRow* row = &kRatioRow;
  ExactDecimal scale = ExactDecimal::FromInteger(1);  // the output is scale x the combination
  ExactDecimal wanted;                                // the output wanted
  std::optional<ExactDecimal> tolerance;              // percent: outputs within it only
  std::optional<std::pair<ExactDecimal, ExactDecimal>> total;  // A + B within, inclusive
  // The parts' and the scale's tolerances in percent (each 0 or more, below 100): each
  // answer gets its band.
  struct Tolerances {
    ExactDecimal a, b, scale;
  };
  std::optional<Tolerances> parts;
  // Only answers whose whole band lies within the tolerance, ranked by the band's farther
  // end; needs both `tolerance` and `parts`.
  bool guaranteed = false;
  Grouping grouping = Grouping::EveryPair;
  // With Decades: each answer shows the pair of its group whose A + B lies nearest the
  // geometric middle of this range (the earliest in loop order among equals).
  std::pair<ExactDecimal, ExactDecimal> middle_of;
  std::size_t count = 10;
};

struct Answer {
  std::size_t a = 0;  // indexes into the sides' sorted values
  std::size_t b = 0;
  ExactRational value;  // scale x the combination
  std::optional<ToleranceBand> band;
};

// The `count` answers nearest the wanted value (by the band's farther end when guaranteed),
// nearest first; equal distances keep loop order (A outer). Pairs without a value (0/0, x/0)
// are left out, and so are pairs of one value held once (before grouping, so that a group
// keeps its other members).
std::vector<Answer> RankAnswers(const PartList& a, const PartList& b,
                                const AnswerRequest& request);

}  // namespace brelune
