#include "core/answers/circuit_pairs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/answers/keeper.h"
#include "core/numbers/exact_compare.h"

namespace brelune {
namespace {

using Real = long double;
constexpr Real kInf = std::numeric_limits<Real>::infinity();
// What an estimate may miss by, relatively. Each input is read from its exact decimal within
// 2^-62 and goes through at most a dozen +, x and / on values of 0 or more (a loaded
// divider's corner: three factors, R2 RL, R2 + RL, their quotient, R1 + R2', the ratio, the
// source), each adding one rounding of 2^-64: an output lies within 2^-57 of its exact value,
// and a distance to the wanted value within 2^-57 (|output| + |wanted|). kE lies a hundred
// times above that.
constexpr Real kE = 0x1p-50L;
// Resistors within this range (or 0) keep every value worked from them normal in extended:
// products of four stay within 1e-2400 to 1e2400. A pair with any other is settled exactly.
constexpr Real kLow = 1e-600L, kHigh = 1e600L;
// The request's own values are worked relative to the source (the output is linear in it),
// each estimated whatever its size. A load and Iadj / Vref within this range keep a
// product or quotient with two resistors within 1e-4900 to 1e4900; others are exact.
constexpr Real kFarLow = 1e-4300L, kFarHigh = 1e4300L;
// An estimate below this one misses its value by this much at most, absolutely.
constexpr Real kTiny = 1e-4900L;

// An estimate of 0 only for a value of 0: a value too small for extended reads as 0 too.
bool Usable(Real x, bool zero) { return zero || (std::fabs(x) >= kLow && std::fabs(x) <= kHigh); }

// m x 10^e, m within [0.1, 1): a decimal of any exponent.
std::pair<Real, std::int64_t> Split(const ExactDecimal& d) {
  if (d.IsZero()) return {0, 0};
  const auto digits = static_cast<std::int64_t>(d.significand.ToDecimal().size());
  const std::int64_t e = d.exponent + digits;
  return {ToLongDouble(ScaledByPowerOfTen(d, -e)), e};
}

// A rational's estimate within a few roundings (relatively, where the result is normal),
// whatever the sizes of its numerator and denominator: infinite or 0 beyond extended.
Real Estimate(const ExactRational& q) {
  if (q.Sign() == 0) return 0;
  const auto [mn, en] = Split(q.numerator);
  const auto [md, ed] = Split(q.denominator);
  const Real m = mn / md;
  const std::int64_t e = en - ed;
  if (e > 6000) return std::copysign(kInf, m);
  if (e < -6000) return 0;
  const std::int64_t h = e / 2;
  return m * std::pow(10.0L, static_cast<Real>(h)) * std::pow(10.0L, static_cast<Real>(e - h));
}

// The forms' formulas on estimates (see circuit_form.h).
struct Estimator {
  CircuitKind kind = CircuitKind::Divider;
  bool loaded = false;
  Real load = 0, adjust = 0;
  Real adjust_from = 0;  // the adjust form's outputs less Iadj x this R2 / Vref (see Visit)

