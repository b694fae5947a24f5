#pragma once

#include <cstddef>
#include <cstdint>

#include "core/scan/search_workspace.h"

namespace brelune::detail {

// Which pairs repeat the two values of a pair met earlier in loop order: in the same order,
// or for a symmetric operation in either order. The earliest place of the ordered pair
// (x, y) is (the first row of A holding x, the first column of B holding y), so each
// question is a look-up in per-position tables.
class Repeats {
 public:
  static constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;  // a value the other side lacks

  Repeats() = default;  // nothing repeats: every pair counts
  // Builds the tables in the workspace; `a` and `b` the same object when the sides are.
  Repeats(const SideValues& a, const SideValues& b, bool symmetric, SearchWorkspace& workspace);
  // Tables already built for one side of values met on both sides of the pairs: per
  // position, the first position holding the same value.
  Repeats(const std::uint32_t* first, bool symmetric)
      : enabled_(true),
        symmetric_(symmetric),
        first_a_(first),
        first_b_(first),
        a_in_b_(first),
        b_in_a_(first) {}

  bool Repeat(std::size_t row, std::size_t col) const {
    if (!enabled_) return false;
    if (first_a_[row] != row || first_b_[col] != col) return true;
    if (!symmetric_) return false;
    // The reversed pair (B's value, A's value) comes earlier when its first row does: in
    // this very row it would hold B's value, which is then A's, and the pair its own reverse.
    const std::uint32_t r = b_in_a_[col], c = a_in_b_[row];
    return r != kAbsent && c != kAbsent && r < row;
  }

 private:
  bool enabled_ = false;
  bool symmetric_ = false;
  const std::uint32_t* first_a_ = nullptr;  // first row of A holding each row's value
  const std::uint32_t* first_b_ = nullptr;  // first column of B holding each column's value
  const std::uint32_t* a_in_b_ = nullptr;   // first column of B holding each row's value
  const std::uint32_t* b_in_a_ = nullptr;   // first row of A holding each column's value
};

}  // namespace brelune::detail
