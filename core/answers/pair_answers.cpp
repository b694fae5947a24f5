#include "core/answers/pair_answers.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <deque>
#include <map>
#include <numeric>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/answers/keeper.h"
#include "core/answers/margin.h"
#include "core/answers/min_effect.h"
#include "core/answers/walk.h"
#include "core/numbers/error.h"
#include "core/numbers/exact_compare.h"

namespace brelune {
namespace {

bool Undefined(const OperationRow& row, const ExactDecimal& a, const ExactDecimal& b) {
  const bool za = a.IsZero(), zb = b.IsZero();
  return (za && zb && row.zeros_invalid) || (!za && zb && row.zero_b_divides) ||
         (za && !zb && row.zero_a_divides);
}

ExactRational AbsoluteDifference(const ExactRational& x, const ExactRational& y) {
  ExactRational d = x - y;
  return d.Sign() < 0 ? -d : d;
}

// How far a sum lies from the geometric middle m of [low, high], on a ratio scale:
// max(s^2 / m^2, m^2 / s^2) with m^2 = low x high; for low = 0, the sum itself.
ExactRational FarFromMiddle(const ExactDecimal& sum, const ExactDecimal& square_of_middle) {
  if (square_of_middle.IsZero()) return sum;
  const ExactDecimal s2 = sum * sum;
  // Both parts 0: no row has a value there that reaches this choice.
  if (s2.IsZero()) return ExactRational(square_of_middle * ExactDecimal::PowerOfTen(60));
  return s2 < square_of_middle ? *ExactRational::Quotient(square_of_middle, s2)
                               : *ExactRational::Quotient(s2, square_of_middle);
}

// What makes pairs one answer, as small numbers.
struct GroupKey {
  std::int64_t w = 0, x = 0, y = 0, z = 0;
  bool operator==(const GroupKey&) const = default;
};
struct GroupHash {
  std::size_t operator()(const GroupKey& k) const {
    std::uint64_t h = static_cast<std::uint64_t>(k.w) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(k.x) + 0x7F4A7C15u + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(k.y) + 0x2545F491u + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(k.z) + 0x4F1BBCDCu + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
  }
};

// The Distinct groups met, as value numbers (x, y): a bit each when the table is small (a few
// thousand values), else a hash set.
class PairsMet {
 public:
  static constexpr std::size_t kFewAnswers = 4096;

  // A table of a bit per pair of values when many pairs will be met (a large count), so that
  // a million answers stay small; a set otherwise, which costs nothing to start.
  PairsMet(std::int64_t values, std::size_t count) {
    if (count > kFewAnswers && values > 0 && values <= 16384) {
      n_ = values;
      bits_.assign(static_cast<std::size_t>((values * values + 63) / 64), 0);
    }
  }
  // Whether (x, y) is met for the first time.
  bool Insert(const GroupKey& key) {
    if (bits_.empty()) return set_.insert(key).second;
    const auto at = static_cast<std::size_t>(key.w * n_ + key.x);
    const std::uint64_t bit = std::uint64_t{1} << (at % 64);
    if (bits_[at / 64] & bit) return false;
    bits_[at / 64] |= bit;
    return true;
  }

 private:
  std::int64_t n_ = 0;
  std::vector<std::uint64_t> bits_;
  std::unordered_set<GroupKey, GroupHash> set_;
};

// Equal exact values numbered alike across both lists: both are ascending, so a merge meets
// equal values together; estimates apart by more than their error (2^-60) tell values apart.
void NumberValues(const PartList& a, const PartList& b, std::vector<std::int32_t>& ids_a,
                  std::vector<std::int32_t>& ids_b) {
  ids_a.assign(a.size(), 0);
  if (&a != &b) ids_b.assign(b.size(), 0);
  const auto near = [](long double x, long double y) {
    if (!std::isnormal(x) || !std::isnormal(y)) return true;
    return std::fabs(x - y) <= std::max(std::fabs(x), std::fabs(y)) * 0x1p-60L;
  };
  // The last value numbered, as its list and place: a value is only made when its
  // estimate cannot tell it from the last one.
  const PartList* last_list = nullptr;
  std::size_t last_at = 0;
  std::int32_t id = -1;
  const auto number = [&](const PartList& list, std::size_t at) {
    const long double e = list.estimates[at];
    if (last_list == nullptr || !near(e, last_list->estimates[last_at]) ||
        !(list.values[at] == last_list->values[last_at]))
      ++id;
    last_list = &list;
    last_at = at;
    return id;
  };
  if (&a == &b) {
    // One list on both sides: B's numbers are A's, not copied (ids_b stays empty).
    ids_b.clear();
    if (a.apart) {
      std::iota(ids_a.begin(), ids_a.end(), 0);  // no estimate near the one before
      return;
    }
    for (std::size_t i = 0; i < a.size(); ++i) ids_a[i] = number(a, i);
    return;
  }
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    bool take_a;
    if (i >= a.size()) {
      take_a = false;
    } else if (j >= b.size()) {
      take_a = true;
    } else if (!near(a.estimates[i], b.estimates[j])) {
      take_a = a.estimates[i] < b.estimates[j];
    } else {
      take_a = !(b.values[j] < a.values[i]);
    }
    if (take_a) {
      ids_a[i] = number(a, i);
      ++i;
    } else {
      ids_b[j] = number(b, j);
      ++j;
    }
  }
}

// What the estimates are worked from, prepared once: the wanted value in the combination's
// terms (r = wanted / scale), or a stand-in for it, and the tolerance's window on |f - r|.
struct Prepared {
  ExactRational scale;
  ExactRational r;  // the wanted combination (its complement's), or its stand-in
  // The walk on the complement: A / (A + B) = 1 - ratio, A / B = gain - 1, near 0 where the
  // combination lies near 1, so that estimates keep their relative precision there (pairs
  // of 1p and 1M, a million answers a hair below 1 that the combination's own estimate
  // cannot tell apart). |complement - r| is the pair's distance, the same number.
  bool complement = false;
  int side = 0;        // with a stand-in: -1 every pair lies below the wanted value, +1 above
  bool empty = false;  // no pair can lie within the tolerance
  bool use_double = false;
  // The window's half width on |f - r|, exactly (none without a tolerance).
  std::optional<ExactRational> room;
};

// Whether every part's estimate is tame. The list ascends: its ends bound it, and its
// smallest value above 0 tells the rest, without a look at each of thousands of parts.
bool AllTame(const PartList& parts) {
  if (parts.empty()) return true;
  if (parts.estimates.front() < 0) {
    return std::all_of(parts.estimates.begin(), parts.estimates.end(),
                       [](long double e) { return Tame(e); });
  }
  if (!Tame(parts.estimates.back())) return false;
  const auto positive = std::upper_bound(parts.estimates.begin(), parts.estimates.end(), 0.0L);
  return positive == parts.estimates.end() || Tame(*positive);
}

// The estimates of a list of parts in Real, NaN where a part's value cannot be estimated
// within the margin (beyond the safe range) so that its pairs are settled exactly.
template <class Real>
std::vector<Real> EstimatesOf(const PartList& parts) {
  std::vector<Real> out(parts.size());
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const long double e = parts.estimates[k];
    const bool fits = std::is_same_v<Real, double> ? FitsDouble(e) : Tame(e);
    out[k] = fits ? static_cast<Real>(e) : std::numeric_limits<Real>::quiet_NaN();
  }
  return out;
}