  // R2 // RL as a quotient of terms at most 1, so that a load far from R2 neither
  // overflows nor underflows: a load far above R2 gives R2, far below gives RL.
  Real Lower(Real y) const {
    if (!loaded || y == 0) return loaded ? 0 : y;
    return y <= load ? y / (1 + y / load) : load / (1 + load / y);
  }
  Real Output(Real s, Real x, Real y) const {
    switch (kind) {
      case CircuitKind::Divider:
        return s * Lower(y) / (x + Lower(y));
      case CircuitKind::Feedback:
        return s * (1 + x / y);
      case CircuitKind::Adjust:
        return s * (1 + y / x) + adjust * (y - adjust_from);
    }
    return 0;
  }
  Real Current(Real s, Real x, Real y) const {
    switch (kind) {
      case CircuitKind::Divider:
        return s / (x + Lower(y));
      case CircuitKind::Feedback:
        return s / y;
      case CircuitKind::Adjust:
        return s / x;
    }
    return 0;
  }
};

// From whether each resistor is 0.
bool NoOutput(CircuitKind kind, bool r1_zero, bool r2_zero) {
  switch (kind) {
    case CircuitKind::Divider:
      return r1_zero && r2_zero;
    case CircuitKind::Feedback:
      return r2_zero;
    case CircuitKind::Adjust:
      return r1_zero;
  }
  return true;
}

ExactRational Distance(const ExactRational& x, const ExactDecimal& wanted) {
  ExactRational d = x - ExactRational(wanted);
  return d.Sign() < 0 ? -d : d;
}

// max(s^2 / m^2, m^2 / s^2), m^2 the middle's square; the sum itself for a middle of 0.
ExactRational FarFromMiddle(const ExactDecimal& sum, const ExactDecimal& square_of_middle) {
  if (square_of_middle.IsZero()) return sum;
  const ExactDecimal s2 = sum * sum;
  if (s2.IsZero()) return ExactRational(square_of_middle * ExactDecimal::PowerOfTen(60));
  return s2 < square_of_middle ? *ExactRational::Quotient(square_of_middle, s2)
                               : *ExactRational::Quotient(s2, square_of_middle);
}

struct FamilyKey {
  std::int64_t a = 0, b = 0, shift = 0;
  bool operator==(const FamilyKey&) const = default;
};
struct FamilyHash {
  std::size_t operator()(const FamilyKey& k) const {
    std::uint64_t h = static_cast<std::uint64_t>(k.a) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(k.b) + 0x7F4A7C15u + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(k.shift) + 0x2545F491u + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
  }
};

class CircuitRanker {
 public:
  CircuitRanker(const PartList& a, const PartList& b, const CircuitPolicy& p)
      : a_(a), b_(b), p_(p), keeper_(p.count), guaranteed_(p.guaranteed && p.band && p.tolerance) {
    const CircuitForm& form = p.form;
    estimator_.kind = form.kind;
    estimator_.loaded = form.load.has_value();
    // The estimates work on output / source (Vin, Vref): f against r = wanted / source,
    // whatever the sizes of the two; the currents' bounds are divided by it too.
    const ExactRational source(form.source);
    const auto relative = [&](const ExactDecimal& value) {
      return Estimate(*Divide(ExactRational(value), source));
    };
    const ExactRational r = *Divide(ExactRational(p.wanted), source);
    estimator_.adjust = relative(form.adjust_current);
    if (!(estimator_.adjust <= kFarHigh)) usable_ = false;
    if (form.load) {
      estimator_.load = ToLongDouble(*form.load);
    }
    if (p.tolerance) room_exact_ = ScaledByPowerOfTen(*p.tolerance, -2) * Abs(p.wanted);
    if (p.band) {
      const auto factor = [&](const ExactDecimal& percent, int direction) {
        const ExactDecimal share = ScaledByPowerOfTen(percent, -2);
        return ToLongDouble(direction < 0 ? ExactDecimal::FromInteger(1) - share
                                          : ExactDecimal::FromInteger(1) + share);
      };
      const int r1_trend = form.kind == CircuitKind::Feedback ? +1 : -1;
      x_low_ = factor(p.band->a, -r1_trend);
      x_high_ = factor(p.band->a, r1_trend);
      y_low_ = factor(p.band->b, r1_trend);
      y_high_ = factor(p.band->b, -r1_trend);
      s_low_ = factor(p.band->source, -1);
      s_high_ = factor(p.band->source, +1);
    }
    if (p.total) {
      total_low_ = ToLongDouble(p.total->low);
      total_high_ = ToLongDouble(p.total->high);
    }
    for (const auto& [bound, estimate] :
         {std::pair{&p.min_current, &min_current_}, std::pair{&p.max_current, &max_current_}}) {
      if (*bound) *estimate = relative(**bound);
    }
    // The wanted value in the estimates: r itself, or a stand-in past every output on the
    // same side (0 below them, a power of ten above them) when r lies beyond them all, so
    // that its size does not swamp the outputs' differences. Every key then differs from
    // the stand-in's by the same `shift`, which the tolerance's room loses.
    // A load below kFarLow: estimated while every output above 0 stays normal.
    if (form.load && !(estimator_.load >= kFarLow) &&
        !(estimator_.load >= kTiny && LeastDividerOutput() >= 1e4L * kTiny)) {
      usable_ = false;
    }
    // An ADJ pin's current far above Vref / R1 makes Iadj R2 the output's bulk, and
    // pairs of one R2 differ by R2 / R1 only: the estimates leave out Iadj x the least R2
    // (a constant of every key, exact), which that R2's pairs then cancel exactly.
    ExactRational stand_in = r, shift;
    if (form.kind == CircuitKind::Adjust && !guaranteed_ && std::isfinite(HighestOutput()) &&
        !b.values.front().IsZero() && a.estimates.front() > 0) {
      const Real y0 = b.estimates.front();
      if (estimator_.adjust * y0 > 0x1p40L * (1 + b.estimates.back() / a.estimates.front())) {
        const ExactRational c =
            *Divide(ExactRational(form.adjust_current * b.values.front()), source);
        if (!(c < r)) {
          stand_in = ExactRational();
          shift = c - r;
          estimator_.adjust_from = y0;
          least_r2_place_ = 0;
          shifted_ = true;
        }
      }
    }
    if (shifted_) {
      // stand_in and shift set above
    } else if (r.Sign() < 0) {
      stand_in = ExactRational();
      shift = -r;
    } else if (const Real highest = HighestOutput(); std::isfinite(highest)) {
      const Real estimate = Estimate(r);
      if (estimate > 8 * highest) {
        const auto k = static_cast<std::int64_t>(std::ceil(std::log10(4 * highest))) + 1;
        const ExactRational s(ExactDecimal::PowerOfTen(k));
        if (s < r) {
          stand_in = s;
          shift = r - s;
        }
      }
    }
    w_ = Estimate(stand_in);
    if (!std::isfinite(w_)) usable_ = false;
    if (stand_in.Sign() != 0 && std::fabs(w_) < kTiny) slack_ = 2 * kTiny;
    if (room_exact_) {
      const ExactRational room = *Divide(ExactRational(*room_exact_), source) - shift;
      if (room.Sign() < 0) empty_ = true;
      room_ = Estimate(room);
      room_high_ = std::max(room_, kTiny);
    }
    decades_ = p.decades && form.RatioOnly();
    if (decades_) {
      for (const ExactDecimal& v : a.values) digits_a_.push_back(DigitsOf(v));
      for (const ExactDecimal& v : b.values) digits_b_.push_back(DigitsOf(v));
      square_of_middle_ = p.middle_of.low * p.middle_of.high;
      from_zero_ = square_of_middle_.IsZero();
      const Real low = ToLongDouble(p.middle_of.low), high = ToLongDouble(p.middle_of.high);
      log_middle_ = from_zero_ ? 0
                    : std::isnormal(low) && std::isnormal(high)
                        ? (std::log(low) + std::log(high)) / 2
                        : std::numeric_limits<Real>::quiet_NaN();
    }
  }

