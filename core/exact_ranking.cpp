#include "core/exact_ranking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <queue>
#include <string>

#include "core/error.h"
#include "core/exact_compare.h"
#include "core/repeats.h"
#include "core/search_workspace.h"

namespace brelune {
namespace {

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

// A bound on the relative error of a combination's estimate: the parts' estimates err by a
// few units in the last place (2^-64), which the row's scaling promise carries into the
// combination at most as is, and the row's raw formula adds at most 8 units. 2^-56 is far
// above the sum, so every decision taken on the estimates is the exact one.
constexpr long double kEpsilon = 0x1p-56L;
// Estimates of values whose exponent leaves the tame range are not relative any more.
constexpr long double kTameLow = 1e-2000L;
constexpr long double kTameHigh = 1e2000L;
// What an estimate of 0 or a subnormal may miss by, absolutely.
constexpr long double kTinySlack = 0x1p-16300L;

struct Estimated {
  bool tame = false;  // 0, or an estimate within the operation row's tame range
  long double value = 0;
};

Estimated Estimate(const ExactDecimal& x) {
  if (x.IsZero()) return {true, 0};
  const long double e = ToLongDouble(x);
  const long double m = std::fabs(e);
  return {m >= kTameLow && m <= kTameHigh, e};
}

// x before y by exact value, the estimates deciding when far enough apart.
bool ValueBefore(const ExactDecimal& x, const Estimated& ex, const ExactDecimal& y,
                 const Estimated& ey) {
  if (ex.tame && ey.tame) {
    if (ex.value < ey.value - std::fabs(ey.value) * 0x1p-58L) return true;
    if (ey.value < ex.value - std::fabs(ex.value) * 0x1p-58L) return false;
  }
  return x < y;
}

// A pair that may still rank: bounds on its exact distance |R - V|, its place in loop
// order, and its exact value once worked out.
struct Candidate {
  long double low;
  long double high;
  std::uint32_t a;
  std::uint32_t b;
  std::int32_t exact = -1;  // index into the ranking's exact values
};

class Ranker {
 public:
  Ranker(const ExactRankingRequest& request, std::span<const ExactDecimal> a,
         std::span<const ExactDecimal> b)
      : request_(request), row_(*request.row), a_(a), b_(b) {
    const long double v = ToLongDouble(request.wanted);
    if (std::isfinite(v)) {
      v_ = v;
      v_known_ = true;
      const long double m = std::fabs(v);
      if (!request.wanted.IsZero() && !(m >= kTameLow)) slack_ = kTinySlack;
    }
    if (request.tolerance_percent) {
      const long double t = ToLongDouble(*request.tolerance_percent) / 100;
      if (v_known_ && std::isfinite(t) && t >= 0) {
        within_low_ = t * std::max(0.0L, std::fabs(v_) - slack_) * (1 - kEpsilon);
        within_high_ = t * (std::fabs(v_) + slack_) * (1 + kEpsilon);
        if (!std::isfinite(within_high_)) within_low_ = 0, within_high_ = kInfinity;
        // A subnormal product is no longer relative: let the exact test decide.
        if (within_low_ < kTameLow * kTameLow) within_low_ = 0;
      } else {
        within_low_ = 0;
        within_high_ = kInfinity;
      }
    }
    for (const ExactDecimal& x : a_) a_estimates_.push_back(Estimate(x));
    for (const ExactDecimal& x : b_) b_estimates_.push_back(Estimate(x));
  }

  std::vector<ExactRankedPair> Run() {
    if (request_.count == 0 || a_.empty() || b_.empty()) return {};
    if (request_.tolerance_percent && request_.tolerance_percent->negative) return {};
    RaiseFirstFault();
    SortB();
    if (request_.distinct) BuildRepeats();
    for (std::size_t i = 0; i < a_.size(); ++i) {
      // Every pair of a row repeats an earlier one when its A value does.
      if (request_.distinct && workspace_.first_a[i] != i) continue;
      RankRow(i);
    }
    return Finish();
  }

