#include "core/answers/min_effect.h"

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
      capacitors_(capacitors) {
  for (const NetworkShape& shape : NetworkShapes()) {
    trees_.push_back(*ReadShape(shape.pattern));
    sizes_.push_back(shape.parts);
  }
}

bool NetworkMinEffect::Negligible(std::uint8_t shape,
                                  const std::array<std::uint16_t, 4>& indices) const {
  const ShapeNode& tree = trees_[shape];
  const int size = sizes_[shape];
  if (size < 2) return false;
  const auto leaf = [&](int letter) { return parts_.estimates[indices[letter]]; };
  const long double value = *Without<long double>(tree, -1, capacitors_, leaf);
  for (int skip = 0; skip < size; ++skip) {
    const long double rest = *Without<long double>(tree, skip, capacitors_, leaf);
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