  std::vector<PairPlace> Run(const std::stop_token& stop, std::atomic<double>* progress) {
    if (empty_) return {};
    // Equal values meet as one: the first in loop order stands for them.
    const auto firsts = [](const PartList& parts, std::vector<char>& zero) {
      std::vector<std::uint32_t> out;
      zero.resize(parts.size());
      for (std::uint32_t k = 0; k < parts.size(); ++k) {
        zero[k] = parts.values[k].IsZero();
        if (k == 0 || !(parts.values[k] == parts.values[k - 1])) out.push_back(k);
      }
      return out;
    };
    const std::vector<std::uint32_t> rows = firsts(a_, zero_a_), cols = firsts(b_, zero_b_);
    // From the largest R1 down: the rows that draw the least current and meet the cut soonest
    // under a current limit; the order settles nothing (ties follow the loop order).
    std::size_t done = 0;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
      if (stop.stop_requested()) return {};
      Walk(*row, cols);
      if (progress != nullptr) {
        progress->store(static_cast<double>(++done) / static_cast<double>(rows.size()),
                        std::memory_order_relaxed);
      }
    }
    return Finish();
  }

 private:
  struct Item {
    std::uint32_t i = 0, j = 0;
    std::uint32_t slot = 0;  // decades: its family's slot
  };
  struct Slot {
    PairPlace first;  // the earliest in loop order: it orders the family
    PairPlace shown;  // nearest the middle
    Real shown_far = 0;
  };

