#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/circuits/operation.h"
#include "core/numbers/error.h"
#include "core/scan/match.h"
#include "core/scan/repeats.h"
#include "core/scan/scan_bounds.h"
#include "core/scan/scan_faults.h"
#include "core/scan/search.h"
#include "core/scan/search_workspace.h"

// The pair search's inner part, once every candidate text has been converted: the first
// 1000 matches in loop order.
namespace brelune::detail {

// Stores the matches among the pairs the plain loop would combine (every A value against
// every B value, in loop order) until the first fault, keeping the first kResultCapacity,
// then raises that fault: A's fault once all earlier A values are done, B's fault while the
// first A value is combined, or a fault of the combination itself. The store ends up exactly
// as the plain loop leaves it. With `distinct`, pairs that repeat an earlier one (Repeats)
// are left out and take no place in the store. `a` and `b` may be the workspace's own
// sides; the scan uses the workspace's other buffers.
void ScanPairs(Operation operation, const ToleranceWindow& window, const SideValues& a,
               const SideValues& b, bool distinct, ResultStore& store, SearchWorkspace& workspace);

inline void Store(ResultStore& store, long double a, long double b, long double r) {
  store.entries[static_cast<std::size_t>(store.ResultCount)] = Match{{a, b}, r};
  ++store.ResultCount;
}

// Stores the match while the store has room.
inline void Keep(ResultStore& store, long double a, long double b, long double r) {
  if (store.ResultCount < kResultCapacity) Store(store, a, b, r);
}

// Rows of tame values with A > 0, for a reachable window: only the B values between the
// row's bounds are checked, and the matches put back in B's loop order.
template <const OperationRow& kRow>
class CappedRows {
 public:
  CappedRows(const ToleranceWindow& window, const SideValues& side_b, SearchWorkspace& workspace)
      : bounds_(window, side_b, workspace.sorted_b),
        window_(window),
        b_(side_b.values),
        hits_(workspace.hits) {}

  // Most rows of a wide side fail the first test: kept small so that it is inlined.
  void Row(std::size_t row, long double a, const Repeats& repeats, ResultStore& store) {
    if (bounds_.Admits(a)) CheckRow(row, a, repeats, store);
  }

 private:
  void CheckRow(std::size_t row, long double a, const Repeats& repeats, ResultStore& store) {
    const auto [first, last] = bounds_.Candidates(a);
    if (first >= last) return;
    const std::vector<SortedKey>& keys = bounds_.keys();
    hits_.clear();
    // On tame values away from the zero faults the unchecked combination is the checked one.
    for (std::size_t p = first; p < last; ++p) {
      const std::uint32_t k = keys[p].index;
      const long double r = kRow.raw(a, b_[k]);
      if (window_.low <= r && r <= window_.high && !repeats.Repeat(row, k)) hits_.push_back(k);
    }
    std::sort(hits_.begin(), hits_.end());
    for (const std::uint32_t k : hits_) {
      if (store.ResultCount >= kResultCapacity) break;
      Store(store, a, b_[k], kRow.raw(a, b_[k]));
    }
  }

  RowBounds<kRow> bounds_;
  ToleranceWindow window_;
  const std::vector<long double>& b_;
  std::vector<std::uint32_t>& hits_;
};

// ScanPairs for one operation's row.
template <const OperationRow& kRow>
void ScanPairsWith(const ToleranceWindow& window, const SideValues& a, const SideValues& b,
                   bool distinct, ResultStore& store, SearchWorkspace& workspace) {
  const std::vector<long double>& av = a.values;
  const std::vector<long double>& bv = b.values;

  const StopPoint stop = FirstFault<kRow>(a, b);
  const std::size_t stop_row = stop.row, stop_col = stop.col;
  const bool tame = a.tame && b.tame;
  const std::size_t rows = std::min(stop_row + 1, av.size());
  const Repeats repeats =
      distinct && rows > 0 ? Repeats(a, b, kRow.symmetric, workspace) : Repeats();
  if (!tame) {
    // Combinations may fault anywhere: walk every pair in order, as the plain loop does.
    for (std::size_t row = 0; row < rows; ++row) {
      PlainRow<kRow>(window, a, row, bv, row < stop_row ? bv.size() : stop_col, repeats,
                     [&](long double r, std::size_t k) { Keep(store, a.values[row], bv[k], r); });
    }
  } else if (WindowReachable<kRow>(window, a, b)) {
    // No combination of tame values faults before the stop point, so once the store is full
    // nothing further can change the outcome.
    std::optional<CappedRows<kRow>> sorted;
    for (std::size_t row = 0; row < rows && store.ResultCount < kResultCapacity; ++row) {
      if (row < stop_row && av[row] > 0) {
        if (!sorted) sorted.emplace(window, b, workspace);
        sorted->Row(row, av[row], repeats, store);
      } else {
        PlainRow<kRow>(window, a, row, bv, row < stop_row ? bv.size() : stop_col, repeats,
                       [&](long double r, std::size_t k) { Keep(store, av[row], bv[k], r); });
      }
    }
  }
  if (stop.fault) throw Error(*stop.fault);
}

// The number of matches among every pair (no cap), for sides the plain loop combines
// without a fault; the same bounds as the capped scan, each candidate checked.
std::int64_t CountPairs(Operation operation, const ToleranceWindow& window, const SideValues& a,
                        const SideValues& b, bool distinct, SearchWorkspace& workspace);

template <const OperationRow& kRow>
std::int64_t CountPairsWith(const ToleranceWindow& window, const SideValues& a, const SideValues& b,
                            bool distinct, SearchWorkspace& workspace) {
  const std::vector<long double>& av = a.values;
  const std::vector<long double>& bv = b.values;
  if (av.empty() || bv.empty()) return 0;
  const Repeats repeats = distinct ? Repeats(a, b, kRow.symmetric, workspace) : Repeats();
  std::int64_t count = 0;
  const auto plain_row = [&](std::size_t row) {
    for (std::size_t k = 0; k < bv.size(); ++k) {
      const long double r = kRow.checked(av[row], bv[k]);
      if (window.low <= r && r <= window.high && !repeats.Repeat(row, k)) ++count;
    }
  };
  if (!(a.tame && b.tame)) {
    for (std::size_t row = 0; row < av.size(); ++row) plain_row(row);
    return count;
  }
  if (!WindowReachable<kRow>(window, a, b)) return 0;
  std::optional<RowBounds<kRow>> bounds;
  for (std::size_t row = 0; row < av.size(); ++row) {
    if (!(av[row] > 0)) {
      plain_row(row);
      continue;
    }
    if (!bounds) bounds.emplace(window, b, workspace.sorted_b);
    if (!bounds->Admits(av[row])) continue;
    const auto [first, last] = bounds->Candidates(av[row]);
    for (std::size_t p = first; p < last; ++p) {
      const std::uint32_t k = bounds->keys()[p].index;
      const long double r = kRow.raw(av[row], bv[k]);
      if (window.low <= r && r <= window.high && !repeats.Repeat(row, k)) ++count;
    }
  }
  return count;
}

}  // namespace brelune::detail