// The pair's combination in Real, for each row of the table, or its complement (ratio and
// gain only, see Prepared).
template <class Real, class F>
void WithFormula(Operation operation, bool complement, F&& f) {
  if (complement) {
    if (operation == Operation::Ratio) {
      f([](Real x, Real y) { return x / (x + y); });
    } else {
      f([](Real x, Real y) { return x / y; });
    }
    return;
  }
  switch (operation) {
    case Operation::Product:
      f([](Real x, Real y) { return x * y; });
      break;
    case Operation::ProductOverSum:
      f([](Real x, Real y) { return (x * y) / (x + y); });
      break;
    case Operation::Ratio:
      f([](Real x, Real y) { return y / (x + y); });
      break;
    case Operation::Gain:
      f([](Real x, Real y) { return 1 + x / y; });
      break;
    default:
      f([](Real x, Real y) { return x + y; });
      break;
  }
}

template <class Real>
class PairRanker {
 public:
  PairRanker(const PartList& a, const PartList& b, const PairPolicy& policy,
             const Prepared& prepared, std::stop_token stop)
      : a_(a),
        b_(b),
        p_(policy),
        row_(*policy.row),
        prepared_(prepared),
        stop_(std::move(stop)),
        keeper_(policy.count),
        guaranteed_(policy.guaranteed && policy.band && policy.tolerance) {
    // The complement rises in A and falls in B; a ratio's side of the wanted value flips.
    if (prepared.complement) {
      in_a_ = Trend::Rising;
      in_b_ = Trend::Falling;
      if (row_.operation == Operation::Ratio) flip_ = -1;
    }
    ea_ = Estimates(a, own_a_);
    eb_ = &a == &b ? ea_ : Estimates(b, own_b_);
    NumberValues(a, b, ids_a_, ids_b_);
    id_b_ = &a == &b ? &ids_a_ : &ids_b_;
    if (p_.grouping == Grouping::Distinct) groups_ = PairsMet(ValueCount(), p_.count);
    if (p_.grouping == Grouping::Decades) {
      for (const ExactDecimal& v : a.values) digits_a_.push_back(DigitsOf(v));
      if (&a == &b) {
        digits_b_ = digits_a_;
      } else {
        for (const ExactDecimal& v : b.values) digits_b_.push_back(DigitsOf(v));
      }
      digit_count_ = static_cast<std::int64_t>(digit_ids_.size());
      if (!digits_a_.empty() && !digits_b_.empty()) {
        const auto [ea_low, ea_high] =
            std::minmax_element(digits_a_.begin(), digits_a_.end(),
                                [](const auto& x, const auto& y) { return x.second < y.second; });
        const auto [eb_low, eb_high] =
            std::minmax_element(digits_b_.begin(), digits_b_.end(),
                                [](const auto& x, const auto& y) { return x.second < y.second; });
        exponent_low_ = ea_low->second - eb_high->second;
        exponent_span_ = ea_high->second - eb_low->second - exponent_low_ + 1;
        const long double cells = static_cast<long double>(digit_count_) *
                                  static_cast<long double>(digit_count_) *
                                  static_cast<long double>(exponent_span_);
        // A large table for many answers only: a few start with an empty map rather than
        // a table of a hundred pages to fill.
        if (cells <= (1 << 24) && (p_.count > PairsMet::kFewAnswers || cells <= 4096)) {
          dense_slot_.assign(static_cast<std::size_t>(cells), kNoSlot);
        }
      }
      square_of_middle_ = p_.middle_of.low * p_.middle_of.high;
      middle_from_zero_ = square_of_middle_.IsZero();
      const long double low = ToLongDouble(p_.middle_of.low);
      const long double high = ToLongDouble(p_.middle_of.high);
      log_middle_ = middle_from_zero_ || !std::isnormal(low) || !std::isnormal(high)
                        ? (middle_from_zero_ ? 0 : std::numeric_limits<long double>::quiet_NaN())
                        : (std::log(low) + std::log(high)) / 2;
    }
    const long double r = ToLongDouble(prepared.r);
    if (prepared.r.IsZero()) {
      r_ = 0;
    } else if (std::fabs(r) >= kTameLow && std::fabs(r) <= kTameHigh) {
      r_ = static_cast<Real>(r);
    } else if (std::fabs(r) < kTameLow) {
      // A wanted value too small to estimate relatively: 0, missing by kTameLow at most
      // (long double only: double takes no such value).
      r_ = 0;
      slack_ = static_cast<Real>(2 * kTameLow);
    } else {
      exact_only_ = true;  // beyond extended's range, with no stand-in: every pair exactly
    }
    if (prepared.room) {
      const long double w = ToLongDouble(*prepared.room);
      if (!std::isfinite(w)) {
        within_low_ = 0;
        within_high_ = kInf;
      } else {
        within_low_ = std::max<Real>(0, static_cast<Real>(w) * (1 - 4 * kM) - 4 * slack_);
        within_high_ = static_cast<Real>(w) * (1 + 4 * kM) + 4 * slack_;
        if (!(within_low_ >= std::numeric_limits<Real>::min())) within_low_ = 0;
      }
    }
    if (guaranteed_ || p_.band) {
      // The corners' factors from their exact decimals: each within a rounding or two.
      const auto factor = [](const ExactDecimal& percent, int sign) {
        const ExactDecimal hundred = ExactDecimal::FromInteger(100);
        const ExactDecimal f = sign < 0 ? hundred - percent : hundred + percent;
        return static_cast<Real>(ToLongDouble(ScaledByPowerOfTen(f, -2)));
      };
      const BandTolerances& t = *p_.band;
      const bool rise_a = row_.in_a == Trend::Rising, rise_b = row_.in_b == Trend::Rising;
      a_low_ = factor(t.a, rise_a ? -1 : 1);
      a_high_ = factor(t.a, rise_a ? 1 : -1);
      b_low_ = factor(t.b, rise_b ? -1 : 1);
      b_high_ = factor(t.b, rise_b ? 1 : -1);
      s_low_ = factor(t.source, -1);
      s_high_ = factor(t.source, 1);
    }
    if (p_.total) {
      total_low_ = static_cast<Real>(ToLongDouble(p_.total->low));
      total_high_ = static_cast<Real>(ToLongDouble(p_.total->high));
      // Ends beyond Real's range are met exactly.
      if (!std::isfinite(total_low_) || !std::isfinite(total_high_) ||
          (total_low_ != 0 && std::fabs(total_low_) < std::numeric_limits<Real>::min())) {
        total_exact_ = true;
      }
    }
    SetBeyond();
  }

