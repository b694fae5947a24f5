#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/circuits/operation.h"
#include "core/numbers/error.h"
#include "core/scan/nearer_to.h"
#include "core/scan/repeats.h"
#include "core/scan/scan_bounds.h"
#include "core/scan/scan_faults.h"
#include "core/scan/search.h"
#include "core/scan/search_workspace.h"

// The ranked search's inner part: the pairs nearest the wanted value over every pair.
namespace brelune::detail {

// Leaves in workspace.ranked, nearest the wanted value first (equal distances in loop
// order), the `count` pairs in the window among every pair the plain loop meets without
// the cap, as positions in `a` and `b`; with `distinct`, without the pairs that repeat an
// earlier one (Repeats). Raises instead the first fault the plain loop over every pair
// would raise.
void RankPairs(Operation operation, const ToleranceWindow& window, long double wanted,
               const SideValues& a, const SideValues& b, std::size_t count, bool distinct,
               SearchWorkspace& workspace);

// The best `count` pairs offered so far, in a heap whose top is the one ranked last:
// nearer the wanted value (exactly, NearerTo) ranks first, equal distances in loop order.
class Ranking {
 public:
  Ranking(long double wanted, std::size_t count, std::vector<RankedSlot>& slots)
      : before_{wanted}, count_(count), slots_(slots) {
    slots_.clear();
  }

  // Whether a pair must rank before the last of `count` to get in.
  bool Full() const { return count_ > 0 && slots_.size() >= count_; }
  // The value of the pair ranked last (when Full and not empty).
  long double Last() const { return slots_.front().value; }

  void Offer(long double value, std::size_t row, std::size_t col) {
    if (count_ == 0) return;
    const RankedSlot slot{value, static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col)};
    if (slots_.size() < count_) {
      slots_.push_back(slot);
      std::push_heap(slots_.begin(), slots_.end(), before_);
    } else if (before_(slot, slots_.front())) {
      std::pop_heap(slots_.begin(), slots_.end(), before_);
      slots_.back() = slot;
      std::push_heap(slots_.begin(), slots_.end(), before_);
    }
  }

  // Leaves the slots in rank order.
  void Finish() { std::sort_heap(slots_.begin(), slots_.end(), before_); }

 private:
  struct Before {
    long double wanted;
    bool operator()(const RankedSlot& x, const RankedSlot& y) const {
      if (NearerTo(wanted, x.value, y.value)) return true;
      if (NearerTo(wanted, y.value, x.value)) return false;
      return x.row < y.row || (x.row == y.row && x.col < y.col);
    }
  };

  Before before_;
  std::size_t count_;
  std::vector<RankedSlot>& slots_;
};

// Rows of tame values with A > 0, for a reachable window. Each row offers the B values
// that may still rank, nearest the wanted value first: from the key at the inverse of the
// wanted value on through B's keys, then back, each way until no B further on can fall in
// the window or rank before the last kept.
//
// Why stopping is safe (the notation of RowBounds), for a combination rising in B: a B at
// a later sorted position than B' is at least B' (1 - 2^-52) (equal keys may hold values a
// double's unit apart), so its exact combination is at least (1 - 2^-52) f(A, B') and its
// computed one at least f~(A, B') (1 - 2^-52) (1 - 4u) / (1 + 4u), above
// least = f~ - f~ kMargin. Once least lies above the window, or at or above the wanted
// value and farther from it than the last kept pair (NearerTo, exact), every later B is
// out or ranks strictly after it. Going back the same holds with most = f~ + f~ kMargin;
// for a combination falling in B the two ways swap. Where the walk starts does not matter
// for this, only for how soon it stops.
template <const OperationRow& kRow>
class RankedRows {
 public:
  RankedRows(const ToleranceWindow& window, const SideValues& side_b, SearchWorkspace& workspace,
             long double wanted)
      : bounds_(window, side_b, workspace.sorted_b),
        window_(window),
        wanted_(wanted),
        b_(side_b.values) {}