  std::vector<char> zero_a_, zero_b_;

  // The least output / Vin above 0 of a divider: at the largest R1 and the least R2 above 0.
  Real LeastDividerOutput() const {
    const auto it = std::upper_bound(b_.estimates.begin(), b_.estimates.end(), Real(0));
    if (it == b_.estimates.end()) return kInf;
    return estimator_.Output(std::min(s_low_, s_high_),
                             a_.estimates.back() * std::max(x_low_, x_high_),
                             *it * std::min(y_low_, y_high_));
  }

  // Above every output / source (the band's corners included), or infinite when unknown:
  // some resistor beyond kLow..kHigh. Each form rises or falls in R1 and R2, so the lists'
  // ends give it, with room for the estimates' errors.
  Real HighestOutput() const {
    const auto usable = [](const PartList& parts) {
      const Real low = parts.estimates.front(), high = parts.estimates.back();
      return low >= 0 && Usable(low, parts.values.front().IsZero()) &&
             Usable(high, parts.values.back().IsZero());
    };
    if (!usable(a_) || !usable(b_)) return kInf;
    // The smallest resistor above 0.
    const auto least = [](const PartList& parts) {
      const auto it = std::upper_bound(parts.estimates.begin(), parts.estimates.end(), Real(0));
      return it == parts.estimates.end() ? Real(0) : *it;
    };
    const Real s = std::max(s_low_, s_high_);
    const Real x_up = std::max(x_low_, x_high_), x_down = std::min(x_low_, x_high_);
    const Real y_up = std::max(y_low_, y_high_), y_down = std::min(y_low_, y_high_);
    Real highest = 0;
    switch (p_.form.kind) {
      case CircuitKind::Divider:  // rises in R2, falls in R1
        highest = estimator_.Output(s, a_.estimates.front() * x_down, b_.estimates.back() * y_up);
        break;
      case CircuitKind::Feedback:  // 1 + R1 / R2
        if (least(b_) > 0)
          highest = estimator_.Output(s, a_.estimates.back() * x_up, least(b_) * y_down);
        break;
      case CircuitKind::Adjust:  // 1 + R2 / R1 + Iadj R2 / Vref
        if (least(a_) > 0)
          highest = estimator_.Output(s, least(a_) * x_down, b_.estimates.back() * y_up);
        break;
    }
    if (!(highest > 0)) return kInf;
    return highest * (1 + 1e-6L);
  }

  bool Earlier(PairPlace x, PairPlace y) const {
    return std::tie(a_.loop[x.a], b_.loop[x.b]) < std::tie(a_.loop[y.a], b_.loop[y.b]);
  }

  // Decides a filter on an estimate v against a bound: +1 surely at or above it, -1 surely
  // below, 0 when the estimate lies within its error of the bound.
  static int Against(Real v, Real bound) {
    if (!std::isfinite(v)) return 0;
    // A bound too small to estimate relatively: only a value far above it is decided.
    if (bound >= 0 && bound < kTiny) return v >= 1e-4500L ? 1 : 0;
    if (v >= bound * (1 + 2 * kE)) return 1;
    if (v < bound * (1 - 2 * kE)) return -1;
    return 0;
  }

  ExactRational ExactCurrent(std::uint32_t i, std::uint32_t j) const {
    return CurrentsOf(p_.form, a_.values[i], b_.values[j])->current;
  }

