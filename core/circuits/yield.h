#pragma once

// How likely an answer lands within the wanted band when its parts are anywhere in their
// tolerance: a Monte-Carlo of the parts, beside the exact worst case that stays the
// guarantee. The draws are seeded by the answer itself and made with a generator and a
// normal sampling of this file's own, on double additions, products, quotients and square
// roots alone, which every IEEE system rounds alike: the same answer gives the same
// histogram on every system.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/circuits/circuit_form.h"
#include "core/circuits/operation.h"
#include "core/numbers/exact_decimal.h"

namespace brelune {

inline constexpr int kYieldDraws = 20000;
inline constexpr int kYieldBins = 48;

// How a part spreads within its tolerance p: evenly over [x (1 - p), x (1 + p)], or
// normally about x with sigma = p / 3, a draw beyond 3 sigma drawn again.
enum class YieldSpread : std::uint8_t { Uniform, Normal };

struct YieldPart {
  ExactDecimal nominal;  // > 0
  ExactDecimal percent;  // 0 <= percent < 100
};

struct YieldRequest {
  // The task's name, part of the seed so that two tasks on the same parts draw apart.
  std::string task;
  // The combination: a pair under an operation of the table (parts A then B), or, with no
  // row, a network's shape pattern ("A + (B // C)") over the parts in letter order.
  const OperationRow* row = nullptr;
  std::string pattern;
  // Or a divider's or a regulator's form (parts R1 then R2, the scale its source, needed):
  // a load across R2, the ADJ form; `circuit->source` unused.
  std::optional<CircuitForm> circuit;
  bool capacitors = false;  // a network of capacitors
  std::vector<YieldPart> parts;
  // The output is scale x the combination: a divider's input voltage, a regulator's
  // reference, each within its own tolerance.
  std::optional<YieldPart> scale;
  // The wanted band: wanted -/+ tolerance percent of |wanted|, ends included.
  ExactDecimal wanted;
  ExactDecimal tolerance;
  YieldSpread spread = YieldSpread::Uniform;
  int draws = kYieldDraws;  // 1 .. 10,000,000
  int bins = kYieldBins;    // 1 .. 10,000
};

struct YieldResult {
  std::uint64_t seed = 0;
  int draws = 0;
  int inside = 0;    // draws within the wanted band
  double share = 0;  // inside / draws
  double nominal = 0;
  // The exact worst case (every part at the corner its trend points to), rounded to
  // doubles; every draw lies within it.
  double lowest = 0;
  double highest = 0;
  double wanted = 0;  // the wanted value and its band, rounded to doubles
  double band_low = 0;
  double band_high = 0;
  double drawn_low = 0;  // the lowest and highest draw
  double drawn_high = 0;
  // Draws per bin over [lowest, highest] cut into equal widths; a band of no width puts
  // every draw in the first bin.
  std::vector<int> bins;
};

// The seed of an answer: a hash of the task, the combination and the parts' exact values
// (not their tolerances, so a changed tolerance stretches the same draws rather than
// drawing new ones). Raises Error for a request that RunYield refuses.
std::uint64_t YieldSeed(const YieldRequest& request);

// The draws, their share within the band and their histogram. Raises Error for a request
// outside the bounds above or whose part count does not fit its combination.
YieldResult RunYield(const YieldRequest& request);

// Each draw's parts as the yield draws them, in order (the parts, then the scale if any),
// for a count made apart from RunYield.
void ForEachDraw(const YieldRequest& request,
                 const std::function<void(std::span<const double> parts)>& visit);

// ln x for a positive normal x on additions, products and quotients alone, within a few
// units in the last place; what the normal sampling uses instead of the library's log.
double PortableLog(double x);

}  // namespace brelune