 private:
  // The first pair in loop order whose combination divides by zero: only a part of 0 can
  // make a denominator of the row's formula vanish for parts of 0 or more.
  void RaiseFirstFault() const {
    std::vector<std::size_t> zero_b;
    for (std::size_t j = 0; j < b_.size(); ++j) {
      if (b_[j].IsZero()) zero_b.push_back(j);
    }
    for (std::size_t i = 0; i < a_.size(); ++i) {
      if (a_[i].IsZero()) {
        for (std::size_t j = 0; j < b_.size(); ++j) CheckDefined(i, j);
      } else {
        for (const std::size_t j : zero_b) CheckDefined(i, j);
      }
    }
  }
  void CheckDefined(std::size_t i, std::size_t j) const {
    if (row_.exact(a_[i], b_[j])) return;
    throw Error(std::string(a_[i].IsZero() && b_[j].IsZero() ? msg::kInvalidOperation
                                                             : msg::kZeroDivide));
  }

  // B's positions by exact value, with their estimates as the keys the rows start from.
  void SortB() {
    order_b_.resize(b_.size());
    for (std::size_t j = 0; j < b_.size(); ++j) order_b_[j] = static_cast<std::uint32_t>(j);
    std::sort(order_b_.begin(), order_b_.end(), [this](std::uint32_t x, std::uint32_t y) {
      return ValueBefore(b_[x], b_estimates_[x], b_[y], b_estimates_[y]);
    });
    keys_b_.clear();
    for (const std::uint32_t j : order_b_) keys_b_.push_back(b_estimates_[j].value);
  }

  // Repeats of exact values: both sides' values numbered by exact value in one order, so
  // that equal numbers mean equal values, and the tables built on the numbers.
  void BuildRepeats() {
    const std::size_t n = a_.size();
    std::vector<std::uint32_t> all(n + b_.size());
    for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<std::uint32_t>(k);
    const auto value = [&](std::uint32_t k) -> const ExactDecimal& {
      return k < n ? a_[k] : b_[k - n];
    };
    const auto estimate = [&](std::uint32_t k) -> const Estimated& {
      return k < n ? a_estimates_[k] : b_estimates_[k - n];
    };
    std::sort(all.begin(), all.end(), [&](std::uint32_t x, std::uint32_t y) {
      return ValueBefore(value(x), estimate(x), value(y), estimate(y));
    });
    numbered_a_.values.assign(n, 0);
    numbered_b_.values.assign(b_.size(), 0);
    long double number = 0;
    for (std::size_t q = 0; q < all.size(); ++q) {
      if (q > 0 && !(value(all[q - 1]) == value(all[q]))) ++number;
      (all[q] < n ? numbered_a_.values[all[q]] : numbered_b_.values[all[q] - n]) = number;
    }
    repeats_ = detail::Repeats(numbered_a_, numbered_b_, row_.symmetric, workspace_);
  }

  // The pairs of row i that may rank: outward from where the combination crosses the wanted
  // value, each way until the combination, monotonic in B, has passed the wanted value by
  // more than the distance a pair needs to rank or to lie in the window.
  void RankRow(std::size_t i) {
    const Estimated& ea = a_estimates_[i];
    const std::size_t m = order_b_.size();
    if (!ea.tame || !v_known_ || !(ea.value > 0)) {
      for (std::size_t p = 0; p < m; ++p) Visit(i, order_b_[p]);
      return;
    }
    const long double a = ea.value;
    const long double crossing = row_.b_at(a, row_.prepare(a), v_);
    const std::size_t centre = static_cast<std::size_t>(
        std::lower_bound(keys_b_.begin(), keys_b_.end(), crossing) - keys_b_.begin());
    const bool rises = row_.in_b == Trend::Rising;
    for (std::size_t p = centre; p < m; ++p) {
      if (Past(Visit(i, order_b_[p]), rises)) break;
    }
    for (std::size_t p = centre; p-- > 0;) {
      if (Past(Visit(i, order_b_[p]), !rises)) break;
    }
  }

  struct Seen {
    bool known;
    long double value;
    long double low;
  };

  // Whether a pair and every one further on lie beyond the wanted value (above it when
  // `above`) by more than ranking or the window allow. low > 0 settles the side exactly.
  bool Past(const Seen& seen, bool above) const {
    if (!seen.known) return false;
    if (!(seen.low > std::min(Threshold(), within_high_))) return false;
    return above ? seen.value > v_ : seen.value < v_;
  }

  long double Threshold() const {
    return best_.size() >= request_.count ? best_.top() : kInfinity;
  }

