#include "core/requests/exact_ranking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <queue>
#include <string>
#include <utility>

#include "core/numbers/error.h"
#include "core/numbers/exact_compare.h"
#include "core/scan/repeats.h"
#include "core/scan/search_workspace.h"
#include "core/scan/sorted_keys.h"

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

// A value's estimate, NaN when it is not tame (0, or an estimate within the operation
// row's tame range, is); 16 bytes, as the sides hold thousands.
struct Estimated {
  long double value = 0;
  bool tame() const { return value == value; }
};

Estimated Estimate(const ExactDecimal& x) {
  if (x.IsZero()) return {0};
  const long double e = ToLongDouble(x);
  const long double m = std::fabs(e);
  return {m >= kTameLow && m <= kTameHigh ? e : std::numeric_limits<long double>::quiet_NaN()};
}

// Positions ordered by exact value, equal values by position, and for each place in that
// order whether its value equals the one before. The estimates order nearly everything;
// only runs whose estimates lie within their error of each other are ordered exactly.
struct ValueOrder {
  std::vector<std::uint32_t> order;
  std::vector<bool> same_as_before;
};

template <class ValueOf, class EstimateOf>
ValueOrder OrderByExactValue(std::size_t count, ValueOf value, EstimateOf estimate) {
  ValueOrder out;
  out.order.resize(count);
  for (std::size_t k = 0; k < count; ++k) out.order[k] = static_cast<std::uint32_t>(k);
  const auto exactly = [&](std::uint32_t x, std::uint32_t y) {
    const auto order = value(x) <=> value(y);
    return order < 0 || (order == 0 && x < y);
  };
  bool all_tame = true;
  for (std::size_t k = 0; k < count && all_tame; ++k) all_tame = estimate(k).tame();
  // Keys beyond the double's normal range (0, subnormal, infinite) are coarse: always near.
  const auto near = [&](std::uint32_t x, std::uint32_t y) {
    const auto ex = static_cast<double>(estimate(x).value);
    const auto ey = static_cast<double>(estimate(y).value);
    if (!std::isnormal(ex) || !std::isnormal(ey)) return true;
    return ey - ex <= std::fabs(ey) * 0x1p-50;
  };
  if (!all_tame) {
    std::sort(out.order.begin(), out.order.end(), exactly);
  } else {
    // Keys rounded to double, monotonic; values whose keys lie within 2^-50 of each other
    // (far above the estimates' error and the rounding) are then ordered exactly.
    // Sides in loop order are often ascending already (a series under rising prefixes).
    bool ascending = true;
    for (std::size_t k = 1; k < count && ascending; ++k) {
      ascending =
          static_cast<double>(estimate(k - 1).value) <= static_cast<double>(estimate(k).value);
    }
    if (!ascending) {
      std::vector<std::pair<double, std::uint32_t>> keyed(count);
      for (std::size_t k = 0; k < count; ++k) {
        keyed[k] = {static_cast<double>(estimate(k).value), static_cast<std::uint32_t>(k)};
      }
      std::sort(keyed.begin(), keyed.end());
      for (std::size_t k = 0; k < count; ++k) out.order[k] = keyed[k].second;
    }
    for (std::size_t first = 0; first < count;) {
      std::size_t last = first + 1;
      while (last < count && near(out.order[last - 1], out.order[last])) ++last;
      if (last - first > 1) std::sort(out.order.begin() + first, out.order.begin() + last, exactly);
      first = last;
    }
  }
  out.same_as_before.assign(count, false);
  for (std::size_t k = 1; k < count; ++k) {
    const bool close = !all_tame || near(out.order[k - 1], out.order[k]);
    out.same_as_before[k] = close && value(out.order[k - 1]) == value(out.order[k]);
  }
  return out;
}