  Real wanted() const { return r_; }
  bool Beyond(Real value) const { return value > beyond_high_ || value < beyond_low_; }

  std::vector<PairPlace> Run() {
    WithFormula<Real>(row_.operation, prepared_.complement, [&](auto f) { Sweep(f); });
    if (stopped_) return {};
    return Finish();
  }

 private:
  static constexpr Real kInf = std::numeric_limits<Real>::infinity();
  static constexpr Real kM = Margin<Real>::kRelative;
  static constexpr Real kR = Margin<Real>::kRounding;

  struct Candidate {
    std::uint32_t i, j;
    std::int32_t exact = -1;  // index into exact_
    std::int32_t band = -1;   // index into bands_ and worst_
    signed char side = 0;     // -1 below the wanted value, +1 above, 0 not known
    std::uint32_t slot = 0;   // Decades: its group's slot
  };

  // Decades: a group's pairs share one exact key (the row is unchanged by a common power of
  // ten), so a group takes one place in the keeper and its slot keeps the pair that orders
  // it (the earliest in loop order) and the pair it shows (nearest the middle).
  struct Slot {
    Candidate first;
    PairPlace shown;
    long double shown_far = 0;  // FarEstimate of the shown pair
  };

  bool Walkable(std::size_t i, std::span<const Real> e) const { return e[i] > 0; }