  // Which ways along R2 a row's walk may stop (see Walk).
  static constexpr int kUp = 1, kDown = 2;

  // 0 when the pair passes the current options; else the ways along R2 where every pair
  // fails too: the current falls as R2 grows (a divider's, Vref / R2), or does not change
  // (Vref / R1).
  int OutsideCurrents(std::uint32_t i, std::uint32_t j, bool trusted) const {
    if (!p_.min_current && !p_.max_current) return 0;
    const int constant = p_.form.kind == CircuitKind::Adjust ? kUp | kDown : 0;
    const Real current =
        trusted ? estimator_.Current(1, a_.estimates[i], b_.estimates[j]) : Real(0);
    if (p_.min_current) {
      const int side = trusted ? Against(current, min_current_) : 0;
      if (side < 0 || (side == 0 && ExactCurrent(i, j) < ExactRational(*p_.min_current)))
        return kUp | constant;
    }
    if (p_.max_current) {
      const int side = trusted ? Against(current, max_current_) : 0;
      if (side > 0 || (side == 0 && ExactRational(*p_.max_current) < ExactCurrent(i, j)))
        return kDown | constant;
    }
    return 0;
  }

  // 0 when R1 + R2 lies within the total; else the way along R2 where it lies out too.
  int OutsideTotal(std::uint32_t i, std::uint32_t j, bool trusted) const {
    if (!p_.total) return 0;
    if (trusted) {
      const Real sum = a_.estimates[i] + b_.estimates[j];
      const int low = Against(sum, total_low_), high = Against(sum, total_high_);
      if (low < 0) return kDown;
      if (high > 0) return kUp;
      if (low > 0 && high < 0) return 0;
    }
    const ExactDecimal sum = a_.values[i] + b_.values[j];
    if (sum < p_.total->low) return kDown;
    if (p_.total->high < sum) return kUp;
    return 0;
  }

  std::optional<ToleranceBand> BandOf(std::uint32_t i, std::uint32_t j) const {
    return CircuitBand(p_.form, a_.values[i], b_.values[j], p_.band->a, p_.band->b,
                       p_.band->source);
  }

  // The exact key: the output's distance, or the band's farther end's when guaranteed.
  ExactRational ExactKey(std::uint32_t i, std::uint32_t j) const {
    if (guaranteed_) return WorstDistance(*BandOf(i, j), p_.wanted);
    return Distance(*CircuitOutput(p_.form, a_.values[i], b_.values[j]), p_.wanted);
  }

