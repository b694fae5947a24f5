#include "core/answers/min_effect.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "core/answers/network.h"

namespace brelune {
namespace {

// Whether a group of this connection adds its members' values.
bool Adds(bool series, bool capacitors) { return series != capacitors; }

// The tree's exact value with the leaf `skip` taken out of its group (none when the tree is
// that leaf), from the parts' values as `value(letter)` gives them.
template <class Leaf>
std::optional<ExactRational> Without(const ShapeNode& node, int skip, bool capacitors, Leaf leaf) {
  if (node.letter >= 0) {
    if (node.letter == skip) return std::nullopt;
    return leaf(node.letter);
  }
  std::optional<ExactRational> sum;  // of the values, or of their reciprocals
  const bool adds = Adds(node.series, capacitors);
  const ExactRational one(ExactDecimal::FromInteger(1));
  for (const ShapeNode& member : node.members) {
    std::optional<ExactRational> v = Without(member, skip, capacitors, leaf);
    if (!v) continue;
    ExactRational term = adds ? *v : *Divide(one, *v);
    sum = sum ? *sum + term : std::move(term);
  }
  if (!sum || adds) return sum;
  return *Divide(one, *sum);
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
      trees_(Trees()),
      flat_(FlatShapes(capacitors)) {}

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

namespace {

// Appends the node and its members, members first; its index.
template <class Flat, class Node>
std::int8_t Flatten(const ShapeNode& node, bool capacitors, Flat& flat) {
  Node out;
  out.letter = static_cast<std::int8_t>(node.letter);
  out.adds = Adds(node.series, capacitors);
  for (const ShapeNode& member : node.members) {
    const std::int8_t m = Flatten<Flat, Node>(member, capacitors, flat);
    out.members[static_cast<std::size_t>(out.count++)] = m;
  }
  const auto index = static_cast<std::int8_t>(flat.nodes.size());
  for (int i = 0; i < out.count; ++i)
    flat.nodes[static_cast<std::size_t>(out.members[static_cast<std::size_t>(i)])].parent = index;
  if (node.letter >= 0) flat.leaf_of[static_cast<std::size_t>(node.letter)] = index;
  flat.nodes.push_back(out);
  return index;
}

}  // namespace

const std::vector<NetworkMinEffect::FlatShape>& NetworkMinEffect::FlatShapes(bool capacitors) {
  static const std::array<std::vector<FlatShape>, 2> flat = [] {
    std::array<std::vector<FlatShape>, 2> both;
    for (const bool caps : {false, true}) {
      for (const ShapeNode& tree : Trees()) {
        FlatShape shape;
        Flatten<FlatShape, FlatNode>(tree, caps, shape);
        both[caps ? 1 : 0].push_back(std::move(shape));
      }
    }
    return both;
  }();
  return flat[capacitors ? 1 : 0];
}

bool NetworkMinEffect::Negligible(std::uint8_t shape,
                                  const std::array<std::uint16_t, 4>& indices) const {
  const ShapeNode& tree = trees_[shape];
  const int size = NetworkShapes()[shape].parts;
  if (size < 2) return false;
  const auto leaf = [&](int letter) { return parts_.estimates[indices[letter]]; };
  // Each node's value, then each part's rest: its path to the root summed again without it,
  // from the values already known beside it (never by taking a value away, which would
  // cancel).
  std::array<long double, 4> rest;  // each of the `size` parts set below
  long double value;
  if (size == 2) {
    // Two parts, the most asked, worked directly.
    const long double x = leaf(tree.members[0].letter);
    const long double y = leaf(tree.members[1].letter);
    const auto first = static_cast<std::size_t>(tree.members[0].letter);
    const auto second = static_cast<std::size_t>(tree.members[1].letter);
    if (Adds(tree.series, capacitors_)) {
      value = x + y;
      rest[first] = y;
      rest[second] = x;
    } else {
      value = 1 / (1 / x + 1 / y);
      rest[first] = 1 / (1 / y);
      rest[second] = 1 / (1 / x);
    }
  } else {
    const FlatShape& flat = flat_[shape];
    const std::size_t count = flat.nodes.size();
    // At most seven nodes; each written before it is read (not zeroed: this runs for every
    // network the walk meets).
    std::array<long double, 8> values;
    std::array<long double, 8> terms;  // a node's value as its group sums it
    for (std::size_t n = 0; n < count; ++n) {
      const FlatNode& node = flat.nodes[n];
      if (node.letter >= 0) {
        values[n] = leaf(node.letter);
      } else {
        long double sum = 0;
        for (int i = 0; i < node.count; ++i)
          sum += terms[static_cast<std::size_t>(node.members[static_cast<std::size_t>(i)])];
        values[n] = node.adds ? sum : 1 / sum;
      }
      if (node.parent >= 0) {
        terms[n] =
            flat.nodes[static_cast<std::size_t>(node.parent)].adds ? values[n] : 1 / values[n];
      }
    }
    value = values[count - 1];
    for (int letter = 0; letter < size; ++letter) {
      auto child = static_cast<std::size_t>(flat.leaf_of[static_cast<std::size_t>(letter)]);
      bool removed = true;  // the child is left out, else it stands at `changed`
      long double changed = 0;
      for (std::int8_t p = flat.nodes[child].parent; p >= 0;) {
        const FlatNode& group = flat.nodes[static_cast<std::size_t>(p)];
        long double sum = 0;
        for (int i = 0; i < group.count; ++i) {
          const auto m = static_cast<std::size_t>(group.members[static_cast<std::size_t>(i)]);
          if (m != child) {
            sum += terms[m];
          } else if (!removed) {
            sum += group.adds ? changed : 1 / changed;
          }
        }
        changed = group.adds ? sum : 1 / sum;
        removed = false;
        child = static_cast<std::size_t>(p);
        p = group.parent;
      }
      rest[static_cast<std::size_t>(letter)] = changed;
    }
  }
  for (int skip = 0; skip < size; ++skip) {
    const long double moved = std::fabs(value - rest[static_cast<std::size_t>(skip)]) / value;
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
  const ExactRational value = *Without(tree, -1, capacitors_, part);
  const ExactRational rest = *Without(tree, leaf, capacitors_, part);
  ExactRational moved = value - rest;
  if (moved.Sign() < 0) moved = -moved;
  return moved * ExactRational(ExactDecimal::FromInteger(100)) < value * ExactRational(percent_);
}

}  // namespace brelune