  template <class F>
  void Sweep(F f) {
    // The parts whose estimates the walk can trust: positive and within the safe range; the
    // pairs with any other part (0, far beyond) are visited one by one.
    std::vector<std::uint32_t> rows, cols;
    if (!exact_only_) {
      const auto walkable = [&](std::size_t size, std::span<const Real> e,
                                std::vector<std::uint32_t>& out) {
        out.resize(size);
        std::size_t kept = 0;
        for (std::uint32_t i = 0; i < size; ++i) {
          out[kept] = i;
          kept += Walkable(i, e);
        }
        out.resize(kept);
      };
      walkable(a_.size(), ea_, rows);
      walkable(b_.size(), eb_, cols);
    }
    // Each list in the order the combination grows.
    if (in_a_ == Trend::Falling) std::reverse(rows.begin(), rows.end());
    if (in_b_ == Trend::Falling) std::reverse(cols.begin(), cols.end());
    // Each list's estimates in the walk's order: the part list's own where it is that order.
    std::vector<Real> own_cols, own_rows;
    const auto ordered = [](const std::vector<std::uint32_t>& order, std::span<const Real> all,
                            std::vector<Real>& own) -> std::span<const Real> {
      if (order.size() == all.size() && (order.empty() || order.front() == 0) &&
          (order.empty() || order.back() + 1 == order.size())) {
        return all;  // every part, ascending
      }
      own.resize(order.size());
      for (std::size_t k = 0; k < order.size(); ++k) own[k] = all[order[k]];
      return own;
    };
    const std::span<const Real> col_est = ordered(cols, eb_, own_cols);
    const std::span<const Real> row_est = ordered(rows, ea_, own_rows);

    // The others, one by one: every pair with a part the walk leaves out.
    const bool every_part_walked = rows.size() == a_.size() && cols.size() == b_.size();
    std::vector<char> walked_a, walked_b;
    std::vector<std::uint32_t> other_b;
    if (!every_part_walked) {
      walked_a.assign(a_.size(), 0);
      walked_b.assign(b_.size(), 0);
      for (const std::uint32_t i : rows) walked_a[i] = 1;
      for (const std::uint32_t j : cols) walked_b[j] = 1;
      for (std::uint32_t j = 0; j < b_.size(); ++j)
        if (!walked_b[j]) other_b.push_back(j);
    }
    std::size_t visited = 0;
    const auto visit = [&](std::uint32_t i, std::uint32_t j) {
      if ((++visited & 1023) == 0 && stop_.stop_requested()) stopped_ = true;
      if (Undefined(row_, a_.values[i], b_.values[j])) return;
      if (p_.total && !WithinTotal(i, j)) return;
      const Real x = ea_[i], y = eb_[j];
      std::optional<Real> estimate;
      if (x == x && y == y && !exact_only_) {
        const Real v = f(x, y);
        if (std::isfinite(v)) estimate = v;
      }
      Offer(i, j, estimate);
    };
    for (std::uint32_t i = 0; i < a_.size() && !stopped_ && !every_part_walked; ++i) {
      if (walked_a[i]) {
        for (const std::uint32_t j : other_b) visit(i, j);
      } else {
        for (std::uint32_t j = 0; j < b_.size() && !stopped_; ++j) visit(i, j);
      }
    }
    if (stopped_ || rows.empty() || cols.empty()) return;

    std::size_t hint = cols.size();
    std::size_t rows_done = 0;
    const auto walk_row = [&](std::size_t o, std::size_t begin, std::size_t end) {
      const Real x = row_est[o];
      const std::uint32_t i = rows[o];
      return WalkFrom(
          *this, begin, end, hint, [&](std::size_t k) { return f(x, col_est[k]); },
          [&](std::size_t k, Real value, bool) {
            Offer(i, cols[k], value);
            return true;
          });
    };
    if (!p_.total) {
      const Real last = col_est.back();
      Outward(
          *this, 0, rows.size(), [&](std::size_t o) { return f(row_est[o], last); },
          [&](std::size_t o) {
            if (stop_.stop_requested()) stopped_ = true;
            if (stopped_) return false;
            Tell(++rows_done, rows.size());
            return !walk_row(o, 0, cols.size());
          });
      return;
    }
    // A + B within the total: each row's B from low - A to high - A, one run of the columns.
    std::pair<std::size_t, std::size_t> hints{0, 0};
    if (row_.operation == Operation::Ratio || row_.operation == Operation::Gain) {
      // Rows whose combination falls in A or in B: the largest combination a row's run can
      // give, taken at its end of B's range (widened past the estimates' error), still grows
      // along the rows, and the first of a run still does, so the walk from the crossing
      // row holds (a divider's or a regulator's pair, the rows --total serves).
      const Real b_low = (*std::min_element(col_est.begin(), col_est.end())) * (1 - 4 * kM);
      const Real b_high = (*std::max_element(col_est.begin(), col_est.end())) * (1 + 4 * kM);
      // Rising in B (a ratio's own walk): its largest at its run's highest B; falling in B
      // (a gain, or either complement): at its lowest.
      const bool ratio = in_b_ == Trend::Rising;
      const auto largest = [&](std::size_t o) {
        const Real x = row_est[o];
        const Real b = ratio ? std::min(b_high, (total_high_ - x) * (1 + 4 * kM) + slack_)
                             : std::max(b_low, (total_low_ - x) * (1 - 4 * kM));
        return b > 0 ? f(x, b) : (ratio ? Real(0) : kInf);
      };
      if (!total_exact_) {
        Outward(*this, 0, rows.size(), largest, [&](std::size_t o) {
          if (stop_.stop_requested()) stopped_ = true;
          if (stopped_) return false;
          Tell(++rows_done, rows.size());
          const auto [first, last] = TotalRun(rows[o], cols, hints);
          return !walk_row(o, first, last);
        });
        return;
      }
    }
    for (std::size_t o = 0; o < rows.size(); ++o) {
      if (stop_.stop_requested()) {
        stopped_ = true;
        return;
      }
      const auto [first, last] = TotalRun(rows[o], cols, hints);
      walk_row(o, first, last);
      Tell(o + 1, rows.size());
    }
  }

  bool WithinTotal(std::size_t i, std::size_t j) const {
    const ExactDecimal sum = a_.values[i] + b_.values[j];
    return !(sum < p_.total->low) && !(p_.total->high < sum);
  }

  // The run of `cols` (ordered as the combination grows) whose B gives a sum A + B within
  // the total: the estimates place its ends, exactly checked where they lie within their
  // error of an edge.
  // Sought from the row before's ends (`hints`, along ascending B): rows of a sorted side
  // move them a step or two.
  std::pair<std::size_t, std::size_t> TotalRun(std::uint32_t i,
                                               const std::vector<std::uint32_t>& cols,
                                               std::pair<std::size_t, std::size_t>& hints) const {
    const bool reversed = in_b_ == Trend::Falling;
    const std::size_t n = cols.size();
    // B ascending along k when not reversed.
    const auto b_at = [&](std::size_t k) { return cols[reversed ? n - 1 - k : k]; };
    // The estimates decide unless the sum lies within their error of an edge.
    const Real x = ea_[i];
    const auto sum_below = [&](std::size_t k) {  // A + B < low, along ascending B
      const Real sum = x + eb_[b_at(k)];
      if (!total_exact_ && std::fabs(sum - total_low_) > kM * (sum + std::fabs(total_low_)))
        return sum < total_low_;
      return a_.values[i] + b_.values[b_at(k)] < p_.total->low;
    };
    const auto sum_not_above = [&](std::size_t k) {  // A + B <= high
      const Real sum = x + eb_[b_at(k)];
      if (!total_exact_ && std::fabs(sum - total_high_) > kM * (sum + std::fabs(total_high_)))
        return sum <= total_high_;
      return !(p_.total->high < a_.values[i] + b_.values[b_at(k)]);
    };
    const std::size_t first = GallopFrom(0, n, hints.first, sum_below);
    const std::size_t last = GallopFrom(first, n, std::max(first, hints.second), sum_not_above);
    hints = {first, last};
    if (!reversed) return {first, last};
    return {n - last, n - first};
  }