  // Offers the pair. Returns the ways along R2 (kUp, kDown) past which no pair of the row
  // can be an answer: its key surely exceeds every answer's (past the cut or the tolerance)
  // and the exact output only moves farther that way, or it fails a filter that fails that
  // way on.
  int Visit(std::uint32_t i, std::uint32_t j) {
    const ExactDecimal& r1 = a_.values[i];
    const ExactDecimal& r2 = b_.values[j];
    if (NoOutput(p_.form.kind, zero_a_[i], zero_b_[j])) return 0;
    const Real x = a_.estimates[i], y = b_.estimates[j];
    const bool trusted = usable_ && Usable(x, zero_a_[i]) && Usable(y, zero_b_[j]);
    // Bounds on the key.
    Real low = 0, high = kInf;
    // The key's values lie all above the wanted output (+1), all below (-1), or either.
    int side = 0;
    if (trusted) {
      Real key, size, least, most;
      if (guaranteed_) {
        least = estimator_.Output(s_low_, x * x_low_, y * y_low_);
        most = estimator_.Output(s_high_, x * x_high_, y * y_high_);
        key = std::max(std::fabs(least - w_), std::fabs(most - w_));
        size = std::fabs(least) + std::fabs(most) + std::fabs(w_);
      } else {
        least = most = estimator_.Output(1, x, y);
        key = std::fabs(least - w_);
        size = std::fabs(least) + std::fabs(w_);
        // Iadj (R2 - least R2) misses by the errors of both R2s, unless they are one value.
        if (shifted_ && j != least_r2_place_)
          size += estimator_.adjust * (y + estimator_.adjust_from);
      }
      if (std::isfinite(key) && std::isfinite(size)) {
        const Real miss = kE * size + slack_;
        low = std::max<Real>(0, key - miss);
        high = key + miss;
        if (least - w_ > miss) side = 1;
        if (w_ - most > miss) side = -1;
      }
    }
    // Past the cut or the tolerance, and on one side of the wanted output: along R2 that
    // way the output (or the band's both ends) only moves farther, and so does the key.
    const bool beyond = low > keeper_.Cut() || (p_.tolerance && low > room_high_ * (1 + 2 * kE));
    if (beyond && side != 0) {
      // The output rises along R2 but for feedback.
      const bool up = (side > 0) == (p_.form.kind != CircuitKind::Feedback);
      return up ? kUp : kDown;
    }
    if (beyond) return 0;
    if ((a_.held[i] < 2 || b_.held[j] < 2) && a_.estimates[i] == b_.estimates[j] && r1 == r2)
      return 0;
    if (const int out = OutsideTotal(i, j, trusted) | OutsideCurrents(i, j, trusted)) return out;
    // Within the tolerance: the key at most the room, edges included.
    if (p_.tolerance && !(high <= room_ * (1 - 2 * kE)) &&
        ExactRational(*room_exact_) < ExactKey(i, j)) {
      return 0;
    }
    if (!decades_) {
      keeper_.Offer(Item{i, j, 0}, low, high, true, [](const Item&) {});
      return 0;
    }
    const auto [da, ea] = digits_a_[i];
    const auto [db, eb] = digits_b_[j];
    const FamilyKey key{da, db, ea - eb};
    const PairPlace place{i, j};
    const Real far = FarEstimate(i, j);
    const auto [it, added] = slot_of_.emplace(key, static_cast<std::uint32_t>(slots_.size()));
    if (added) {
      slots_.push_back(Slot{place, place, far});
      keeper_.Offer(Item{i, j, it->second}, low, high, true, [](const Item&) {});
      return 0;
    }
    Slot& slot = slots_[it->second];
    if (Earlier(place, slot.first)) slot.first = place;
    bool nearer;
    if (far == far && slot.shown_far == slot.shown_far &&
        std::fabs(far - slot.shown_far) > 1e-9L * (1 + std::fabs(far))) {
      nearer = far < slot.shown_far;
    } else {
      const ExactRational x_far = FarFromMiddle(r1 + r2, square_of_middle_);
      const ExactRational y_far =
          FarFromMiddle(a_.values[slot.shown.a] + b_.values[slot.shown.b], square_of_middle_);
      nearer = x_far < y_far || (x_far == y_far && Earlier(place, slot.shown));
    }
    if (nearer) {
      slot.shown = place;
      slot.shown_far = far;
    }
    return 0;
  }

  // One row (R1 fixed) along R2 ascending, where the output is monotonic in R2 (rising,
  // falling for feedback's 1 + R1 / R2): from where its estimate crosses the wanted output,
  // outward both ways, each way ending where Visit says no pair farther that way can be an
  // answer. Rows without estimates walk from the start.
  void Walk(std::uint32_t i, const std::vector<std::uint32_t>& cols) {
    if (!usable_ || !Usable(a_.estimates[i], zero_a_[i])) {
      for (const std::uint32_t j : cols) {
        if (Visit(i, j) & kUp) break;
      }
      return;
    }
    const int rising = p_.form.kind == CircuitKind::Feedback ? -1 : 1;
    const Real x = a_.estimates[i];
    std::size_t begin = 0, end = cols.size();
    while (begin < end) {
      const std::size_t middle = begin + (end - begin) / 2;
      const Real v = estimator_.Output(1, x, b_.estimates[cols[middle]]);
      if (rising > 0 ? v >= w_ : v <= w_) {
        end = middle;
      } else {
        begin = middle + 1;
      }
    }
    for (std::size_t k = begin; k < cols.size(); ++k) {
      if (Visit(i, cols[k]) & kUp) break;
    }
    for (std::size_t k = begin; k-- > 0;) {
      if (Visit(i, cols[k]) & kDown) break;
    }
  }

