#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "core/circuits/operation.h"
#include "core/scan/repeats.h"
#include "core/scan/search.h"
#include "core/scan/search_workspace.h"
#include "core/scan/sorted_keys.h"

// Where matches can lie, from the operation's facts: whether any pair reaches the window,
// which rows of A can match, and for each row the B keys between which its matches lie.
// Everything here is for tame sides: every value 0 or within [1e-2000, 1e2000], where no
// combination overflows or underflows, so each computed combination and inverse is within
// a few units in the last place (u = 2^-64) of the exact one (see OperationRow).
namespace brelune::detail {

// Relative widening of the window for every bound. Anything far above the few u of
// rounding would do; every candidate inside the bounds is checked exactly anyway.
inline constexpr long double kMargin = 1e-12L;

// Whether some pair may fall in the window at all. The combination is monotonic in both
// parts, so the pairs of extreme values decide, with the same margins as below.
template <const OperationRow& kRow>
bool WindowReachable(const ToleranceWindow& window, const SideValues& a, const SideValues& b) {
  if (!(window.low <= window.high) || window.high < 0) return false;
  if (a.values.empty() || b.values.empty()) return false;
  const long double low_margin = window.low - window.low * kMargin;
  const long double high_margin = window.high + window.high * kMargin;
  constexpr bool kRisesInA = kRow.in_a == Trend::Rising;
  constexpr bool kRisesInB = kRow.in_b == Trend::Rising;
  const long double highest =
      kRow.raw(kRisesInA ? a.highest : a.lowest, kRisesInB ? b.highest : b.lowest);
  const long double lowest =
      kRow.raw(kRisesInA ? a.lowest : a.highest, kRisesInB ? b.lowest : b.highest);
  // A 0/0 gives NaN here, and NaN prunes nothing.
  if (highest < low_margin) return false;
  if (lowest > high_margin) return false;
  return true;
}

// B's keys sorted once, and for each row of A (> 0) the sorted positions of the B values
// that may match, sought from the row before's (Seek).
//
// Why the bounds are safe (f the exact combination, f~ the computed one, f~ = f (1 + t),
// |t| <= 4u), for a combination rising in B: with low' = low (1 - kMargin), every B below
// the lower key has f(A, B) < low' (1 + 4u), hence f~(A, B) < low; with
// high' = high (1 + kMargin), every B above the upper key has f~(A, B) > high. Each key is
// the inverse of f at low' or high' within a few u, and f(A, tB) lies between f(A, B) and
// t f(A, B) for t >= 1 (likewise for t <= 1), so the slack of kMargin covers it. Keys that
// overflow to infinity are right too: the true key then exceeds every B. The keys
// compared are doubles: B's values rounded to nearest (monotonic), and each bound rounded
// to nearest when it is a normal double, else outward. A B whose key lies below a rounded
// lower key k is below k (1 + 2^-53), within 2^-52 of the bound itself (and the same
// above), a relative slack of the order of u that kMargin covers. A combination falling in
// B swaps the roles of low' and high'; the same holds for the bounds on A's rows.
template <const OperationRow& kRow>
class RowBounds {
 public:
  RowBounds(const ToleranceWindow& window, const SideValues& side_b, std::vector<SortedKey>& keys)
      : window_(window), keys_(keys) {
    SortKeys(side_b, keys_);
    low_margin_ = window.low - window.low * kMargin;
    high_margin_ = window.high + window.high * kMargin;
    if (side_b.values.empty()) return;
    // An A whose combination with the B that gives the most stays below the window stays
    // below it for every B; one whose combination with the B that gives the least lies
    // above it stays above.
    const long double b_most = kRisesInB ? side_b.highest : side_b.lowest;
    const long double b_least = kRisesInB ? side_b.lowest : side_b.highest;
    if (window.low > 0) {
      if (const auto bound = AAt(b_most, low_margin_)) (kRisesInA ? a_low_ : a_high_) = *bound;
    }
    if (const auto bound = AAt(b_least, high_margin_)) (kRisesInA ? a_high_ : a_low_) = *bound;
  }

  // Whether a row of A may match at all.
  bool Admits(long double a) const { return !(a < a_low_ || a > a_high_); }

  // The sorted positions [first, last) of the B values that may combine with A (> 0) into
  // the window.
  struct Span {
    std::size_t first;
    std::size_t last;
  };
  Span Candidates(long double a) {
    const long double prepared = kRow.prepare(a);
    const auto b_at = [a, prepared](long double r) { return kRow.b_at(a, prepared, r); };
    if constexpr (kRisesInB) {
      first_ = window_.low > 0 ? Seek<false>(keys_, first_, KeyAtMost(b_at(low_margin_))) : 0;
      last_ = Seek<true>(keys_, last_, KeyAtLeast(b_at(high_margin_)));
    } else {
      first_ = Seek<false>(keys_, first_, KeyAtMost(b_at(high_margin_)));
      last_ =
          window_.low > 0 ? Seek<true>(keys_, last_, KeyAtLeast(b_at(low_margin_))) : keys_.size();
    }
    return {first_, last_};
  }

  // The sorted position at which the combination with A (> 0) crosses r, about.
  std::size_t Crossing(long double a, long double r) {
    centre_ = Seek<false>(keys_, centre_, KeyAtMost(kRow.b_at(a, kRow.prepare(a), r)));
    return centre_;
  }

  const std::vector<SortedKey>& keys() const { return keys_; }

 private:
  static constexpr bool kRisesInA = kRow.in_a == Trend::Rising;
  static constexpr bool kRisesInB = kRow.in_b == Trend::Rising;
  static constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

  // The A at which the combination with b (> 0) reaches r, when the row knows it.
  static std::optional<long double> AAt(long double b, long double r) {
    if (!(b > 0)) return std::nullopt;
    if constexpr (kRow.symmetric) {
      return kRow.b_at(b, kRow.prepare(b), r);
    } else {
      // A plain test: the pointer is known at compile time, but not as a constant
      // expression when the function lives in another file.
      if (kRow.a_at != nullptr) return kRow.a_at(b, r);
      return std::nullopt;
    }
  }

  ToleranceWindow window_;
  std::vector<SortedKey>& keys_;  // B's values rounded to double, ascending
  long double low_margin_ = 0;
  long double high_margin_ = 0;
  std::size_t first_ = 0;  // the last row's bounds, where the next row's are sought
  std::size_t last_ = 0;
  std::size_t centre_ = 0;
  long double a_low_ = -kInfinity;  // rows outside [a_low_, a_high_] cannot match
  long double a_high_ = kInfinity;
};

// Side A's value at `row` against B's first `count` values, exactly as the plain loop does:
// each combination within the window that is no repeat goes to take(r, k), in B's order.
template <const OperationRow& kRow, class Take>
void PlainRow(const ToleranceWindow& window, const SideValues& a, std::size_t row,
              const std::vector<long double>& b, std::size_t count, const Repeats& repeats,
              Take&& take) {
  const long double av = a.values[row];
  for (std::size_t k = 0; k < count; ++k) {
    const long double r = kRow.checked(av, b[k]);
    if (window.low <= r && r <= window.high && !repeats.Repeat(row, k)) take(r, k);
  }
}

}  // namespace brelune::detail