  // The window on the distance, and the cut on the key: beyond them on either side of the
  // wanted value, no pair can enter.
  void SetBeyond() {
    const Real d = std::min(keeper_.Cut(), within_high_);
    if (!(d < kInf)) {
      beyond_low_ = -kInf;
      beyond_high_ = kInf;
      return;
    }
    const Real spread = kM * std::fabs(r_) + slack_;
    beyond_high_ = (r_ + d + spread) / (1 - kM);
    beyond_high_ += kR * std::fabs(beyond_high_);
    beyond_low_ = (r_ - d - spread) / (1 + kM);
    beyond_low_ -= kR * std::fabs(beyond_low_);
  }

  const ExactRational& ExactOf(Candidate& c) {
    if (c.exact < 0) {
      ExactRational combination = *row_.exact(a_.values[c.i], b_.values[c.j]);
      exact_.push_back(scale_one_ ? std::move(combination) : prepared_.scale * combination);
      c.exact = static_cast<std::int32_t>(exact_.size() - 1);
    }
    return exact_[static_cast<std::size_t>(c.exact)];
  }

  const ToleranceBand& BandOf(Candidate& c) {
    if (c.band < 0) {
      const BandTolerances& t = *p_.band;
      ToleranceBand parts = *PairBand(row_, a_.values[c.i], b_.values[c.j], t.a, t.b);
      if (!scale_one_ || !t.source.IsZero()) parts = ScaledBand(parts, p_.scale, t.source);
      bands_.push_back(std::move(parts));
      worst_.emplace_back();
      c.band = static_cast<std::int32_t>(bands_.size() - 1);
    }
    return bands_[static_cast<std::size_t>(c.band)];
  }

  const ExactRational& WorstOf(Candidate& c) {
    const ToleranceBand& band = BandOf(c);
    std::optional<ExactRational>& worst = worst_[static_cast<std::size_t>(c.band)];
    if (!worst) worst = WorstDistance(band, p_.wanted);
    return *worst;
  }

  bool Within(const ExactRational& value) const {
    return WithinTolerance(value, p_.wanted, *p_.tolerance);
  }

  // Offers a pair whose combination's estimate is `estimate` (none when it cannot be told).
  void Offer(std::uint32_t i, std::uint32_t j, std::optional<Real> estimate) {
    // A pair of one value needs two of it.
    if ((a_.held[i] < 2 || b_.held[j] < 2) && ids_a_[i] == (*id_b_)[j]) return;
    if (p_.min_effect && p_.min_effect->Sign() > 0 &&
        NegligiblePair(*p_.row, a_.values[i], b_.values[j], *p_.min_effect)) {
      return;
    }
    Real low = 0, high = kInf;
    Candidate c{i, j};
    Real v = 0;
    const bool known = estimate.has_value();
    if (known) {
      v = *estimate;
      const Real d = std::fabs(v - r_);
      const Real error = kM * (std::fabs(v) + std::fabs(r_)) + slack_;
      low = d - error;
      high = d + error;
      if (prepared_.side != 0) {
        c.side = static_cast<signed char>(prepared_.side * flip_);
      } else if (low > 0) {
        c.side = static_cast<signed char>((v > r_ ? 1 : -1) * flip_);
      }
    } else {
      c.side = static_cast<signed char>(prepared_.side * flip_);
    }
    if (p_.tolerance) {
      if (low > within_high_) return;
      if (!(high <= within_low_) && !Within(ExactOf(c))) return;
    }
    if (guaranteed_) {
      low = 0;
      high = kInf;
      bool sure = false;
      if (known) {
        const Real x = ea_[i], y = eb_[j];
        Real lo = 0, hi = 0;
        WithFormula<Real>(row_.operation, false, [&](auto f) {
          lo = f(x * a_low_, y * b_low_) * s_low_;
          hi = f(x * a_high_, y * b_high_) * s_high_;
        });
        if (std::isfinite(lo) && std::isfinite(hi)) {
          const Real error = kM * (std::fabs(lo) + std::fabs(hi) + 2 * std::fabs(r_)) + slack_;
          const Real worst = std::max(std::fabs(lo - r_), std::fabs(hi - r_));
          low = worst - error;
          high = worst + error;
          if (low > within_high_) return;
          sure = high <= within_low_;
        }
      }
      if (low > keeper_.Cut()) return;
      if (!sure) {
        const ToleranceBand& band = BandOf(c);
        if (!Within(band.lowest) || !Within(band.highest)) return;
      }
    }
    if (low > keeper_.Cut()) return;
    bool opens = true;
    if (p_.grouping == Grouping::Decades) {
      std::uint32_t* slot;
      if (!dense_slot_.empty()) {
        const auto [da, ea] = digits_a_[i];
        const auto [db, eb] = digits_b_[j];
        slot = &dense_slot_[static_cast<std::size_t>((da * digit_count_ + db) * exponent_span_ +
                                                     (ea - eb - exponent_low_))];
      } else {
        slot = &slot_of_.emplace(KeyOf(i, j), kNoSlot).first->second;
      }
      if (*slot != kNoSlot) {
        JoinSlot(slots_[*slot], c);
        return;
      }
      *slot = static_cast<std::uint32_t>(slots_.size());
      c.slot = *slot;
      slots_.push_back({c, {i, j}, FarEstimate(i, j)});
    } else if (p_.grouping != Grouping::EveryPair) {
      opens = groups_.Insert(KeyOf(i, j));
    }
    if (keeper_.Offer(c, low, high, opens, [](const Candidate&) {})) SetBeyond();
  }

  // How many values NumberValues numbered.
  std::int64_t ValueCount() const {
    // The numbers rise along each list.
    std::int32_t most = ids_a_.empty() ? -1 : ids_a_.back();
    if (!id_b_->empty()) most = std::max(most, id_b_->back());
    return static_cast<std::int64_t>(most) + 1;
  }

