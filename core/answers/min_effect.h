#pragma once

// Parts that change nothing a real part's tolerance would not swamp: a network (or a series
// or parallel pair) in which taking one part away moves the value by less than a limit is
// no answer worth showing. Taking a part away means shorting a member of an adding group
// and opening a member of a reciprocal one (resistors in series and in parallel, capacitors
// the other way round): the group's value without that member. Exact on the decimals.

#include <array>
#include <cstdint>
#include <vector>

#include "core/answers/parts.h"
#include "core/circuits/operation.h"
#include "core/circuits/shape_tree.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

// The default limit when the parts' tolerance is not given: 1 %.
inline constexpr int kDefaultMinEffectPercent = 1;

// Whether one part of the pair (a, b) > 0 under a sum or a product over sum moves the
// combination by less than `percent` % of it: min(a, b) < p (a + b) for a sum,
// min(a, b) < p max(a, b) for a product over sum. Never for other operations.
bool NegligiblePair(const OperationRow& row, const ExactDecimal& a, const ExactDecimal& b,
                    const ExactDecimal& percent);

// The same for the networks of one search: the shapes' trees read once.
class NetworkMinEffect {
 public:
  // `percent` > 0; `parts` must outlive this.
  NetworkMinEffect(const ExactDecimal& percent, const PartList& parts, bool capacitors);
  // Whether some part of the network of shape `shape` (an index into NetworkShapes()) over
  // parts[indices[letter]] moves its value by less than the limit when taken away.
  bool Negligible(std::uint8_t shape, const std::array<std::uint16_t, 4>& indices) const;

 private:
  bool ExactlyNegligible(const ShapeNode& tree, const std::array<std::uint16_t, 4>& indices,
                         int leaf) const;

  static const std::vector<ShapeNode>& Trees();

  // A shape's tree laid flat, members before their group, the root last: the value without
  // each part is then the root's value with one leaf's path re-summed, not the whole tree.
  struct FlatNode {
    std::int8_t letter = -1;  // -1 for a group
    std::int8_t parent = -1;
    bool adds = true;  // a group adding its members' values, not their reciprocals
    std::int8_t count = 0;
    std::array<std::int8_t, 4> members{};
  };
  struct FlatShape {
    std::vector<FlatNode> nodes;
    std::array<std::int8_t, 4> leaf_of{};  // each letter's node
  };
  static const std::vector<FlatShape>& FlatShapes(bool capacitors);

  ExactDecimal percent_;
  long double limit_;  // percent / 100
  const PartList& parts_;
  bool capacitors_;
  const std::vector<ShapeNode>& trees_;
  const std::vector<FlatShape>& flat_;
};

}  // namespace brelune
