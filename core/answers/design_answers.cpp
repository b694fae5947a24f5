#include "core/answers/design_answers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/answers/keeper.h"
#include "core/circuits/tolerance_band.h"

namespace brelune {
namespace {

using Real = long double;

// Far above the few units in the last place that a product of four estimates may miss
// its exact value by (margin.h), and still narrow enough to settle nearly every decision.
constexpr Real kRelative = 1e-13L;

ExactRational Abs(ExactRational x) { return x.Sign() < 0 ? -x : x; }

const ExactRational& One() {
  static const ExactRational one(ExactDecimal::FromInteger(1));
  return one;
}

// s / (1 - p/100) and s / (1 + p/100) with p the product of both parts' factors: the band's
// ends of s = 1/y, the highest first.
struct BandFactors {
  ExactRational down;  // (1 - pa/100)(1 - pb/100)
  ExactRational up;    // (1 + pa/100)(1 + pb/100)
  Real down_estimate = 1;
  Real up_estimate = 1;
};

BandFactors FactorsOf(const BandTolerances& band) {
  const ExactRational one = One();
  BandFactors f;
  f.down = PartLowest(one, band.a) * PartLowest(one, band.b);
  f.up = PartHighest(one, band.a) * PartHighest(one, band.b);
  f.down_estimate = ToLongDouble(f.down);
  f.up_estimate = ToLongDouble(f.up);
  return f;
}

Real KeyEstimate(Real y, int root) {
  const Real rho = root == 1 ? 1 / y : 1 / std::sqrt(y);
  return std::fabs(rho - 1);
}

struct Item {
  std::uint32_t a;
  std::uint32_t b;
};

}  // namespace

std::strong_ordering CompareFrequencyKeys(const ExactRational& s1, const ExactRational& s2,
                                          int root) {
  if (root == 1) return Abs(s1 - One()) <=> Abs(s2 - One());
  const bool above1 = !(s1 < One());
  const bool above2 = !(s2 < One());
  // On one side of 1 the key follows s (above) or runs against it (below).
  if (above1 && above2) return s1 <=> s2;
  if (!above1 && !above2) return s2 <=> s1;
  if (!above1) {
    const auto reversed = CompareFrequencyKeys(s2, s1, root);
    return reversed == std::strong_ordering::less      ? std::strong_ordering::greater
           : reversed == std::strong_ordering::greater ? std::strong_ordering::less
                                                       : std::strong_ordering::equal;
  }
  // rho1 >= 1 > rho2: rho1 - 1 <=> 1 - rho2 as rho1 + rho2 <=> 2, that is
  // 4 rho2 <=> 4 + s2 - s1 = r, then 16 s2 <=> r^2 when r > 0.
  const ExactRational r = ExactRational(ExactDecimal::FromInteger(4)) + s2 - s1;
  if (r.Sign() <= 0) return std::strong_ordering::greater;
  return ExactRational(ExactDecimal::FromInteger(16)) * s2 <=> r * r;
}

bool FrequencyWithin(const ExactRational& s, int root, const ExactDecimal& percent) {
  if (percent.Sign() < 0) return false;
  const ExactRational t = ExactRational(percent) * ExactRational(ExactDecimal::PowerOfTen(-2));
  if (root == 1) return !(t < Abs(s - One()));
  const ExactRational high = One() + t;
  if (high * high < s) return false;
  if (!(t < One())) return true;
  const ExactRational low = One() - t;
  return !(s < low * low);
}

namespace {

// log10 of a decimal above 0, estimated; NaN where its digits alone leave extended's range.
Real Log10(const ExactDecimal& x) {
  if (x.Sign() <= 0) return std::numeric_limits<Real>::quiet_NaN();
  const Real digits = ToLongDouble(ExactDecimal(false, x.significand, 0));
  if (!(digits > 0) || !std::isfinite(digits)) return std::numeric_limits<Real>::quiet_NaN();
  return std::log10(digits) + static_cast<Real>(x.exponent);
}

// A wanted frequency F far above every frequency the parts can make (or far below) leaves
// every key about 1 - 0 (or huge, or beyond extended's range), so no estimate tells the
// answers apart. A stand-in F' = F / 10^k, a power of ten from F and still above every
// frequency (every band end) by a decade or more (F' = F 10^k below), ranks them the same:
// on that side every key is 1 - f / F (f / F - 1), which falls (rises) with f alone, as
// 1 - f / F' (f / F' - 1) does, so both order the answers by f, equal keys exactly where f
// is equal, which the loop order settles as before. The scale takes y' = y / 10^(root k)
// (y x 10^(root k)), and a tolerance t (a share) keeps f >= F (1 - t), that is
// 1 - f / F' <= 1 - 10^k (1 - t) (f / F' - 1 <= 10^-k (1 + t) - 1), exact in decimals.
// `log_a` holds log10 of the lowest and the highest a; false when nothing can be within
// the tolerance.
bool StandInForAFarFrequency(FrequencyPolicy& policy, std::pair<Real, Real> log_a,
                             const PartList& b) {
  if (b.empty() || !(b.estimates.front() > 0) || !std::isfinite(b.estimates.back())) return true;
  const int root = policy.root;
  Real low = Log10(policy.scale) + log_a.first + std::log10(b.estimates.front());
  Real high = Log10(policy.scale) + log_a.second + std::log10(b.estimates.back());
  if (policy.guaranteed && policy.band && policy.tolerance) {
    const BandFactors factors = FactorsOf(*policy.band);
    low += std::log10(factors.down_estimate);
    high += std::log10(factors.up_estimate);
  }
  if (!std::isfinite(low) || !std::isfinite(high)) return true;
  // Every f / F below 10^-3 (y above 10^(3 root)), or above 10^3; y' then lies 1.5 to 2.5
  // root decades past 1, far beyond the estimates' error in log10.
  const Real edge = 3 * root + 1;
  const ExactDecimal hundred = ExactDecimal::FromInteger(100);
  if (low > edge) {
    const auto k = static_cast<std::int64_t>(std::floor((low - 1.5L * root) / root));
    policy.scale = ScaledByPowerOfTen(policy.scale, -root * k);
    if (policy.tolerance) {
      policy.tolerance = hundred - ScaledByPowerOfTen(hundred - *policy.tolerance, k);
    }
  } else if (high < -edge) {
    const auto k = static_cast<std::int64_t>(std::floor((-high - 1.5L * root) / root));
    policy.scale = ScaledByPowerOfTen(policy.scale, root * k);
    if (policy.tolerance) {
      policy.tolerance = ScaledByPowerOfTen(hundred + *policy.tolerance, -k) - hundred;
    }
  }
  return !policy.tolerance || policy.tolerance->Sign() >= 0;
}

// The walk over rows of a: `for_each_row(row)` calls row(place, estimate) for each row in
// loop order, stopping when it returns false; `exact_a(place)` is a row's exact value.
template <class ForEachRow, class ExactA>
std::vector<PairPlace> Rank(ForEachRow&& for_each_row, std::size_t rows, ExactA&& exact_a,
                            std::pair<Real, Real> log_a, const PartList& b,
                            const FrequencyPolicy& asked, std::stop_token stop,
                            std::atomic<double>* progress) {
  if (asked.count == 0 || b.empty() || rows == 0) return {};
  FrequencyPolicy policy = asked;
  if (!StandInForAFarFrequency(policy, log_a, b)) return {};
  const int root = policy.root;
  const bool guaranteed = policy.guaranteed && policy.band && policy.tolerance;
  std::optional<BandFactors> factors;
  if (guaranteed) factors = FactorsOf(*policy.band);
  const Real scale = ToLongDouble(policy.scale);
  const Real limit = policy.tolerance ? ToLongDouble(*policy.tolerance) / 100 * (1 + kRelative)
                                      : std::numeric_limits<Real>::infinity();

  // The exact s = 1/y of an answer, or of its band's two ends.
  const auto exact_s = [&](const Item& item, const ExactRational& factor) {
    const ExactDecimal y = policy.scale * exact_a(item.a) * b.values[item.b];
    return *Divide(One(), ExactRational(y) * factor);
  };
  // The exact key as the s whose key it is: the nearer end's farther partner for a band.
  const auto exact_key = [&](const Item& item) {
    if (!factors) return exact_s(item, One());
    ExactRational high = exact_s(item, factors->down);
    ExactRational low = exact_s(item, factors->up);
    return CompareFrequencyKeys(high, low, root) == std::strong_ordering::less ? low : high;
  };

  const auto bounds = [&](Real y, Real& low, Real& high) {
    Real key;
    if (factors) {
      key = std::max(KeyEstimate(y * factors->down_estimate, root),
                     KeyEstimate(y * factors->up_estimate, root));
    } else {
      key = KeyEstimate(y, root);
    }
    if (!std::isfinite(key) || !(y > 0) || !std::isfinite(y)) {
      low = 0;
      high = std::numeric_limits<Real>::infinity();
      return;
    }
    const Real margin = kRelative * (1 + key);
    low = std::max<Real>(0, key - margin);
    high = key + margin;
  };
  // The values of y whose estimate's lower bound may lie at or below `bound`: key(y) <= k
  // holds for y in [1/(1+k), 1/(1-k)] (squared for root 2; for a band, both ends within),
  // taken wider than any estimate's error so that only the bounds decide.
  constexpr Real kInfinity = std::numeric_limits<Real>::infinity();
  const auto window = [&](Real bound, Real& y_low, Real& y_high) {
    const Real k = (bound + kRelative) / (1 - kRelative) * (1 + 1e-12L) + 1e-18L;
    if (!std::isfinite(k)) {
      y_low = 0;
      y_high = kInfinity;
      return;
    }
    Real low = 1 / (1 + k);
    Real high = k < 1 ? 1 / (1 - k) : kInfinity;
    if (root == 2) {
      low *= low;
      high *= high;
    }
    if (factors) {
      low /= factors->down_estimate;
      high /= factors->up_estimate;
    }
    y_low = low * (1 - 1e-12L);
    y_high = high * (1 + 1e-12L);
  };

  BestKeeper<Real, Item> keeper(policy.count);
  const auto dropped = [](const Item&) {};
  Real y_low = 0, y_high = kInfinity;
  window(std::min(keeper.Cut(), limit), y_low, y_high);
  const std::vector<long double>& c = b.estimates;
  const std::size_t n = c.size();
  // Estimates within double's tame range are walked in double, which the window's slack
  // (1e-12) covers many times over; the others in long double.
  constexpr long double kTameLow = 1e-100L, kTameHigh = 1e100L;
  const std::vector<double> cd(c.begin(), c.end());
  const bool c_tame = std::all_of(c.begin(), c.end(),
                                  [&](long double v) { return v >= kTameLow && v <= kTameHigh; });
  // The first of b's parts whose y = ya x c reaches y_low, from where the last row
  // started: rows in loop order mostly move it a few places. Products, not quotients, so
  // that a row costs no division.
  std::size_t place = 0;
  const auto first_reaching = [&](const auto& cs, auto ya_t) {
    using T = decltype(ya_t);
    const T low = static_cast<T>(y_low);
    const auto below = [&](T v) { return v * ya_t < low; };
    constexpr std::size_t kSteps = 8;
    std::size_t steps = 0;
    if (place < n && below(cs[place])) {
      while (place < n && below(cs[place]) && steps++ < kSteps) ++place;
      if (place < n && below(cs[place])) {
        place = static_cast<std::size_t>(std::partition_point(cs.begin() + place, cs.end(), below) -
                                         cs.begin());
      }
    } else {
      while (place > 0 && !below(cs[place - 1]) && steps++ < kSteps) --place;
      if (place > 0 && !below(cs[place - 1])) {
        place = static_cast<std::size_t>(
            std::partition_point(cs.begin(), cs.begin() + place, below) - cs.begin());
      }
    }
    return place;
  };
  std::size_t walked = 0;
  bool stopped = false;
  // A row's estimate comes in double where the rows are tame (astable), else in long double.
  for_each_row([&](std::uint32_t ia, auto estimate) {
    using Row = decltype(estimate);
    if (++walked % 1024 == 0) {
      if (stop.stop_requested()) {
        stopped = true;
        return false;
      }
      if (progress) progress->store(static_cast<double>(walked) / rows);
    }
    const Row ya_row = static_cast<Row>(scale) * estimate;
    const Real ya = ya_row;
    if (!(ya > 0) || !std::isfinite(ya)) {
      // Beyond the estimates' range: every part is judged on its bounds.
      y_low = 0;
      y_high = kInfinity;
    }
    // b's parts within the window, each judged on its bounds.
    const auto scan = [&](const auto& cs, auto ya_t) {
      using T = decltype(ya_t);
      for (std::size_t j = first_reaching(cs, ya_t);
           j < n && !(static_cast<T>(y_high) < ya_t * cs[j]); ++j) {
        Real low, high;
        bounds(ya * c[j], low, high);
        if (low > std::min(keeper.Cut(), limit)) continue;
        const Item item{ia, static_cast<std::uint32_t>(j)};
        if (policy.tolerance && !(high <= limit * (1 - 2 * kRelative))) {
          if (!FrequencyWithin(exact_key(item), root, *policy.tolerance)) continue;
        }
        if (keeper.Offer(item, low, high, true, dropped)) {
          window(std::min(keeper.Cut(), limit), y_low, y_high);
        }
      }
    };
    if (c_tame && ya_row >= static_cast<Row>(kTameLow) && ya_row <= static_cast<Row>(kTameHigh)) {
      scan(cd, static_cast<double>(ya_row));
    } else {
      scan(c, ya);
    }
    if (!(ya > 0) || !std::isfinite(ya)) window(std::min(keeper.Cut(), limit), y_low, y_high);
    return true;
  });
  if (stopped || stop.stop_requested()) return {};
  if (progress) progress->store(1);

  const auto settle = [&](std::span<Item> run) {
    std::vector<std::pair<ExactRational, Item>> keyed;
    keyed.reserve(run.size());
    for (const Item& item : run) keyed.emplace_back(exact_key(item), item);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& x, const auto& y) {
      const auto order = CompareFrequencyKeys(x.first, y.first, root);
      if (order != std::strong_ordering::equal) return order == std::strong_ordering::less;
      if (x.second.a != y.second.a) return x.second.a < y.second.a;
      return b.loop[x.second.b] < b.loop[y.second.b];
    });
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = keyed[i].second;
  };
  std::vector<Item> items = keeper.TakeInRuns(settle, dropped);
  if (items.size() > policy.count) items.resize(policy.count);
  std::vector<PairPlace> places;
  places.reserve(items.size());
  for (const Item& item : items) places.push_back({item.a, item.b});
  return places;
}

}  // namespace