  // Most rows of a wide side fail the first test: kept small so that it is inlined.
  void Rank(std::size_t row, long double a, const Repeats& repeats, Ranking& ranking) {
    if (bounds_.Admits(a)) Walk(row, a, repeats, ranking);
  }

 private:
  void Walk(std::size_t row, long double a, const Repeats& repeats, Ranking& ranking) {
    const std::size_t n = bounds_.keys().size();
    const std::size_t centre = bounds_.Crossing(a, wanted_);
    for (std::size_t p = centre; p < n; ++p) {
      const long double r = OfferAt(row, a, p, repeats, ranking);
      if (kRisesInB ? PastAbove(r, ranking) : PastBelow(r, ranking)) break;
    }
    for (std::size_t p = centre; p-- > 0;) {
      const long double r = OfferAt(row, a, p, repeats, ranking);
      if (kRisesInB ? PastBelow(r, ranking) : PastAbove(r, ranking)) break;
    }
  }

  static constexpr bool kRisesInB = kRow.in_b == Trend::Rising;

  // Offers one B, by its sorted position, and gives back the combination.
  long double OfferAt(std::size_t row, long double a, std::size_t p, const Repeats& repeats,
                      Ranking& ranking) const {
    const std::uint32_t k = bounds_.keys()[p].index;
    const long double r = kRow.raw(a, b_[k]);
    if (window_.low <= r && r <= window_.high && !repeats.Repeat(row, k)) {
      ranking.Offer(r, row, k);
    }
    return r;
  }

  // Whether every B further on, where the combination only grows from r, is out of the
  // window or ranks after the last kept.
  bool PastAbove(long double r, const Ranking& ranking) const {
    const long double least = r - r * kMargin;
    if (least > window_.high) return true;
    return ranking.Full() && least >= wanted_ && NearerTo(wanted_, ranking.Last(), least);
  }
  // The same where it only shrinks from r.
  bool PastBelow(long double r, const Ranking& ranking) const {
    const long double most = r + r * kMargin;
    if (most < window_.low) return true;
    return ranking.Full() && most <= wanted_ && NearerTo(wanted_, ranking.Last(), most);
  }

  RowBounds<kRow> bounds_;
  ToleranceWindow window_;
  long double wanted_;
  const std::vector<long double>& b_;
};

// RankPairs for one operation's row.
template <const OperationRow& kRow>
void RankPairsWith(const ToleranceWindow& window, long double wanted, const SideValues& a,
                   const SideValues& b, std::size_t count, bool distinct,
                   SearchWorkspace& workspace) {
  const std::vector<long double>& av = a.values;
  const std::vector<long double>& bv = b.values;
  const StopPoint stop = FirstFault<kRow>(a, b);
  const bool tame = a.tame && b.tame;
  // Nothing before a tame side's stop point faults, and a fault is all the answer there is.
  if (tame && stop.fault) throw Error(*stop.fault);

  const std::size_t rows = std::min(stop.row + 1, av.size());
  const Repeats repeats =
      distinct && rows > 0 ? Repeats(a, b, kRow.symmetric, workspace) : Repeats();
  Ranking ranking(wanted, count, workspace.ranked);
  if (!tame) {
    for (std::size_t row = 0; row < rows; ++row) {
      PlainRow<kRow>(window, a, row, bv, row < stop.row ? bv.size() : stop.col, repeats,
                     [&](long double r, std::size_t k) { ranking.Offer(r, row, k); });
    }
    if (stop.fault) throw Error(*stop.fault);
  } else if (WindowReachable<kRow>(window, a, b)) {
    std::optional<RankedRows<kRow>> sorted;
    for (std::size_t row = 0; row < rows; ++row) {
      if (av[row] > 0) {
        if (!sorted) sorted.emplace(window, b, workspace, wanted);
        sorted->Rank(row, av[row], repeats, ranking);
      } else {
        PlainRow<kRow>(window, a, row, bv, bv.size(), repeats,
                       [&](long double r, std::size_t k) { ranking.Offer(r, row, k); });
      }
    }
  }
  ranking.Finish();
}

}  // namespace brelune::detail
