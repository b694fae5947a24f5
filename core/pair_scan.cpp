#include "core/pair_scan.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/error.h"

namespace brelune::detail {
namespace {

// Values this far inside the extended range can neither overflow nor underflow in any
// combination, so every computed combination is within a few units in the last place of
// the exact one, which is monotonic in B for A > 0 and B >= 0.
constexpr long double kTiny = 1e-2000L;
constexpr long double kHuge = 1e2000L;
// Relative widening of the window for the sorted search; far above the rounding error
// (about 4 x 2^-64), and harmless since every candidate is checked exactly afterwards.
constexpr long double kMargin = 1e-12L;

bool Tame(const std::vector<long double>& values) {
  return std::all_of(values.begin(), values.end(), [](long double v) {
    return v == 0 || (v >= kTiny && v <= kHuge);
  });
}

// The combination without fault checks, for bounding only: the same expression, so on
// tame values it gives the very same result as CombineChecked.
long double CombineRaw(Operation operation, long double a, long double b) {
  if (operation == kProduct) return a * b;
  if (operation == kProductOverSum) return (a * b) / (a + b);
  return a + b;
}

// A boundary of `pred` in [lo, hi]: the result p has p == lo or pred(p - 1), and p == hi or
// !pred(p). Bisection keeps both facts without needing `pred` to be monotonic, which is
// what keeps the bounds safe where rounding makes the computed combination wobble.
template <class Pred>
std::size_t Boundary(std::size_t lo, std::size_t hi, Pred pred) {
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (pred(mid)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

void Store(ResultStore& store, long double a, long double b, long double r) {
  store.ResultValA[store.ResultCount] = a;
  store.ResultValB[store.ResultCount] = b;
  store.ResultValue[store.ResultCount] = r;
  ++store.ResultCount;
}

// Side A's value against B's first `count` values, exactly as the plain loop does.
void PlainRow(Operation operation, const ToleranceWindow& window, long double a,
              const std::vector<long double>& b, std::size_t count, ResultStore& store) {
  for (std::size_t k = 0; k < count; ++k) {
    const long double r = CombineChecked(operation, a, b[k]);
    if (window.low <= r && r <= window.high && store.ResultCount < kResultCapacity) {
      Store(store, a, b[k], r);
    }
  }
}

// Rows of tame values with A > 0: B's values sorted once, the few that can match found by
// bisection, checked exactly and put back in B's loop order.
class SortedRows {
 public:
  SortedRows(Operation operation, const ToleranceWindow& window,
             const std::vector<long double>& b)
      : operation_(operation), window_(window), b_(b) {
    sorted_.reserve(b.size());
    for (std::size_t k = 0; k < b.size(); ++k) sorted_.push_back({b[k], static_cast<std::uint32_t>(k)});
    std::sort(sorted_.begin(), sorted_.end(),
              [](const Entry& x, const Entry& y) { return x.value < y.value; });
    keys_.reserve(sorted_.size());
    for (const Entry& e : sorted_) keys_.push_back(e.value);
    low_margin_ = window.low - window.low * kMargin;
    high_margin_ = window.high + window.high * kMargin;
  }

  void Row(long double a, ResultStore& store) {
    const std::size_t first = LowerEdge(a);
    const std::size_t last = UpperEdge(a, first);
    if (first >= last) return;
    hits_.clear();
    for (std::size_t p = first; p < last; ++p) {
      const long double r = CombineChecked(operation_, a, sorted_[p].value);
      if (window_.low <= r && r <= window_.high) hits_.push_back(sorted_[p].index);
    }
    std::sort(hits_.begin(), hits_.end());
    for (const std::uint32_t k : hits_) {
      if (store.ResultCount >= kResultCapacity) break;
      Store(store, a, b_[k], CombineChecked(operation_, a, b_[k]));
    }
  }

 private:
  struct Entry {
    long double value;
    std::uint32_t index;
  };

  // B for which the combination with `a` would equal `r`: only a starting guess.
  long double Inverse(long double a, long double r) const {
    if (operation_ == kProduct) return r / a;
    if (operation_ == kProductOverSum) {
      return r < a ? r * a / (a - r) : std::numeric_limits<long double>::infinity();
    }
    return r - a;
  }

  // Every sorted position before the result combines to below the window.
  std::size_t LowerEdge(long double a) const {
    if (!(window_.low > 0)) return 0;  // combinations are >= 0: none is below
    const std::size_t n = keys_.size();
    auto below = [&](std::size_t p) {
      return CombineRaw(operation_, a, keys_[p]) < low_margin_;
    };
    std::size_t p = static_cast<std::size_t>(
        std::lower_bound(keys_.begin(), keys_.end(), Inverse(a, low_margin_)) - keys_.begin());
    if (p > 0 && !below(p - 1)) return Boundary(0, p - 1, below);
    if (p < n && below(p)) return Boundary(p + 1, n, below);
    return p;
  }

  // Every sorted position from the result on combines to above the window.
  std::size_t UpperEdge(long double a, std::size_t first) const {
    const std::size_t n = keys_.size();
    auto within = [&](std::size_t p) {
      return CombineRaw(operation_, a, keys_[p]) <= high_margin_;
    };
    std::size_t p = static_cast<std::size_t>(
        std::upper_bound(keys_.begin(), keys_.end(), Inverse(a, high_margin_)) - keys_.begin());
    p = std::max(p, first);
    if (p < n && within(p)) return Boundary(p + 1, n, within);
    return p;
  }

  Operation operation_;
  ToleranceWindow window_;
  const std::vector<long double>& b_;
  std::vector<Entry> sorted_;
  std::vector<long double> keys_;
  std::vector<std::uint32_t> hits_;
  long double low_margin_ = 0;
  long double high_margin_ = 0;
};

}  // namespace

void ScanPairs(Operation operation, const ToleranceWindow& window, const SideValues& a,
               const SideValues& b, ResultStore& store) {
  const std::vector<long double>& av = a.values;
  const std::vector<long double>& bv = b.values;

  // The plain loop's first fault, as the point in loop order it is raised at: every pair
  // before (stop_row, stop_col) is combined first.
  std::size_t stop_row = av.size();
  std::size_t stop_col = 0;
  const std::string* fault = a.fault ? &*a.fault : nullptr;
  auto stop_at = [&](std::size_t row, std::size_t col, const std::string* message) {
    if (row < stop_row || (row == stop_row && col < stop_col)) {
      stop_row = row, stop_col = col, fault = message;
    }
  };
  // B's values are recomputed for every A value, so B's fault comes with the first one.
  if (!av.empty() && b.fault) stop_at(0, bv.size(), &*b.fault);

  const bool tame = Tame(av) && Tame(bv);
  const std::string invalid(msg::kInvalidOperation);
  if (tame && operation == kProductOverSum) {
    // On tame values the only fault a combination can raise is 0/0.
    const auto za = std::find(av.begin(), av.end(), 0.0L);
    const auto zb = std::find(bv.begin(), bv.end(), 0.0L);
    if (za != av.end() && zb != bv.end()) {
      stop_at(static_cast<std::size_t>(za - av.begin()),
              static_cast<std::size_t>(zb - bv.begin()), &invalid);
    }
  }

  const std::size_t rows = std::min(stop_row + 1, av.size());
  if (!tame) {
    // Combinations may fault anywhere: walk every pair in order, as the plain loop does.
    for (std::size_t row = 0; row < rows; ++row) {
      PlainRow(operation, window, av[row], bv, row < stop_row ? bv.size() : stop_col, store);
    }
  } else if (window.low <= window.high && window.high >= 0) {
    // No combination of tame values faults before the stop point, so once the store is full
    // nothing further can change the outcome.
    std::optional<SortedRows> sorted;
    for (std::size_t row = 0; row < rows && store.ResultCount < kResultCapacity; ++row) {
      if (row < stop_row && av[row] > 0) {
        if (!sorted) sorted.emplace(operation, window, bv);
        sorted->Row(av[row], store);
      } else {
        PlainRow(operation, window, av[row], bv, row < stop_row ? bv.size() : stop_col, store);
      }
    }
  }
  if (fault) throw Error(*fault);
}

}  // namespace brelune::detail