std::vector<PairPlace> RankFrequencies(const FrequencyTerms& a, const PartList& b,
                                       const FrequencyPolicy& policy, std::stop_token stop,
                                       std::atomic<double>* progress) {
  const auto rows = [&](auto&& row) {
    for (std::uint32_t i = 0; i < a.estimates.size(); ++i) {
      if (!row(i, a.estimates[i])) return;
    }
  };
  std::pair<Real, Real> log_a{std::numeric_limits<Real>::quiet_NaN(), 0};
  if (!a.estimates.empty()) {
    const auto [lowest, highest] = std::minmax_element(a.estimates.begin(), a.estimates.end());
    log_a = {std::log10(*lowest), std::log10(*highest)};
  }
  return Rank(rows, a.estimates.size(), a.exact, log_a, b, policy, stop, progress);
}

std::vector<PairPlace> RankAstable(const PartList& r, const PartList& c,
                                   const ExactDecimal& duty_low, const ExactDecimal& duty_high,
                                   const FrequencyPolicy& policy, std::stop_token stop,
                                   std::atomic<double>* progress) {
  const auto n = static_cast<std::uint32_t>(r.size());
  if (n == 0 || r.size() > 0xFFFF) return {};
  const ExactDecimal two = ExactDecimal::FromInteger(2);
  const ExactDecimal hundred = ExactDecimal::FromInteger(100);
  const Real low = ToLongDouble(duty_low) / 100;
  const Real high = ToLongDouble(duty_high) / 100;
  constexpr Real kNear = 1e-12L;
  // duty >= low is r1 + r2 >= low (r1 + 2 r2): decided on estimates away from the ends,
  // exactly near them.
  // In double where the resistors' estimates are tame: a sum's error of 2^-53 lies far
  // inside the walk's margin, and the duty's ends are decided exactly.
  const Real scale = ToLongDouble(policy.scale);
  const bool tame = scale >= 1e-100L && scale <= 1e100L &&
                    std::all_of(r.estimates.begin(), r.estimates.end(),
                                [](long double v) { return v >= 1e-100L && v <= 1e100L; });
  const std::vector<double> rd(r.estimates.begin(), r.estimates.end());
  const auto over = [&](const auto& estimates, auto&& row) {
    using T = std::decay_t<decltype(estimates[0])>;
    const T lo = static_cast<T>(low), hi = static_cast<T>(high), near = static_cast<T>(kNear);
    for (std::uint32_t i = 0; i < n; ++i) {
      // A narrow duty leaves most pairs out before the walk would look at the stop.
      if (stop.stop_requested()) return;
      const T r1 = estimates[i];
      for (std::uint32_t j = 0; j < n; ++j) {
        if (i == j && r.held[i] < 2) continue;
        const T r2 = estimates[j];
        const T sum = r1 + 2 * r2;
        const T part = r1 + r2;
        if (part < lo * sum * (1 - near) || part > hi * sum * (1 + near)) continue;
        if (!(part > lo * sum * (1 + near) && part < hi * sum * (1 - near))) {
          const ExactDecimal s = r.values[i] + two * r.values[j];
          const ExactDecimal p = hundred * (r.values[i] + r.values[j]);
          if (p < duty_low * s || duty_high * s < p) continue;
        }
        if (!row(i * n + j, sum)) return;
      }
    }
  };
  const auto rows = [&](auto&& row) {
    if (tame) {
      over(rd, row);
    } else {
      over(r.estimates, row);
    }
  };
  const auto exact_a = [&](std::uint32_t place) {
    return r.values[place / n] + two * r.values[place % n];
  };
  // R1 + 2 R2 lies within 3 times the lowest and the highest resistor.
  const auto [lowest, highest] = std::minmax_element(r.estimates.begin(), r.estimates.end());
  const std::pair<Real, Real> log_a{std::log10(3 * *lowest), std::log10(3 * *highest)};
  return Rank(rows, static_cast<std::size_t>(n) * n, exact_a, log_a, c, policy, stop, progress);
}

}  // namespace brelune