  Real FarEstimate(std::uint32_t i, std::uint32_t j) const {
    const Real sum = a_.estimates[i] + b_.estimates[j];
    if (from_zero_) return sum;
    if (!std::isnormal(sum)) return std::numeric_limits<Real>::quiet_NaN();
    return std::fabs(std::log(sum) - log_middle_);
  }

  std::pair<std::int64_t, std::int64_t> DigitsOf(const ExactDecimal& value) {
    const ExactDecimal n = Normalized(value);
    const auto [it, added] =
        digit_ids_.emplace(n.significand.ToDecimal(), static_cast<std::int64_t>(digit_ids_.size()));
    return {it->second, n.exponent};
  }

  PairPlace Orders(const Item& item) const {
    return decades_ ? slots_[item.slot].first : PairPlace{item.i, item.j};
  }

  void Settle(std::span<Item> run) {
    std::vector<ExactRational> keys;
    keys.reserve(run.size());
    for (const Item& item : run) keys.push_back(ExactKey(item.i, item.j));
    std::vector<std::uint32_t> order(run.size());
    for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
      if (const auto c = keys[x] <=> keys[y]; c != 0) return c < 0;
      return Earlier(Orders(run[x]), Orders(run[y]));
    });
    std::vector<Item> sorted;
    sorted.reserve(run.size());
    for (const std::uint32_t k : order) sorted.push_back(run[k]);
    std::copy(sorted.begin(), sorted.end(), run.begin());
  }

  std::vector<PairPlace> Finish() {
    const std::vector<Item> order =
        keeper_.TakeInRuns([&](std::span<Item> run) { Settle(run); }, [](const Item&) {});
    std::vector<PairPlace> answers;
    for (const Item& item : order) {
      if (answers.size() >= p_.count) break;
      answers.push_back(decades_ ? slots_[item.slot].shown : PairPlace{item.i, item.j});
    }
    return answers;
  }

  const PartList& a_;
  const PartList& b_;
  const CircuitPolicy& p_;
  BestKeeper<Real, Item> keeper_;
  bool guaranteed_;
  Estimator estimator_;
  bool usable_ = true;
  Real w_ = 0, slack_ = 0;
  bool empty_ = false;
  bool shifted_ = false;              // the adjust form's estimates less Iadj x the least R2
  std::uint32_t least_r2_place_ = 0;  // its place in R2's list
  std::optional<ExactDecimal> room_exact_;
  Real room_ = 0, room_high_ = 0;
  Real x_low_ = 1, x_high_ = 1, y_low_ = 1, y_high_ = 1, s_low_ = 1, s_high_ = 1;
  Real total_low_ = 0, total_high_ = 0;
  Real min_current_ = 0, max_current_ = 0;
  bool decades_ = false;
  std::vector<std::pair<std::int64_t, std::int64_t>> digits_a_, digits_b_;
  std::map<std::string, std::int64_t> digit_ids_;
  std::unordered_map<FamilyKey, std::uint32_t, FamilyHash> slot_of_;
  std::deque<Slot> slots_;
  ExactDecimal square_of_middle_;
  bool from_zero_ = false;
  Real log_middle_ = 0;
};

}  // namespace

std::vector<PairPlace> RankCircuitPairs(const PartList& r1, const PartList& r2,
                                        const CircuitPolicy& policy, std::stop_token stop,
                                        std::atomic<double>* progress) {
  if (policy.count == 0 || r1.empty() || r2.empty()) return {};
  if (policy.tolerance && policy.tolerance->Sign() < 0) return {};
  CircuitRanker ranker(r1, r2, policy);
  return ranker.Run(stop, progress);
}

}  // namespace brelune