  // How far a pair's A + B lies from the middle, estimated: |ln s - ln m| on a ratio scale,
  // the sum itself for a range from 0; NaN when the estimate cannot tell.
  long double FarEstimate(std::uint32_t i, std::uint32_t j) const {
    const long double sum = a_.estimates[i] + b_.estimates[j];
    if (!std::isnormal(sum) || !std::isfinite(log_middle_)) return std::nanl("");
    if (middle_from_zero_) return sum;
    return std::fabs(std::log(sum) - log_middle_);
  }

  // A pair of a group already met: it may order the group or be the one it shows.
  void JoinSlot(Slot& slot, const Candidate& c) {
    if (Tie(c, slot.first)) {
      const std::uint32_t keep = slot.first.slot;
      slot.first.i = c.i;
      slot.first.j = c.j;
      slot.first.slot = keep;
    }
    const long double far = FarEstimate(c.i, c.j);
    bool nearer;
    if (far == far && slot.shown_far == slot.shown_far &&
        std::fabs(far - slot.shown_far) > 1e-9L * (1 + std::fabs(far))) {
      nearer = far < slot.shown_far;
    } else {
      const ExactRational x = FarFromMiddle(a_.values[c.i] + b_.values[c.j], square_of_middle_);
      const ExactRational y =
          FarFromMiddle(a_.values[slot.shown.a] + b_.values[slot.shown.b], square_of_middle_);
      nearer = x < y || (x == y && Tie(c, Candidate{slot.shown.a, slot.shown.b}));
    }
    if (nearer) {
      slot.shown = {c.i, c.j};
      slot.shown_far = far;
    }
  }

  // The numbers that make a pair's group (see Grouping).
  GroupKey KeyOf(std::uint32_t i, std::uint32_t j) {
    if (p_.grouping == Grouping::Distinct) {
      std::int64_t x = ids_a_[i], y = (*id_b_)[j];
      if (row_.symmetric && y < x) std::swap(x, y);
      return {x, y, 0, 0};
    }
    const auto [da, ea] = digits_a_[i];
    const auto [db, eb] = digits_b_[j];
    return {da, db, ea - eb, 1};
  }

  // A value's digits without trailing zeros, numbered, and its power of ten (worked once per
  // part, in the constructor).
  std::pair<std::int64_t, std::int64_t> DigitsOf(const ExactDecimal& value) {
    const ExactDecimal n = Normalized(value);
    const auto [it, added] =
        digit_ids_.emplace(n.significand.ToDecimal(), static_cast<std::int64_t>(digit_ids_.size()));
    return {it->second, n.exponent};
  }

  // The exact key of a run's candidate, worked afresh and let go with the run: the output,
  // or for guaranteed answers the band's farther end's distance.
  ExactRational ExactKey(const Candidate& c) {
    if (guaranteed_) {
      if (c.band >= 0) return WorstOf(const_cast<Candidate&>(c));
      ToleranceBand band = *PairBand(row_, a_.values[c.i], b_.values[c.j], p_.band->a, p_.band->b);
      if (!scale_one_ || !p_.band->source.IsZero())
        band = ScaledBand(band, p_.scale, p_.band->source);
      return WorstDistance(band, p_.wanted);
    }
    if (c.exact >= 0) return exact_[static_cast<std::size_t>(c.exact)];
    ExactRational combination = *row_.exact(a_.values[c.i], b_.values[c.j]);
    return scale_one_ ? combination : prepared_.scale * combination;
  }

  // At equal distance a pair of one value (A = B) first, as for networks, then loop order.
  bool Tie(const Candidate& x, const Candidate& y) const {
    const bool one_x = a_.values[x.i] == b_.values[x.j];
    const bool one_y = a_.values[y.i] == b_.values[y.j];
    if (one_x != one_y) return one_x;
    return std::tie(a_.loop[x.i], b_.loop[x.j]) < std::tie(a_.loop[y.i], b_.loop[y.j]);
  }

