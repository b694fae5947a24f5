#pragma once

#include <cstddef>
#include <cstdint>

#include "core/search.h"
#include "core/search_workspace.h"

// The inner part of the pair search, once every candidate text has been converted.
namespace brelune::detail {

// Converts both sides of the request into the workspace's side_a and side_b, each up to
// its first fault. Side B is left empty when side A has no value, and when both sides are
// the same range of the same list (SideB then gives side_a).
void CollectSides(const SearchRequest& request, SearchWorkspace& workspace);
const SideValues& SideB(const SearchRequest& request, const SearchWorkspace& workspace);

// Whether a value scaled by any unit factor stays tame.
bool TameBeforeScaling(long double number);

// Which pairs repeat, in either order, the two values of a pair met earlier in loop order.
// The earliest place of the ordered pair (x, y) is (the first row of A holding x, the first
// column of B holding y), so each question is a look-up in per-position tables.
class Repeats {
 public:
  static constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;  // a value the other side lacks

  Repeats() = default;  // nothing repeats: every pair counts
  // Builds the tables in the workspace; `a` and `b` the same object when the sides are.
  Repeats(const SideValues& a, const SideValues& b, SearchWorkspace& workspace);

  bool Repeat(std::size_t row, std::size_t col) const {
    if (!enabled_) return false;
    if (first_a_[row] != row || first_b_[col] != col) return true;
    // The reversed pair (B's value, A's value) comes earlier when its first row does: in
    // this very row it would hold B's value, which is then A's, and the pair its own reverse.
    const std::uint32_t r = b_in_a_[col], c = a_in_b_[row];
    return r != kAbsent && c != kAbsent && r < row;
  }

 private:
  bool enabled_ = false;
  const std::uint32_t* first_a_ = nullptr;  // first row of A holding each row's value
  const std::uint32_t* first_b_ = nullptr;  // first column of B holding each column's value
  const std::uint32_t* a_in_b_ = nullptr;   // first column of B holding each row's value
  const std::uint32_t* b_in_a_ = nullptr;   // first row of A holding each column's value
};

// Stores the matches among the pairs the plain loop would combine (every A value against
// every B value, in loop order) until the first fault, keeping the first kResultCapacity,
// then raises that fault: A's fault once all earlier A values are done, B's fault while the
// first A value is combined, or a fault of the combination itself. The store ends up exactly
// as the plain loop leaves it. With `distinct`, pairs that repeat an earlier one (Repeats)
// are left out and take no place in the store. `a` and `b` may be the workspace's own
// sides; the scan uses the workspace's other buffers.
void ScanPairs(Operation operation, const ToleranceWindow& window, const SideValues& a,
               const SideValues& b, bool distinct, ResultStore& store,
               SearchWorkspace& workspace);

// The ranked search's inner part: leaves in workspace.ranked, nearest the wanted value first
// (equal distances in loop order), the `count` pairs in the window among every pair the
// plain loop meets without the cap, as positions in `a` and `b`; with `distinct`, without
// the pairs that repeat an earlier one (Repeats). Raises instead the first fault the plain
// loop over every pair would raise.
void RankPairs(Operation operation, const ToleranceWindow& window, long double wanted,
               const SideValues& a, const SideValues& b, std::size_t count, bool distinct,
               SearchWorkspace& workspace);

}  // namespace brelune::detail
