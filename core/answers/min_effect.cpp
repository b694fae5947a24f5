#include "core/answers/min_effect.h"

#include <array>
#include <cmath>
#include <optional>

#include "core/answers/network.h"

namespace brelune {
namespace {

// Whether a group of this connection adds its members' values.
bool Adds(bool series, bool capacitors) { return series != capacitors; }

// The tree's value with the leaf `skip` taken out of its group (none when the tree is that
// leaf), from the parts' values as `value(letter)` gives them.
template <class Value, class Leaf>
std::optional<Value> Without(const ShapeNode& node, int skip, bool capacitors, Leaf leaf) {
  if (node.letter >= 0) {
    if (node.letter == skip) return std::nullopt;
    return leaf(node.letter);
  }
  std::optional<Value> sum;  // of the values, or of their reciprocals
  const bool adds = Adds(node.series, capacitors);
  for (const ShapeNode& member : node.members) {
    std::optional<Value> v = Without<Value>(member, skip, capacitors, leaf);
    if (!v) continue;
    if constexpr (std::is_same_v<Value, long double>) {
      const long double term = adds ? *v : 1 / *v;
      sum = sum ? *sum + term : term;
    } else {
      const Value term = adds ? *v : *Divide(ExactRational(ExactDecimal::FromInteger(1)), *v);
      sum = sum ? *sum + term : term;
    }
  }
  if (!sum || adds) return sum;
  if constexpr (std::is_same_v<Value, long double>) {
    return 1 / *sum;
  } else {
    return *Divide(ExactRational(ExactDecimal::FromInteger(1)), *sum);
  }
}

}  // namespace

bool NegligiblePair(const OperationRow& row, const ExactDecimal& a, const ExactDecimal& b,
                    const ExactDecimal& percent) {
  const bool sum = row.operation == Operation::Sum;
  if (!sum && row.operation != Operation::ProductOverSum) return false;
  const ExactDecimal& small = a < b ? a : b;
  const ExactDecimal& large = a < b ? b : a;
  return ScaledByPowerOfTen(small, 2) < percent * (sum ? a + b : large);
}

NetworkMinEffect::NetworkMinEffect(const ExactDecimal& percent, const PartList& parts,
                                   bool capacitors)
    : percent_(percent),
      limit_(ToLongDouble(percent) / 100),
      parts_(parts),
      capacitors_(capacitors),
      trees_(Trees()) {}

// The shapes' trees, read once for every search: a window's warm request takes a few
// microseconds, of which reading seventeen patterns anew took a good share.
const std::vector<ShapeNode>& NetworkMinEffect::Trees() {
  static const std::vector<ShapeNode> trees = [] {
    std::vector<ShapeNode> read;
    for (const NetworkShape& shape : NetworkShapes()) read.push_back(*ReadShape(shape.pattern));
    return read;
  }();
  return trees;
}

bool NetworkMinEffect::Negligible(std::uint8_t shape,
                                  const std::array<std::uint16_t, 4>& indices) const {
  const ShapeNode& tree = trees_[shape];
  const int size = NetworkShapes()[shape].parts;
  if (size < 2) return false;
  const auto leaf = [&](int letter) { return parts_.estimates[indices[letter]]; };
  // Two parts, the most asked: the values Without gives, worked in the same steps.
  std::array<long double, 2> pair_rest{};
  long double value;
  if (size == 2) {
    const long double x = leaf(tree.members[0].letter);
    const long double y = leaf(tree.members[1].letter);
    const auto first = static_cast<std::size_t>(tree.members[0].letter);
    const auto second = static_cast<std::size_t>(tree.members[1].letter);
    if (Adds(tree.series, capacitors_)) {
      value = x + y;
      pair_rest[first] = y;
      pair_rest[second] = x;
    } else {
      value = 1 / (1 / x + 1 / y);
      pair_rest[first] = 1 / (1 / y);
      pair_rest[second] = 1 / (1 / x);
    }
  } else {
    value = *Without<long double>(tree, -1, capacitors_, leaf);
  }
  for (int skip = 0; skip < size; ++skip) {
    const long double rest = size == 2 ? pair_rest[static_cast<std::size_t>(skip)]
                                       : *Without<long double>(tree, skip, capacitors_, leaf);
    const long double moved = std::fabs(value - rest) / value;
    // Far above the estimates' few roundings; near the limit the exact values decide.
    const long double margin = 1e-12L * limit_ + 1e-15L;
    if (moved < limit_ - margin) return true;
    if (moved <= limit_ + margin && ExactlyNegligible(tree, indices, skip)) return true;
  }
  return false;
}

bool NetworkMinEffect::ExactlyNegligible(const ShapeNode& tree,
                                         const std::array<std::uint16_t, 4>& indices,
                                         int leaf) const {
  const auto part = [&](int letter) { return ExactRational(parts_.values[indices[letter]]); };
  const ExactRational value = *Without<ExactRational>(tree, -1, capacitors_, part);
  const ExactRational rest = *Without<ExactRational>(tree, leaf, capacitors_, part);
  ExactRational moved = value - rest;
  if (moved.Sign() < 0) moved = -moved;
  return moved * ExactRational(ExactDecimal::FromInteger(100)) < value * ExactRational(percent_);
}

}  // namespace brelune