  // Orders a run of candidates whose bounds overlap on their exact keys, then the tie order.
  void Settle(std::span<Candidate> run) {
    std::vector<ExactRational> keys;
    keys.reserve(run.size());
    for (const Candidate& c : run) keys.push_back(ExactKey(c));
    std::vector<std::uint32_t> order(run.size());
    for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::uint32_t kx, std::uint32_t ky) {
      const Candidate& x = run[kx];
      const Candidate& y = run[ky];
      if (guaranteed_) {
        if (const auto c = keys[kx] <=> keys[ky]; c != 0) return c < 0;
      } else if (x.side != 0 && x.side == y.side) {
        // On one side of the wanted value the distances compare as the values do, without
        // working out output - wanted (long when the wanted value lies far).
        const auto c = keys[kx] <=> keys[ky];
        if (c != 0) return x.side < 0 ? c > 0 : c < 0;
      } else {
        const auto c = CompareDistance(keys[kx], keys[ky], p_.wanted);
        if (c != 0) return c < 0;
      }
      if (p_.grouping == Grouping::Decades) return Tie(slots_[x.slot].first, slots_[y.slot].first);
      return Tie(x, y);
    });
    std::vector<Candidate> sorted;
    sorted.reserve(run.size());
    for (const std::uint32_t k : order) sorted.push_back(run[k]);
    std::copy(sorted.begin(), sorted.end(), run.begin());
  }

  // The answers' places: each group's shown pair, in the ranking's order. Exact keys are
  // worked run by run where the bounds overlap, so that memory follows the answers kept.
  std::vector<PairPlace> Finish() {
    std::vector<Candidate> order =
        keeper_.TakeInRuns([&](std::span<Candidate> run) { Settle(run); }, [](const Candidate&) {});
    std::vector<PairPlace> answers;
    if (p_.grouping == Grouping::EveryPair) {
      answers.reserve(std::min(order.size(), p_.count));
      for (const Candidate& c : order) {
        if (answers.size() >= p_.count) break;
        answers.push_back({c.i, c.j});
      }
      return answers;
    }
    if (p_.grouping == Grouping::Decades) {
      // One place per group, which shows its pair nearest the middle (see JoinSlot).
      for (const Candidate& c : order) {
        if (answers.size() >= p_.count) break;
        answers.push_back(slots_[c.slot].shown);
      }
      return answers;
    }
    PairsMet met(ValueCount(), p_.count);
    for (const Candidate& c : order) {
      if (answers.size() >= p_.count) break;
      if (met.Insert(KeyOf(c.i, c.j))) answers.push_back({c.i, c.j});
    }
    return answers;
  }

  const PartList& a_;
  const PartList& b_;
  const PairPolicy& p_;
  const OperationRow& row_;
  const Prepared& prepared_;
  std::stop_token stop_;
  BestKeeper<Real, Candidate> keeper_;
  bool guaranteed_;
  // The walk's trends: the row's, or its complement's; flip_ turns a side of the walk's
  // wanted value into the output's (Candidate::side).
  Trend in_a_ = row_.in_a, in_b_ = row_.in_b;
  int flip_ = 1;
  bool scale_one_ = false;
  bool stopped_ = false;
  bool exact_only_ = false;  // no estimate can be trusted: every pair settled exactly
  // The parts' estimates in Real, NaN where a part's value cannot be estimated within the
  // margin: long double reads the part lists' own where every part is tame.
  std::span<const Real> Estimates(const PartList& parts, std::vector<Real>& own) {
    if constexpr (std::is_same_v<Real, long double>) {
      if (AllTame(parts)) return parts.estimates;
    }
    own = EstimatesOf<Real>(parts);
    return own;
  }
  std::vector<Real> own_a_, own_b_;
  std::span<const Real> ea_, eb_;
  std::vector<std::int32_t> ids_a_, ids_b_;
  const std::vector<std::int32_t>* id_b_ = &ids_b_;  // B's numbers: ids_b_, or A's
  Real r_ = 0;
  Real slack_ = 0;  // what the wanted value's estimate may miss by, absolutely
  Real within_low_ = kInf, within_high_ = kInf;
  Real beyond_low_ = -kInf, beyond_high_ = kInf;
  Real total_low_ = 0, total_high_ = 0;
  bool total_exact_ = false;
  Real a_low_ = 1, a_high_ = 1, b_low_ = 1, b_high_ = 1, s_low_ = 1, s_high_ = 1;
  PairsMet groups_{0, 0};
  static constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();
  std::unordered_map<GroupKey, std::uint32_t, GroupHash> slot_of_;
  // The slots by digits and powers of ten when their table is small (series' values).
  std::vector<std::uint32_t> dense_slot_;
  std::int64_t digit_count_ = 0, exponent_low_ = 0, exponent_span_ = 0;
  std::deque<Slot> slots_;  // a deque: no doubling of a million slots
  ExactDecimal square_of_middle_;
  long double log_middle_ = 0;
  bool middle_from_zero_ = false;
  std::vector<std::pair<std::int64_t, std::int64_t>> digits_a_, digits_b_;
  std::map<std::string, std::int64_t> digit_ids_;
  std::deque<ExactRational> exact_;  // a deque: references stay valid as it grows
  std::deque<ToleranceBand> bands_;
  std::deque<std::optional<ExactRational>> worst_;

 public:
  void SetScaleOne(bool one) { scale_one_ = one; }
  void SetProgress(std::atomic<double>* progress) { progress_ = progress; }

 private:
  // Every few rows, the share walked; only ever growing.
  void Tell(std::size_t done, std::size_t of) {
    if (progress_ == nullptr || (done & 63) != 0 || of == 0) return;
    const double share = static_cast<double>(done) / static_cast<double>(of);
    if (share > progress_->load(std::memory_order_relaxed))
      progress_->store(share, std::memory_order_relaxed);
  }
  std::atomic<double>* progress_ = nullptr;
};

