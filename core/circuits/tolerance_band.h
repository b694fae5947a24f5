#pragma once

// Exact in decimals: how far a combination may stray when each part lies anywhere within
// its own tolerance. A combination monotonic in each part, each part appearing once, has
// its extremes at the corners its trends point to, so the band is exact, never widened.

#include <optional>
#include <span>
#include <vector>

#include "core/circuits/operation.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

// The lowest and highest value of the combination.
struct ToleranceBand {
  ExactRational lowest;
  ExactRational highest;
};

// A part of nominal value x with a tolerance of p percent lies in [x (1 - p/100),
// x (1 + p/100)]; p is 0 or more and below 100, x is 0 or more.
ExactRational PartLowest(const ExactRational& nominal, const ExactDecimal& percent);
ExactRational PartHighest(const ExactRational& nominal, const ExactDecimal& percent);

// Any number of parts: parts[i] within percents[i], the combination rising or falling in
// each as trends[i] says. `combine` takes the parts at one corner and gives the value, or
// nothing where it has none; the band is nothing when a corner has none.
template <class Combine>
std::optional<ToleranceBand> CornerBand(std::span<const ExactRational> parts,
                                        std::span<const ExactDecimal> percents,
                                        std::span<const Trend> trends, Combine&& combine) {
  std::vector<ExactRational> low_corner, high_corner;
  low_corner.reserve(parts.size());
  high_corner.reserve(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    ExactRational down = PartLowest(parts[i], percents[i]);
    ExactRational up = PartHighest(parts[i], percents[i]);
    const bool rising = trends[i] == Trend::Rising;
    low_corner.push_back(rising ? down : up);
    high_corner.push_back(rising ? std::move(up) : std::move(down));
  }
  std::optional<ExactRational> lowest = combine(std::span<const ExactRational>(low_corner));
  std::optional<ExactRational> highest = combine(std::span<const ExactRational>(high_corner));
  if (!lowest || !highest) return std::nullopt;
  return ToleranceBand{std::move(*lowest), std::move(*highest)};
}

// A pair under an operation of the table, its trends read from the row.
std::optional<ToleranceBand> PairBand(const OperationRow& row, const ExactDecimal& a,
                                      const ExactDecimal& b, const ExactDecimal& a_percent,
                                      const ExactDecimal& b_percent);

// The band of scale x the combination, the scale (> 0) within its own percent: a
// regulator's reference under its tolerance.
ToleranceBand ScaledBand(const ToleranceBand& band, const ExactDecimal& scale,
                         const ExactDecimal& percent);

// The farther of the band's ends from the wanted value: max(|lowest - wanted|,
// |highest - wanted|), exactly.
ExactRational WorstDistance(const ToleranceBand& band, const ExactDecimal& wanted);

}  // namespace brelune
