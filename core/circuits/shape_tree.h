#pragma once

// A network's shape pattern ("A + (B // C)") read as a tree, for what draws or evaluates
// a network from its pattern alone: the schematic's layout and the yield's draws.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/numbers/exact_rational.h"

namespace brelune {

// A leaf is a part, by its letter (0 for A); a group joins two or more members, all in
// series (`+`) or all in parallel (`//`).
struct ShapeNode {
  int letter = -1;  // -1 for a group
  bool series = true;
  std::vector<ShapeNode> members;
};

// The tree of a pattern: letters A to Z, `+` and `//` between members, parentheses around
// inner groups, spaces anywhere. Each of the letters A up to the last one used appears
// exactly once, and one group never mixes `+` and `//`. Nothing for any other text.
std::optional<ShapeNode> ReadShape(std::string_view pattern);

// How many parts the tree holds.
int PartCount(const ShapeNode& node);

// The exact value of the tree over parts[letter]: resistors add in series and combine by
// reciprocals in parallel, capacitors the other way round. Nothing where a parallel
// combination has no value (two zero parts).
std::optional<ExactRational> ShapeValue(const ShapeNode& node, std::span<const ExactRational> parts,
                                        bool capacitors);

}  // namespace brelune