  Seen Visit(std::size_t i, std::size_t j) {
    const Estimated& ea = a_estimates_[i];
    const Estimated& eb = b_estimates_[j];
    Seen seen{false, 0, -kInfinity};
    long double high = kInfinity;
    if (ea.tame && eb.tame && v_known_) {
      const long double r = row_.raw(ea.value, eb.value);
      if (std::isfinite(r)) {
        const long double d = std::fabs(r - v_);
        const long double error = kEpsilon * (std::fabs(r) + std::fabs(v_)) + slack_;
        seen = {true, r, d - error};
        high = d + error;
      }
    }
    if (request_.distinct && repeats_.Repeat(i, j)) return seen;
    if (seen.low > Threshold()) return seen;
    std::int32_t exact = -1;
    if (request_.tolerance_percent) {
      if (seen.low > within_high_) return seen;
      if (!(high <= within_low_)) {
        exact = Exact(i, j);
        if (!WithinTolerance(exact_[static_cast<std::size_t>(exact)], request_.wanted,
                             *request_.tolerance_percent)) {
          return seen;
        }
      }
    }
    candidates_.push_back({seen.low, high, static_cast<std::uint32_t>(i),
                           static_cast<std::uint32_t>(j), exact});
    if (best_.size() < request_.count) {
      best_.push(high);
    } else if (high < best_.top()) {
      best_.pop();
      best_.push(high);
    }
    if (candidates_.size() >= prune_at_) Prune();
    return seen;
  }

  std::int32_t Exact(std::size_t i, std::size_t j) {
    // Defined: every pair that divides by zero was raised before the ranking.
    exact_.push_back(*row_.exact(a_[i], b_[j]));
    return static_cast<std::int32_t>(exact_.size() - 1);
  }
  const ExactRational& ExactOf(Candidate& c) {
    if (c.exact < 0) c.exact = Exact(c.a, c.b);
    return exact_[static_cast<std::size_t>(c.exact)];
  }

  void Prune() {
    const long double threshold = Threshold();
    std::erase_if(candidates_, [threshold](const Candidate& c) { return c.low > threshold; });
    prune_at_ = std::max<std::size_t>({2 * candidates_.size(), 2 * request_.count, 4096});
  }

  std::vector<ExactRankedPair> Finish() {
    Prune();
    std::vector<std::uint32_t> order(candidates_.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
    const auto before = [this](std::uint32_t kx, std::uint32_t ky) {
      Candidate& x = candidates_[kx];
      Candidate& y = candidates_[ky];
      if (x.high < y.low) return true;
      if (y.high < x.low) return false;
      const auto order = CompareDistance(ExactOf(x), ExactOf(y), request_.wanted);
      if (order != 0) return order < 0;
      return x.a < y.a || (x.a == y.a && x.b < y.b);
    };
    const std::size_t kept = std::min(order.size(), request_.count);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept),
                      order.end(), before);
    std::vector<ExactRankedPair> ranked;
    ranked.reserve(kept);
    for (std::size_t k = 0; k < kept; ++k) {
      Candidate& c = candidates_[order[k]];
      ranked.push_back({c.a, c.b, ExactOf(c)});
    }
    return ranked;
  }

  const ExactRankingRequest& request_;
  const OperationRow& row_;
  std::span<const ExactDecimal> a_;
  std::span<const ExactDecimal> b_;
  std::vector<Estimated> a_estimates_;
  std::vector<Estimated> b_estimates_;
  long double v_ = 0;
  bool v_known_ = false;
  long double slack_ = 0;  // what the wanted value's estimate may miss by, absolutely
  // The window's distance T / 100 x |V|: surely within it at or below within_low_, surely
  // out above within_high_.
  long double within_low_ = kInfinity;
  long double within_high_ = kInfinity;

  std::vector<std::uint32_t> order_b_;
  std::vector<long double> keys_b_;
  detail::SideValues numbered_a_;
  detail::SideValues numbered_b_;
  SearchWorkspace workspace_;
  detail::Repeats repeats_;

  // The `count` smallest upper bounds among the pairs kept: the count-th nearest pair lies
  // at most this far, so a pair whose lower bound is beyond can never rank.
  std::priority_queue<long double> best_;
  std::vector<Candidate> candidates_;
  std::deque<ExactRational> exact_;  // a deque: references stay valid as it grows
  std::size_t prune_at_ = 4096;
};

}  // namespace

std::vector<ExactRankedPair> RankPairsExactly(const ExactRankingRequest& request,
                                              std::span<const ExactDecimal> a,
                                              std::span<const ExactDecimal> b) {
  Ranker ranker(request, a, b);
  return ranker.Run();
}

}  // namespace brelune
