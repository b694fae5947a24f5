/*
 * Computes tolerance extremes in exact arithmetic by moving each part to the end of its range that
 * its trend points to. The nominals are multiplied by factors around 1, and a scale with its own
 * tolerance can widen the finished band afterwards.
 */
#include "core/circuits/tolerance_band.h"

#include <utility>

namespace brelune {
namespace {

// 1 - p/100 or 1 + p/100.
ExactDecimal Factor(const ExactDecimal& percent, int direction) {
  const ExactDecimal one = ExactDecimal::FromInteger(1);
  // Moving the decimal point divides by 100 without rounding: 5 percent gives 0.05, hence 0.95 or
  // 1.05.
  const ExactDecimal share = ScaledByPowerOfTen(percent, -2);
  return direction < 0 ? one - share : one + share;
}

ExactRational Abs(const ExactRational& r) { return r.Sign() < 0 ? -r : r; }

}  // namespace

ExactRational PartLowest(const ExactRational& nominal, const ExactDecimal& percent) {
  return nominal * ExactRational(Factor(percent, -1));
}

ExactRational PartHighest(const ExactRational& nominal, const ExactDecimal& percent) {
  return nominal * ExactRational(Factor(percent, +1));
}

std::optional<ToleranceBand> PairBand(const OperationRow& row, const ExactDecimal& a,
                                      const ExactDecimal& b, const ExactDecimal& a_percent,
                                      const ExactDecimal& b_percent) {
  // The parts at a corner are decimals, as the row's exact formula takes them.
  const auto at = [&](int a_direction, int b_direction) {
    return row.exact(a * Factor(a_percent, a_direction), b * Factor(b_percent, b_direction));
  };
  // The directions that give the lowest value; negating both gives the highest. For b / (a + b),
  // falling in a and rising in b, the lowest takes a high and b low.
  const int a_low = row.in_a == Trend::Rising ? -1 : +1;
  const int b_low = row.in_b == Trend::Rising ? -1 : +1;
  std::optional<ExactRational> lowest = at(a_low, b_low);
  std::optional<ExactRational> highest = at(-a_low, -b_low);
  if (!lowest || !highest) return std::nullopt;
  return ToleranceBand{std::move(*lowest), std::move(*highest)};
}

ToleranceBand ScaledBand(const ToleranceBand& band, const ExactDecimal& scale,
                         const ExactDecimal& percent) {
  // Pairing low with low and high with high gives the extremes as long as the band's ends are not
  // negative.
  return {band.lowest * ExactRational(scale * Factor(percent, -1)),
          band.highest * ExactRational(scale * Factor(percent, +1))};
}

ExactRational WorstDistance(const ToleranceBand& band, const ExactDecimal& wanted) {
  ExactRational below = Abs(band.lowest - ExactRational(wanted));
  ExactRational above = Abs(band.highest - ExactRational(wanted));
  return below < above ? above : below;
}

}  // namespace brelune