// A pair that may still rank: bounds on its exact distance |R - V|, its place in loop
// order, and its exact value once worked out.
struct Candidate {
  float low;  // rounded outward, as the glimpse that offered it
  float high;
  std::uint32_t a;
  std::uint32_t b;
  std::int32_t exact = -1;  // index into the ranking's exact values
  signed char side = 0;     // -1 below the wanted value, +1 above, 0 not known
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
    a_estimates_.reserve(a_.size());
    for (const ExactDecimal& x : a_) a_estimates_.push_back(Estimate(x));
    if (a_.data() != b_.data() || a_.size() != b_.size()) {
      own_b_estimates_.reserve(b_.size());
      for (const ExactDecimal& x : b_) own_b_estimates_.push_back(Estimate(x));
      b_estimates_ = own_b_estimates_.data();
    } else {
      b_estimates_ = a_estimates_.data();
    }
    StandInForAFarWantedValue();
  }

  // A wanted value far beyond every combination (1e4000 against pairs of resistors), or
  // below 0 where the pairs are 0 or more, has an estimate whose error can dwarf the
  // differences between the pairs (1p x 1p against -5k), so no estimate could tell them
  // apart. Every pair then lies on the same side of it, and its distance is the same
  // constant away from that to another value past every combination: such a value, exact
  // in extended, stands in for it in the estimates (the exact comparisons keep the wanted
  // value itself), and the window's bound moves by the distance between the two.
  void StandInForAFarWantedValue() {
    if (!v_known_ || a_.empty() || b_.empty()) return;
    long double a_low = kInfinity, a_high = -kInfinity, b_low = kInfinity, b_high = -kInfinity;
    for (std::size_t i = 0; i < a_.size(); ++i) {
      if (!a_estimates_[i].tame()) return;
      a_low = std::min(a_low, a_estimates_[i].value);
      a_high = std::max(a_high, a_estimates_[i].value);
    }
    for (std::size_t j = 0; j < b_.size(); ++j) {
      if (!b_estimates_[j].tame()) return;
      b_low = std::min(b_low, b_estimates_[j].value);
      b_high = std::max(b_high, b_estimates_[j].value);
    }
    if (a_low < 0 || b_low < 0) return;
    const bool rises_a = row_.in_a == Trend::Rising, rises_b = row_.in_b == Trend::Rising;
    const long double highest =
        row_.raw(rises_a ? a_high : a_low, rises_b ? b_high : b_low) * (1 + kEpsilon);
    if (!std::isfinite(highest)) return;
    const long double margin = std::fabs(v_) * kEpsilon + slack_;
    ExactDecimal stand_in;  // 0: every combination (0 or more) lies at or above both
    if (v_ + margin < 0) {
      // The wanted value lies below 0.
    } else if (highest < v_ - margin) {
      // A power of ten above every combination, with room: exact in decimals.
      const auto k = static_cast<std::int64_t>(std::ceil(std::log10(4 * highest + 4))) + 1;
      stand_in = ExactDecimal::PowerOfTen(k);
      const long double v = ToLongDouble(stand_in);
      if (!std::isfinite(v) || !(v < v_ - margin)) return;
      if (!(v - v * kEpsilon > highest)) return;
    } else {
      return;
    }
    v_ = ToLongDouble(stand_in);
    slack_ = 0;
    if (request_.tolerance_percent) {
      // The window on the distance to the wanted value is the window on the distance to
      // the stand-in, moved by the distance between the two, worked out exactly.
      const ExactDecimal room =
          ScaledByPowerOfTen(*request_.tolerance_percent * Abs(request_.wanted), -2) -
          Abs(request_.wanted - stand_in);
      const long double w = ToLongDouble(room);
      if (!std::isfinite(w)) {
        within_low_ = 0;
        within_high_ = kInfinity;
      } else if (w < 0) {
        within_low_ = -1;  // nothing is within: the exact test says so where asked
        within_high_ = w * (1 - kEpsilon);
      } else {
        within_low_ = w * (1 - kEpsilon);
        within_high_ = w * (1 + kEpsilon);
        if (within_low_ < kTameLow * kTameLow) within_low_ = 0;
      }
    }
  }

  std::vector<ExactRankedPair> Run() {
    if (request_.count == 0 || a_.empty() || b_.empty()) return {};
    if (request_.tolerance_percent && request_.tolerance_percent->negative) return {};
    RaiseFirstFault();
    SortB();
    if (request_.distinct) BuildRepeats();
    // First each row's pairs on either side of its crossing, the nearest it has: the
    // distance a pair needs to rank then starts near its final value, and the walks below
    // stop after a step or two rather than after every B nearer than the rows before.
    // The nearest of them go first, so that the distance starts small at once.
    centres_.assign(a_.size(), kNoCentre);
    at_centre_.resize(a_.size());
    std::vector<float> highs;  // only to choose the rounds
    highs.reserve(2 * a_.size());
    for (std::size_t i = 0; i < a_.size(); ++i) {
      if (SkipsRow(i)) continue;
      centres_[i] = Centre(i);
      if (centres_[i] == kNoCentre) continue;
      if (centres_[i] < order_b_.size()) {
        at_centre_[i][0] = Look(i, order_b_[centres_[i]]);
        highs.push_back(at_centre_[i][0].high);
      }
      if (centres_[i] > 0) {
        at_centre_[i][1] = Look(i, order_b_[centres_[i] - 1]);
        highs.push_back(at_centre_[i][1].high);
      }
    }
    // In rounds, each offering the nearest four times as many as the last, until `count`
    // are kept: some of the nearest are repeats, reversed pairs of a symmetric row, or out
    // of the window. Then the rest, most of them turned away at once.
    std::size_t round = 4 * request_.count + 4;
    while (best_.size() < request_.count && round < highs.size()) {
      std::nth_element(highs.begin(), highs.begin() + static_cast<std::ptrdiff_t>(round),
                       highs.end());
      OfferCrossings(highs[round]);
      round *= 4;
    }
    OfferCrossings(std::numeric_limits<float>::infinity());
    for (std::size_t i = 0; i < a_.size(); ++i) {
      if (!SkipsRow(i)) RankRow(i);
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
    throw Error(
        std::string(a_[i].IsZero() && b_[j].IsZero() ? msg::kInvalidOperation : msg::kZeroDivide));
  }

  // B's positions by exact value, with their estimates as the keys the rows start from.
  void SortB() {
    b_order_ = OrderByExactValue(
        b_.size(), [this](std::size_t j) -> const ExactDecimal& { return b_[j]; },
        [this](std::size_t j) -> const Estimated& { return b_estimates_[j]; });
    order_b_ = b_order_.order;
    keys_b_.clear();
    keys_b_.reserve(order_b_.size());
    for (const std::uint32_t j : order_b_)
      keys_b_.push_back(static_cast<double>(b_estimates_[j].value));
  }

  // Repeats of exact values: both sides' values numbered by exact value in one order, so
  // that equal numbers mean equal values, and the tables built on the numbers.
  void BuildRepeats() {
    if (a_.data() == b_.data() && a_.size() == b_.size()) {
      // One list on both sides: the first position of each value, from the order B was
      // sorted in (equal values by position), serves as every table.
      const ValueOrder& one = b_order_;
      first_of_value_.resize(a_.size());
      for (std::size_t q = 0; q < one.order.size(); ++q) {
        first_of_value_[one.order[q]] =
            q > 0 && one.same_as_before[q] ? first_of_value_[one.order[q - 1]] : one.order[q];
      }
      repeats_ = detail::Repeats(first_of_value_.data(), row_.symmetric);
      return;
    }
    const std::size_t n = a_.size();
    const ValueOrder all = OrderByExactValue(
        n + b_.size(),
        [&](std::size_t k) -> const ExactDecimal& { return k < n ? a_[k] : b_[k - n]; },
        [&](std::size_t k) -> const Estimated& {
          return k < n ? a_estimates_[k] : b_estimates_[k - n];
        });
    numbered_a_.values.assign(n, 0);
    numbered_b_.values.assign(b_.size(), 0);
    long double number = 0;
    for (std::size_t q = 0; q < all.order.size(); ++q) {
      if (q > 0 && !all.same_as_before[q]) ++number;
      const std::uint32_t k = all.order[q];
      (k < n ? numbered_a_.values[k] : numbered_b_.values[k - n]) = number;
    }
    repeats_ = detail::Repeats(numbered_a_, numbered_b_, row_.symmetric, workspace_);
  }

  // The pairs at the crossings not offered yet whose distance is at most `up_to`.
  void OfferCrossings(float up_to) {
    for (std::size_t i = 0; i < a_.size(); ++i) {
      if (centres_[i] == kNoCentre) continue;
      for (std::size_t side = 0; side < 2; ++side) {
        Seen& seen = at_centre_[i][side];
        const bool exists = side == 0 ? centres_[i] < order_b_.size() : centres_[i] > 0;
        if (!exists || seen.offered || !(seen.high <= up_to)) continue;
        seen.offered = true;
        Offer(i, order_b_[centres_[i] - side], seen);
      }
    }
  }

  // Every pair of a row repeats an earlier one when its A value does.
  bool SkipsRow(std::size_t i) const {
    if (!request_.distinct) return false;
    const std::vector<std::uint32_t>& first =
        first_of_value_.empty() ? workspace_.first_a : first_of_value_;
    return first[i] != i;
  }

  static constexpr std::size_t kNoCentre = static_cast<std::size_t>(-1);

  // The sorted position of B where the row's combination crosses the wanted value, about;
  // none for a row walked whole.
  std::size_t Centre(std::size_t i) {
    const Estimated& ea = a_estimates_[i];
    if (!ea.tame() || !v_known_ || !(ea.value > 0)) return kNoCentre;
    const long double a = ea.value;
    const auto crossing = static_cast<double>(row_.b_at(a, row_.prepare(a), v_));
    // Sought from the row before's: rows of a series ascend, so their crossings are
    // neighbours and a step or two finds the next.
    hint_ = Gallop(crossing, hint_);
    return hint_;
  }

  // The first sorted position whose key is not below x, sought outward from `hint`.
  std::size_t Gallop(double x, std::size_t hint) const {
    const std::size_t n = keys_b_.size();
    std::size_t lo = 0, hi = n;  // the position lies in [lo, hi]
    if (hint > n) hint = n;
    if (hint < n && keys_b_[hint] < x) {
      lo = hint + 1;
      for (std::size_t step = 1; hint + step < n; step *= 2) {
        if (!(keys_b_[hint + step] < x)) {
          hi = hint + step;
          break;
        }
        lo = hint + step + 1;
      }
    } else {
      hi = hint;
      for (std::size_t step = 1; step <= hint; step *= 2) {
        if (keys_b_[hint - step] < x) {
          lo = hint - step + 1;
          break;
        }
        hi = hint - step;
      }
    }
    return static_cast<std::size_t>(
        std::lower_bound(keys_b_.begin() + static_cast<std::ptrdiff_t>(lo),
                         keys_b_.begin() + static_cast<std::ptrdiff_t>(hi), x) -
        keys_b_.begin());
  }

  // The pairs of row i that may rank: outward from where the combination crosses the wanted
  // value, each way until the combination, monotonic in B, has passed the wanted value by
  // more than the distance a pair needs to rank or to lie in the window. The two pairs at
  // the crossing were offered first; what was seen of them then decides here.
  void RankRow(std::size_t i) {
    const std::size_t m = order_b_.size();
    const std::size_t centre = centres_[i];
    if (centre == kNoCentre) {
      for (std::size_t p = 0; p < m; ++p) Visit(i, order_b_[p]);
      return;
    }
    const bool rises = row_.in_b == Trend::Rising;
    for (std::size_t p = centre; p < m; ++p) {
      if (Past(p == centre ? at_centre_[i][0] : Visit(i, order_b_[p]), rises)) break;
    }
    for (std::size_t p = centre; p-- > 0;) {
      if (Past(p + 1 == centre ? at_centre_[i][1] : Visit(i, order_b_[p]), !rises)) break;
    }
  }

  // What a pair's estimate tells, kept small since two are kept per row: the side of the
  // wanted value it lies on (-1, 0, +1, by the estimate) and bounds on its exact distance
  // |R - V|, rounded outward to double.
  struct Seen {
    bool known = false;
    signed char side = 0;
    bool offered = false;  // a pair at a crossing, once offered
    float low = 0;
    float high = 0;
  };

  // Whether a pair and every one further on lie beyond the wanted value (above it when
  // `above`) by more than ranking or the window allow. low > 0 settles the side exactly.
  bool Past(const Seen& seen, bool above) const {
    if (!seen.known) return false;
    if (!(seen.low > std::min(Threshold(), within_high_))) return false;
    return above ? seen.side > 0 : seen.side < 0;
  }

  long double Threshold() const { return best_.size() >= request_.count ? best_.top() : kInfinity; }

  // Bounds a pair's distance and keeps it if it may still rank.
  Seen Visit(std::size_t i, std::size_t j) {
    const Seen seen = Look(i, j);
    Offer(i, j, seen);
    return seen;
  }

  // The pair's estimate and the bounds on its distance.
  Seen Look(std::size_t i, std::size_t j) const {
    const Estimated& ea = a_estimates_[i];
    const Estimated& eb = b_estimates_[j];
    Seen seen{false, 0, false, -std::numeric_limits<float>::infinity(),
              std::numeric_limits<float>::infinity()};
    if (ea.tame() && eb.tame() && v_known_) {
      const long double r = row_.raw(ea.value, eb.value);
      if (std::isfinite(r)) {
        const long double d = std::fabs(r - v_);
        const long double error = kEpsilon * (std::fabs(r) + std::fabs(v_)) + slack_;
        seen = {true, static_cast<signed char>((r > v_) - (r < v_)), false,
                detail::RoundedDown<float>(d - error), detail::RoundedUp<float>(d + error)};
      }
    }
    return seen;
  }

  // Keeps the pair if it may still rank: not a repeat, not surely beyond the count-th
  // nearest, in the window.
  void Offer(std::size_t i, std::size_t j, const Seen& seen) {
    if (request_.distinct && repeats_.Repeat(i, j)) return;
    if (seen.low > Threshold()) return;
    std::int32_t exact = -1;
    if (request_.tolerance_percent) {
      if (seen.low > within_high_) return;
      if (!(seen.high <= within_low_)) {
        exact = Exact(i, j);
        if (!WithinTolerance(exact_[static_cast<std::size_t>(exact)], request_.wanted,
                             *request_.tolerance_percent)) {
          return;
        }
      }
    }
    // A distance surely above 0 settles on which side of the wanted value the pair lies.
    const signed char side = seen.known && seen.low > 0 ? seen.side : 0;
    candidates_.push_back({seen.low, seen.high, static_cast<std::uint32_t>(i),
                           static_cast<std::uint32_t>(j), exact, side});
    if (best_.size() < request_.count) {
      best_.push(seen.high);
    } else if (seen.high < best_.top()) {
      best_.pop();
      best_.push(seen.high);
    }
    if (candidates_.size() >= prune_at_) Prune();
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
      if (x.side != 0 && x.side == y.side) {
        // On the same side the distances compare as the values do, without working out
        // R - V (long when the wanted value is far away).
        const auto order = ExactOf(x) <=> ExactOf(y);
        if (order != 0) return x.side < 0 ? order > 0 : order < 0;
      } else {
        const auto order = CompareDistance(ExactOf(x), ExactOf(y), request_.wanted);
        if (order != 0) return order < 0;
      }
      return x.a < y.a || (x.a == y.a && x.b < y.b);
    };
    const std::size_t kept = std::min(order.size(), request_.count);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(),
                      before);
    std::vector<ExactRankedPair> ranked;
    ranked.reserve(kept);
    for (std::size_t k = 0; k < kept; ++k) {
      Candidate& c = candidates_[order[k]];
      // Worked out here when no comparison needed it, without keeping a second copy.
      if (c.exact >= 0) {
        ranked.push_back({c.a, c.b, std::move(exact_[static_cast<std::size_t>(c.exact)])});
      } else {
        ranked.push_back({c.a, c.b, *row_.exact(a_[c.a], b_[c.b])});
      }
    }
    return ranked;
  }

  const ExactRankingRequest& request_;
  const OperationRow& row_;
  std::span<const ExactDecimal> a_;
  std::span<const ExactDecimal> b_;
  std::vector<Estimated> a_estimates_;
  std::vector<Estimated> own_b_estimates_;
  const Estimated* b_estimates_ = nullptr;  // B's, or A's when both sides are one list
  long double v_ = 0;
  bool v_known_ = false;
  long double slack_ = 0;  // what the wanted value's estimate may miss by, absolutely
  // The window's distance T / 100 x |V|: surely within it at or below within_low_, surely
  // out above within_high_.
  long double within_low_ = kInfinity;
  long double within_high_ = kInfinity;

  ValueOrder b_order_;
  std::vector<std::uint32_t> order_b_;
  std::vector<std::size_t> centres_;            // per row of A
  std::size_t hint_ = 0;                        // the last row's centre
  std::vector<std::array<Seen, 2>> at_centre_;  // the pairs at each row's crossing
  std::vector<double> keys_b_;
  std::vector<std::uint32_t> first_of_value_;
  detail::SideValues numbered_a_;
  detail::SideValues numbered_b_;
  SearchWorkspace workspace_;
  detail::Repeats repeats_;

  // The `count` smallest upper bounds among the pairs kept: the count-th nearest pair lies
  // at most this far, so a pair whose lower bound is beyond can never rank.
  std::priority_queue<float> best_;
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
