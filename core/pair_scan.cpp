#include "core/pair_scan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>

#include "core/closest.h"
#include "core/error.h"

namespace brelune::detail {
namespace {

// Tame values (0 or within [1e-2000, 1e2000]) can neither overflow nor underflow in any
// combination, so each computed combination is within 4 units in the last place (u = 2^-64)
// of the exact one, and the exact one is monotonic in B for A > 0, B >= 0 (and in A too).
constexpr long double kTiny = 1e-2000L;
constexpr long double kHuge = 1e2000L;
// Relative widening of the window for the bounds below. Anything far above the few u of
// rounding would do; every candidate inside the bounds is checked exactly anyway.
constexpr long double kMargin = 1e-12L;

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

// The combination without fault checks: the same expression as Combine, so on tame
// values (and away from 0/0) it gives the very same result.
long double CombineRaw(Operation operation, long double a, long double b) {
  if (operation == Operation::Product) return a * b;
  if (operation == Operation::ProductOverSum) return (a * b) / (a + b);
  return a + b;
}

// The neighbouring doubles, by their bit patterns (no call into libm on the hot path).
double NextDown(double d) {
  if (d == 0) return -std::numeric_limits<double>::denorm_min();
  const auto bits = std::bit_cast<std::uint64_t>(d);
  return std::bit_cast<double>(d > 0 ? bits - 1 : bits + 1);
}
double NextUp(double d) { return -NextDown(-d); }

// The largest double not above x, and the smallest not below: rounding to double is
// monotonic, so comparing rounded B values with these decides the exact comparisons.
double DoubleAtMost(long double x) {
  const double d = static_cast<double>(x);
  return static_cast<long double>(d) > x ? NextDown(d) : d;
}
double DoubleAtLeast(long double x) {
  const double d = static_cast<double>(x);
  return static_cast<long double>(d) < x ? NextUp(d) : d;
}

// A bound's key, rounded to nearest when that gives a normal double (off by at most 2^-53
// of itself, which the margin covers), else the safe way.
double KeyAtMost(long double x) {
  const double d = static_cast<double>(x);
  return std::isnormal(d) ? d : DoubleAtMost(x);
}
double KeyAtLeast(long double x) {
  const double d = static_cast<double>(x);
  return std::isnormal(d) ? d : DoubleAtLeast(x);
}

// The first position whose key is not below x (kAbove: not at or below x), sought outward
// from `hint`, the bound of the row before. Where A's rows ascend (a series within a prefix)
// the bounds of neighbouring rows are neighbours, and this takes a comparison or two; where
// the order breaks, the gallop and the bisection after it cost about what a bisection from
// scratch does. The position found is the same either way, so the exactness argument below
// does not depend on the hint.
template <bool kAbove>
std::size_t Seek(const std::vector<SortedKey>& keys, std::size_t hint, double x) {
  const SortedKey* k = keys.data();
  const std::size_t n = keys.size();
  const auto before = [k, x](std::size_t p) { return kAbove ? k[p].key <= x : k[p].key < x; };
  std::size_t lo = 0, hi = n;  // the position lies in [lo, hi]
  if (hint > n) hint = n;
  if (hint < n && before(hint)) {
    lo = hint + 1;
    for (std::size_t step = 1;; step *= 2) {
      const std::size_t probe = hint + step;
      if (probe >= n) break;
      if (!before(probe)) {
        hi = probe;
        break;
      }
      lo = probe + 1;
    }
  } else {
    hi = hint;
    for (std::size_t step = 1; step <= hint; step *= 2) {
      const std::size_t probe = hint - step;
      if (before(probe)) {
        lo = probe + 1;
        break;
      }
      hi = probe;
    }
  }
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (before(mid)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// A side's positions ordered by value, equal values (0 and -0 alike) by position. The
// first prefix block (or all values when they are not in blocks) is sorted on the values
// rounded to double (monotonic, and quick to compare), then exactly within the short runs
// of equal keys; the other blocks follow its order, as for B's keys, and only when that
// does not give the order after all is the whole sorted afresh.
void OrderByValue(const SideValues& side, std::vector<SortedKey>& keyed,
                  std::vector<std::uint32_t>& order) {
  const std::vector<long double>& values = side.values;
  const auto before = [&values](std::uint32_t x, std::uint32_t y) {
    return values[x] < values[y] || (!(values[y] < values[x]) && x < y);
  };
  const std::size_t n = values.size();
  const std::size_t block = side.block > 0 && n % side.block == 0 ? side.block : n;
  keyed.clear();
  for (std::size_t k = 0; k < block; ++k) {
    keyed.push_back({static_cast<double>(values[k]), static_cast<std::uint32_t>(k)});
  }
  std::sort(keyed.begin(), keyed.end(), [](const SortedKey& x, const SortedKey& y) {
    return x.key < y.key || (x.key == y.key && x.index < y.index);
  });
  order.resize(n);
  for (std::size_t run = 0; run < block;) {
    std::size_t end = run + 1;
    while (end < block && keyed[end].key == keyed[run].key) ++end;
    if (end - run > 1) {
      std::sort(keyed.begin() + run, keyed.begin() + end,
                [&before](const SortedKey& x, const SortedKey& y) { return before(x.index, y.index); });
    }
    for (; run < end; ++run) order[run] = keyed[run].index;
  }
  bool ordered = true;
  for (std::size_t start = block; start < n; start += block) {
    for (std::size_t q = 0; q < block; ++q) {
      order[start + q] = static_cast<std::uint32_t>(start) + order[q];
      ordered = ordered && before(order[start + q - 1], order[start + q]);
    }
  }
  if (!ordered) std::sort(order.begin(), order.end(), before);
}

// Per position, the first position holding the same value.
void FirstOfValue(const std::vector<long double>& values, const std::vector<std::uint32_t>& order,
                  std::vector<std::uint32_t>& first) {
  first.resize(values.size());
  for (std::size_t q = 0; q < order.size(); ++q) {
    const bool starts = q == 0 || values[order[q - 1]] < values[order[q]];
    first[order[q]] = starts ? order[q] : first[order[q - 1]];
  }
}

// Per position, the first position of `other` holding the same value, or Repeats::kAbsent.
void FirstInOther(const std::vector<long double>& values, const std::vector<std::uint32_t>& order,
                  const std::vector<long double>& other,
                  const std::vector<std::uint32_t>& other_order, std::vector<std::uint32_t>& out) {
  out.resize(values.size());
  std::size_t q = 0;
  for (const std::uint32_t p : order) {
    while (q < other_order.size() && other[other_order[q]] < values[p]) ++q;
    const bool held = q < other_order.size() && !(values[p] < other[other_order[q]]);
    out[p] = held ? other_order[q] : Repeats::kAbsent;
  }
}

}  // namespace

Repeats::Repeats(const SideValues& a, const SideValues& b, SearchWorkspace& workspace)
    : enabled_(true) {
  OrderByValue(a, workspace.by_key, workspace.by_value_a);
  FirstOfValue(a.values, workspace.by_value_a, workspace.first_a);
  first_a_ = workspace.first_a.data();
  if (&a == &b) {
    first_b_ = a_in_b_ = b_in_a_ = first_a_;
    return;
  }
  OrderByValue(b, workspace.by_key, workspace.by_value_b);
  FirstOfValue(b.values, workspace.by_value_b, workspace.first_b);
  FirstInOther(a.values, workspace.by_value_a, b.values, workspace.by_value_b, workspace.a_in_b);
  FirstInOther(b.values, workspace.by_value_b, a.values, workspace.by_value_a, workspace.b_in_a);
  first_b_ = workspace.first_b.data();
  a_in_b_ = workspace.a_in_b.data();
  b_in_a_ = workspace.b_in_a.data();
}

namespace {

void Store(ResultStore& store, long double a, long double b, long double r) {
  store.ResultValA[store.ResultCount] = a;
  store.ResultValB[store.ResultCount] = b;
  store.ResultValue[store.ResultCount] = r;
  ++store.ResultCount;
}

// Side A's value at `row` against B's first `count` values, exactly as the plain loop does.
void PlainRow(Operation operation, const ToleranceWindow& window, const SideValues& a,
              std::size_t row, const std::vector<long double>& b, std::size_t count,
              const Repeats& repeats, ResultStore& store) {
  const long double av = a.values[row];
  for (std::size_t k = 0; k < count; ++k) {
    const long double r = Combine(operation, av, b[k]);
    if (window.low <= r && r <= window.high && store.ResultCount < kResultCapacity &&
        !repeats.Repeat(row, k)) {
      Store(store, av, b[k], r);
    }
  }
}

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

// Side A's value at `row` against B's first `count` values, every one offered, in order.
void PlainRank(Operation operation, const ToleranceWindow& window, const SideValues& a,
               std::size_t row, const std::vector<long double>& b, std::size_t count,
               const Repeats& repeats, Ranking& ranking) {
  const long double av = a.values[row];
  for (std::size_t k = 0; k < count; ++k) {
    const long double r = Combine(operation, av, b[k]);
    if (window.low <= r && r <= window.high && !repeats.Repeat(row, k)) {
      ranking.Offer(r, row, k);
    }
  }
}

// Rows of tame values with A > 0, for a window with high >= 0. B's values are sorted once;
// for each A the B values that can match lie between two keys (sought from the row
// before's, Seek), and only those are checked exactly and put back in B's loop order.
//
// Why the keys are safe (f the exact combination, f~ the computed one, f~ = f (1 + t),
// |t| <= 4u): with low' = low (1 - kMargin), every B below the lower key has
// f(A, B) < low' (1 + 4u), hence f~(A, B) < low; with high' = high (1 + kMargin), every B
// above the upper key has f~(A, B) > high. Each key is the inverse of f at low' or high'
// computed in at most three roundings (relative error <= 4u), and f(A, tB) <= t f(A, B) for
// t >= 1 (>= for t <= 1), so the slack of kMargin covers it. For the sum the subtraction
// low' - A has relative error u of a result no larger than low', or is <= 0 where no B >= 0
// lies below it anyway. Keys that overflow to infinity are right too: the true key then
// exceeds every B. The keys compared are doubles: B's values rounded to nearest (monotonic),
// and each bound rounded to nearest when it is a normal double, else outward. A B whose key
// lies below a rounded lower key k is below k (1 + 2^-53), within 2^-52 of the bound itself
// (and the same above), a relative slack of the order of u that kMargin covers.
class SortedRows {
 public:
  SortedRows(Operation operation, const ToleranceWindow& window, const SideValues& side_b,
             SearchWorkspace& workspace, long double wanted = 0)
      : operation_(operation),
        window_(window),
        wanted_(wanted),
        b_(side_b.values),
        keys_(workspace.sorted_b),
        hits_(workspace.hits) {
    const std::vector<long double>& b = side_b.values;
    SortKeys(side_b);

    low_margin_ = window.low - window.low * kMargin;
    high_margin_ = window.high + window.high * kMargin;
    // The combination is symmetric and monotonic in A as well: an A below the inverse at
    // B's largest value stays below the window for every B, and one above the inverse at
    // B's smallest value stays above it. The same argument as for the keys applies.
    // A zero B (either sign) has no inverse for the products; those bounds stay open.
    if (!b.empty()) {
      const bool sum = operation == Operation::Sum;
      if (window.low > 0 && (sum || side_b.highest > 0)) {
        a_low_ = InverseAt(side_b.highest, low_margin_);
      }
      if (sum || side_b.lowest > 0) a_high_ = InverseAt(side_b.lowest, high_margin_);
    }
  }

  void Row(std::size_t row, long double a, const Repeats& repeats, ResultStore& store) {
    if (a < a_low_ || a > a_high_) return;
    // For the product both keys are r x (1 / A): two roundings, one division per row.
    const long double reciprocal = operation_ == Operation::Product ? 1 / a : 0;
    const auto inverse = [&](long double r) {
      return operation_ == Operation::Product ? r * reciprocal : InverseAt(a, r);
    };
    first_ = window_.low > 0 ? Seek<false>(keys_, first_, KeyAtMost(inverse(low_margin_))) : 0;
    last_ = Seek<true>(keys_, last_, KeyAtLeast(inverse(high_margin_)));
    const std::size_t first = first_, last = last_;
    if (first >= last) return;
    hits_.clear();
    // On tame values away from 0/0 the unchecked combination is the checked one.
    for (std::size_t p = first; p < last; ++p) {
      const std::uint32_t k = keys_[p].index;
      const long double r = CombineRaw(operation_, a, b_[k]);
      if (window_.low <= r && r <= window_.high && !repeats.Repeat(row, k)) hits_.push_back(k);
    }
    std::sort(hits_.begin(), hits_.end());
    for (const std::uint32_t k : hits_) {
      if (store.ResultCount >= kResultCapacity) break;
      Store(store, a, b_[k], CombineRaw(operation_, a, b_[k]));
    }
  }

  // Offers A's value at `row` against the B values that may still rank, nearest the wanted
  // value first: from the key at the inverse of the wanted value upwards, then downwards,
  // each way until no B further on can fall in the window or rank before the last kept.
  //
  // Why stopping is safe (same notation as above): a B at a later sorted position than B'
  // is at least B' (1 - 2^-52) (equal keys may hold values a double's unit apart), so its
  // exact combination is at least (1 - 2^-52) f(A, B') and its computed one at least
  // f~(A, B') (1 - 2^-52) (1 - 4u) / (1 + 4u), above least = f~ - f~ kMargin. Once least
  // lies above the window, or at or above the wanted value and farther from it than the
  // last kept pair (NearerTo, exact), every later B is out or ranks strictly after it.
  // Downwards the same holds with most = f~ + f~ kMargin. Where the walk starts does not
  // matter for this, only for how soon it stops.
  void Rank(std::size_t row, long double a, const Repeats& repeats, Ranking& ranking) {
    if (a < a_low_ || a > a_high_) return;
    const std::size_t n = keys_.size();
    centre_ = Seek<false>(keys_, centre_, KeyAtMost(InverseAt(a, wanted_)));
    for (std::size_t p = centre_; p < n; ++p) {
      const long double r = OfferAt(row, a, p, repeats, ranking);
      const long double least = r - r * kMargin;
      if (least > window_.high) break;
      if (ranking.Full() && least >= wanted_ && NearerTo(wanted_, ranking.Last(), least)) break;
    }
    for (std::size_t p = centre_; p-- > 0;) {
      const long double r = OfferAt(row, a, p, repeats, ranking);
      const long double most = r + r * kMargin;
      if (most < window_.low) break;
      if (ranking.Full() && most <= wanted_ && NearerTo(wanted_, ranking.Last(), most)) break;
    }
  }

 private:
  // B's keys in ascending order; the order among equal keys does not matter. Rounding to
  // double is monotonic, and so is scaling by a prefix's factor: a block of B's values in
  // the order of the first block's exact values has ascending keys as well, and the blocks
  // of a series a thousand apart follow each other. So the first block is sorted, the
  // others follow its order, and only when the result is not ascending after all is the
  // whole sorted afresh.
  void SortKeys(const SideValues& side) {
    const std::vector<long double>& b = side.values;
    const auto by_key = [](const SortedKey& x, const SortedKey& y) { return x.key < y.key; };
    keys_.clear();
    keys_.reserve(b.size());
    const std::size_t block = side.block;
    if (block == 0 || b.size() % block != 0) {
      for (std::size_t k = 0; k < b.size(); ++k) {
        keys_.push_back({static_cast<double>(b[k]), static_cast<std::uint32_t>(k)});
      }
      std::sort(keys_.begin(), keys_.end(), by_key);
      return;
    }
    for (std::size_t k = 0; k < block; ++k) {
      keys_.push_back({static_cast<double>(b[k]), static_cast<std::uint32_t>(k)});
    }
    std::sort(keys_.begin(), keys_.end(), by_key);
    const auto by_value = [&b](const SortedKey& x, const SortedKey& y) {
      return b[x.index] < b[y.index];
    };
    for (std::size_t run = 0; run < block;) {
      std::size_t end = run + 1;
      while (end < block && keys_[end].key == keys_[run].key) ++end;
      if (end - run > 1) std::sort(keys_.begin() + run, keys_.begin() + end, by_value);
      run = end;
    }
    bool ascending = true;
    for (std::size_t start = block; start < b.size(); start += block) {
      for (std::size_t q = 0; q < block; ++q) {
        const std::size_t k = start + keys_[q].index;
        const double key = static_cast<double>(b[k]);
        ascending = ascending && keys_.back().key <= key;
        keys_.push_back({key, static_cast<std::uint32_t>(k)});
      }
    }
    if (!ascending) std::sort(keys_.begin(), keys_.end(), by_key);
  }

  // The B at which the combination with A reaches r (r > 0 for the lower key).
  long double InverseAt(long double a, long double r) const {
    if (operation_ == Operation::Product) return r / a;
    if (operation_ == Operation::ProductOverSum) return r < a ? (r * a) / (a - r) : kInfinity;
    return r - a;
  }

  // Offers one B, by its sorted position, and gives back the combination.
  long double OfferAt(std::size_t row, long double a, std::size_t p, const Repeats& repeats,
                      Ranking& ranking) const {
    const std::uint32_t k = keys_[p].index;
    const long double r = CombineRaw(operation_, a, b_[k]);
    if (window_.low <= r && r <= window_.high && !repeats.Repeat(row, k)) {
      ranking.Offer(r, row, k);
    }
    return r;
  }

  Operation operation_;
  ToleranceWindow window_;
  long double wanted_;
  const std::vector<long double>& b_;
  std::vector<SortedKey>& keys_;  // B's values rounded to double, ascending
  std::vector<std::uint32_t>& hits_;
  long double low_margin_ = 0;
  long double high_margin_ = 0;
  std::size_t first_ = 0;  // the last row's bounds, where the next row's are sought
  std::size_t last_ = 0;
  std::size_t centre_ = 0;  // the last row's key nearest the inverse of the wanted value
  long double a_low_ = -kInfinity;  // rows outside [a_low_, a_high_] cannot match
  long double a_high_ = kInfinity;
};

// Whether some pair of tame values may fall in the window at all. The combination is
// monotonic in both A and B, so the extreme pairs decide, with the same margins as above.
bool WindowReachable(Operation operation, const ToleranceWindow& window, const SideValues& a,
                     const SideValues& b) {
  if (!(window.low <= window.high) || window.high < 0) return false;
  if (a.values.empty() || b.values.empty()) return false;
  const long double low_margin = window.low - window.low * kMargin;
  const long double high_margin = window.high + window.high * kMargin;
  // A 0/0 gives NaN here, and NaN prunes nothing.
  if (CombineRaw(operation, a.highest, b.highest) < low_margin) return false;
  if (CombineRaw(operation, a.lowest, b.lowest) > high_margin) return false;
  return true;
}

// The plain loop's first fault, as the point in loop order it is raised at: every pair
// before (row, col) is combined first. On tame sides every fault is known before the scan;
// otherwise a combination may still fault earlier.
struct StopPoint {
  std::size_t row;
  std::size_t col = 0;
  const std::string* fault = nullptr;
};

StopPoint FirstFault(Operation operation, const SideValues& a, const SideValues& b) {
  const std::vector<long double>& av = a.values;
  const std::vector<long double>& bv = b.values;
  StopPoint stop{av.size(), 0, a.fault ? &*a.fault : nullptr};
  auto stop_at = [&stop](std::size_t row, std::size_t col, const std::string* message) {
    if (row < stop.row || (row == stop.row && col < stop.col)) stop = {row, col, message};
  };
  // B's values are recomputed for every A value, so B's fault comes with the first one.
  if (!av.empty() && b.fault) stop_at(0, bv.size(), &*b.fault);
  static const std::string invalid(msg::kInvalidOperation);  // built once, not per search
  if (a.tame && b.tame && operation == Operation::ProductOverSum) {
    // On tame values the only fault a combination can raise is 0/0.
    if (a.first_zero < av.size() && b.first_zero < bv.size()) {
      stop_at(a.first_zero, b.first_zero, &invalid);
    }
  }
  return stop;
}

}  // namespace

bool TameBeforeScaling(long double number) {
  // The unit factors lie within [1e-12, 1e6]: keep 100 decades of room.
  return number == 0 || (number >= kTiny * 1e100L && number <= kHuge * 1e-100L);
}

void ScanPairs(Operation operation, const ToleranceWindow& window, const SideValues& a,
               const SideValues& b, bool distinct, ResultStore& store,
               SearchWorkspace& workspace) {
  const std::vector<long double>& av = a.values;
  const std::vector<long double>& bv = b.values;

  const StopPoint stop = FirstFault(operation, a, b);
  const std::size_t stop_row = stop.row, stop_col = stop.col;
  const bool tame = a.tame && b.tame;
  const std::size_t rows = std::min(stop_row + 1, av.size());
  const Repeats repeats = distinct && rows > 0 ? Repeats(a, b, workspace) : Repeats();
  if (!tame) {
    // Combinations may fault anywhere: walk every pair in order, as the plain loop does.
    for (std::size_t row = 0; row < rows; ++row) {
      PlainRow(operation, window, a, row, bv, row < stop_row ? bv.size() : stop_col, repeats,
               store);
    }
  } else if (WindowReachable(operation, window, a, b)) {
    // No combination of tame values faults before the stop point, so once the store is full
    // nothing further can change the outcome.
    std::optional<SortedRows> sorted;
    for (std::size_t row = 0; row < rows && store.ResultCount < kResultCapacity; ++row) {
      if (row < stop_row && av[row] > 0) {
        if (!sorted) sorted.emplace(operation, window, b, workspace);
        sorted->Row(row, av[row], repeats, store);
      } else {
        PlainRow(operation, window, a, row, bv, row < stop_row ? bv.size() : stop_col, repeats,
               store);
      }
    }
  }
  if (stop.fault) throw Error(*stop.fault);
}

void RankPairs(Operation operation, const ToleranceWindow& window, long double wanted,
               const SideValues& a, const SideValues& b, std::size_t count, bool distinct,
               SearchWorkspace& workspace) {
  const std::vector<long double>& av = a.values;
  const std::vector<long double>& bv = b.values;
  const StopPoint stop = FirstFault(operation, a, b);
  const bool tame = a.tame && b.tame;
  // Nothing before a tame side's stop point faults, and a fault is all the answer there is.
  if (tame && stop.fault) throw Error(*stop.fault);

  const std::size_t rows = std::min(stop.row + 1, av.size());
  const Repeats repeats = distinct && rows > 0 ? Repeats(a, b, workspace) : Repeats();
  Ranking ranking(wanted, count, workspace.ranked);
  if (!tame) {
    for (std::size_t row = 0; row < rows; ++row) {
      PlainRank(operation, window, a, row, bv, row < stop.row ? bv.size() : stop.col, repeats,
                ranking);
    }
    if (stop.fault) throw Error(*stop.fault);
  } else if (WindowReachable(operation, window, a, b)) {
    std::optional<SortedRows> sorted;
    for (std::size_t row = 0; row < rows; ++row) {
      if (av[row] > 0) {
        if (!sorted) sorted.emplace(operation, window, b, workspace, wanted);
        sorted->Rank(row, av[row], repeats, ranking);
      } else {
        PlainRank(operation, window, a, row, bv, bv.size(), repeats, ranking);
      }
    }
  }
  ranking.Finish();
}

}  // namespace brelune::detail