// A wanted value far beyond every combination (1e4000 against pairs of resistors), or below
// 0 where the pairs are 0 or more, has an estimate whose error can dwarf the differences
// between the pairs, so no estimate could tell them apart. Every pair then lies on the same
// side of it, and its distance is the same constant away from that to another value past
// every combination: such a value, exact in decimals, stands in for it in the estimates
// (the exact comparisons keep the wanted value itself), and the window moves by the distance
// between the two.
Prepared Prepare(const PartList& a, const PartList& b, const PairPolicy& p) {
  Prepared out;
  out.scale = ExactRational(p.scale);
  out.r = *Divide(ExactRational(p.wanted), out.scale);
  const ExactRational wanted = out.r;  // the tolerance is a share of it
  const auto magnitude = [](const ExactRational& x) { return x.Sign() < 0 ? -x : x; };
  const OperationRow& row = *p.row;
  // The complement where its wanted value lies nearer 0 than the combination's: a divider's
  // ratio above 1/2, a gain above 1/2; the band's corners (guaranteed) stay on the row.
  if ((row.operation == Operation::Ratio || row.operation == Operation::Gain) &&
      !(p.guaranteed && p.band && p.tolerance)) {
    const ExactRational one(ExactDecimal::FromInteger(1));
    ExactRational t = row.operation == Operation::Ratio ? one - out.r : out.r - one;
    if (magnitude(t) < magnitude(out.r)) {
      out.complement = true;
      out.r = std::move(t);
    }
  }
  const auto window = [&](const ExactRational& distance) {
    if (!p.tolerance) return;
    // |f - r| <= t |r| with the stand-in: |f - s| <= t |r| - |s - r|.
    const ExactRational t =
        *Divide(ExactRational(*p.tolerance), ExactRational(ExactDecimal::FromInteger(100)));
    const ExactRational half = t * magnitude(wanted);
    out.room = half - distance;
    if (out.room->Sign() < 0) out.empty = true;
  };
  const long double r = ToLongDouble(out.r);
  // A wanted combination beyond extended's range (3.3 V from 1e-4950 V) is infinite here:
  // every combination lies on one side of it, far.
  const bool tame = !std::isnan(r) && !a.empty() && !b.empty() && a.estimates.front() >= 0 &&
                    b.estimates.front() >= 0 && AllTame(a) && AllTame(b);
  if (tame) {
    const long double a_low = a.estimates.front(), a_high = a.estimates.back();
    const long double b_low = b.estimates.front(), b_high = b.estimates.back();
    const bool rises_a = row.in_a == Trend::Rising, rises_b = row.in_b == Trend::Rising;
    const long double m = Margin<long double>::kRelative;
    // The complement rises in A and falls in B.
    const long double highest =
        (out.complement
             ? (row.operation == Operation::Ratio ? a_high / (a_high + b_low) : a_high / b_low)
             : row.raw(rises_a ? a_high : a_low, rises_b ? b_high : b_low)) *
        (1 + m);
    const long double margin =
        std::isinf(r) ? 0 : std::fabs(r) * m + (std::fabs(r) < kTameLow ? kTameLow : 0);
    if (std::isfinite(highest)) {
      std::optional<ExactDecimal> stand_in;
      if (r + margin < 0) {
        stand_in = ExactDecimal();  // 0: every combination (0 or more) lies at or above it
        out.side = 1;
      } else if (highest < r - margin) {
        // A power of ten above every combination, with room: exact in decimals.
        // Only the combinations' own size matters: a stand-in of their size keeps the
        // estimates' margins at their size.
        const auto k =
            highest > 0 ? static_cast<std::int64_t>(std::ceil(std::log10(4 * highest))) + 1 : 0;
        const ExactDecimal s = ExactDecimal::PowerOfTen(k);
        const long double v = ToLongDouble(s);
        if (std::isfinite(v) && v < r - margin && v - v * m > highest) {
          stand_in = s;
          out.side = -1;
        }
      }
      if (stand_in) {
        const ExactRational s(*stand_in);
        window(AbsoluteDifference(out.r, s));
        out.r = s;
        return out;
      }
    }
  }
  window(ExactRational());
  return out;
}

}  // namespace

std::vector<PairPlace> RankPairPlaces(const PartList& a, const PartList& b,
                                      const PairPolicy& policy, std::stop_token stop,
                                      std::atomic<double>* progress) {
  if (policy.count == 0 || a.empty() || b.empty()) return {};
  if (policy.tolerance && policy.tolerance->Sign() < 0) return {};
  if (policy.first_fault) RaiseFirstFault(*policy.row, a, b);
  const Prepared prepared = Prepare(a, b, policy);
  if (prepared.empty) return {};
  const bool one = policy.scale == ExactDecimal::FromInteger(1);
  // Pairs are judged in long double: a side of every prefix sums or multiplies values twenty
  // decades apart (10k + 1p), which double's 53 bits cannot tell apart, leaving thousands of
  // near ties to exact arithmetic. Double serves the networks, whose parts share a range.
  PairRanker<long double> ranker(a, b, policy, prepared, stop);
  ranker.SetScaleOne(one);
  ranker.SetProgress(progress);
  return ranker.Run();
}

ExactRational PairOutput(const OperationRow& row, const ExactDecimal& scale, const ExactDecimal& a,
                         const ExactDecimal& b) {
  ExactRational combination = *row.exact(a, b);
  if (scale == ExactDecimal::FromInteger(1)) return combination;
  return ExactRational(scale) * combination;
}

ToleranceBand PairOutputBand(const OperationRow& row, const ExactDecimal& scale,
                             const BandTolerances& band, const ExactDecimal& a,
                             const ExactDecimal& b) {
  ToleranceBand parts = *PairBand(row, a, b, band.a, band.b);
  if (scale == ExactDecimal::FromInteger(1) && band.source.IsZero()) return parts;
  return ScaledBand(parts, scale, band.source);
}

std::vector<PairAnswer> RankPairs(const PartList& a, const PartList& b, const PairPolicy& policy,
                                  std::stop_token stop, std::atomic<double>* progress) {
  std::vector<PairAnswer> answers;
  for (const PairPlace& place : RankPairPlaces(a, b, policy, stop, progress)) {
    PairAnswer answer{place.a, place.b,
                      PairOutput(*policy.row, policy.scale, a.values[place.a], b.values[place.b]),
                      std::nullopt};
    if (policy.band) {
      answer.band = PairOutputBand(*policy.row, policy.scale, *policy.band, a.values[place.a],
                                   b.values[place.b]);
    }
    answers.push_back(std::move(answer));
  }
  return answers;
}

void RaiseFirstFault(const OperationRow& row, const PartList& a, const PartList& b,
                     std::uint32_t a_places) {
  // Only a part of 0 can make a denominator of the row's formula vanish for parts of 0 or
  // more; they lead the ascending lists.
  std::optional<std::tuple<std::uint32_t, std::uint32_t, bool>> first;
  const auto meet = [&](std::size_t i, std::size_t j) {
    if (a.loop[i] >= a_places || !Undefined(row, a.values[i], b.values[j])) return;
    const std::tuple<std::uint32_t, std::uint32_t, bool> at{
        a.loop[i], b.loop[j], a.values[i].IsZero() && b.values[j].IsZero()};
    if (!first || std::tie(std::get<0>(at), std::get<1>(at)) <
                      std::tie(std::get<0>(*first), std::get<1>(*first))) {
      first = at;
    }
  };
  for (std::size_t i = 0; i < a.size() && a.values[i].IsZero(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) meet(i, j);
  }
  for (std::size_t j = 0; j < b.size() && b.values[j].IsZero(); ++j) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!a.values[i].IsZero()) meet(i, j);
    }
  }
  if (first) {
    throw Error(std::string(std::get<2>(*first) ? msg::kInvalidOperation : msg::kZeroDivide));
  }
}

}  // namespace brelune
