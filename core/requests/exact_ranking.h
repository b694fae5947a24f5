#pragma once

// Exact in decimals: the pairs of two value lists whose combination under an operation row
// lies nearest a wanted value, by exact distance, for --closest and every ranked command.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/circuits/operation.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

// A ranked pair: its positions in the two lists (loop order) and its exact combination.
struct ExactRankedPair {
  std::size_t a = 0;
  std::size_t b = 0;
  ExactRational value;
};

struct ExactRankingRequest {
  const OperationRow* row = &kProductRow;
  ExactDecimal wanted;
  std::size_t count = 1;  // how many pairs to keep, at most
  // The window |R - V| <= percent / 100 x |V|, edges included; none ranks every pair.
  std::optional<ExactDecimal> tolerance_percent;
  // Leave out a pair whose two values equal (exactly) those of a pair met earlier in loop
  // order, in either order for a symmetric row.
  bool distinct = false;
};

// Among every pair (a[i], b[j]) met in loop order (i, then j), the `count` whose exact
// combination lies nearest the wanted value, nearest first; equal distances keep loop
// order. Values are 0 or more. Each pair is first judged on a long double estimate with a
// proven error bound, and decided exactly only where the estimate cannot tell (a near tie,
// the window's edge), so a ranking over millions of pairs looks at a few per row.
// Raises Error with the windows' message for the first pair in loop order whose combination
// divides by zero: 0/0 when both parts are 0, x/0 otherwise.
std::vector<ExactRankedPair> RankPairsExactly(const ExactRankingRequest& request,
                                              std::span<const ExactDecimal> a,
                                              std::span<const ExactDecimal> b);

}  // namespace brelune
