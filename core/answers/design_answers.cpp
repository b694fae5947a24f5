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

std::vector<PairPlace> RankFrequencies(const FrequencyTerms& a, const PartList& b,
                                       const FrequencyPolicy& policy, std::stop_token stop,
                                       std::atomic<double>* progress) {
  if (policy.count == 0 || b.empty() || a.estimates.empty()) return {};
  const int root = policy.root;
  const bool guaranteed = policy.guaranteed && policy.band && policy.tolerance;
  std::optional<BandFactors> factors;
  if (guaranteed) factors = FactorsOf(*policy.band);
  const Real scale = ToLongDouble(policy.scale);
  // Where the key is least: y = 1, or for the band's farther end where both ends lie as
  // far on either side.
  Real best_y = 1;
  if (factors) {
    const Real d = factors->down_estimate;
    const Real u = factors->up_estimate;
    best_y =
        root == 1 ? (1 / d + 1 / u) / 2 : std::pow((1 / std::sqrt(d) + 1 / std::sqrt(u)) / 2, 2);
  }
  const Real limit = policy.tolerance ? ToLongDouble(*policy.tolerance) / 100 * (1 + kRelative)
                                      : std::numeric_limits<Real>::infinity();

  // The exact s = 1/y of an answer, or of its band's two ends.
  const auto exact_s = [&](const Item& item, const ExactRational& factor) {
    const ExactDecimal y = policy.scale * a.exact(item.a) * b.values[item.b];
    return *Divide(One(), ExactRational(y) * factor);
  };
  // The exact key as the s whose key it is: the nearer end's farther partner for a band.
  const auto exact_key = [&](const Item& item) {
    if (!factors) return exact_s(item, One());
    ExactRational high = exact_s(item, factors->down);
    ExactRational low = exact_s(item, factors->up);
    return CompareFrequencyKeys(high, low, root) == std::strong_ordering::less ? low : high;
  };

  BestKeeper<Real, Item> keeper(policy.count);
  const auto dropped = [](const Item&) {};
  const std::size_t rows = a.estimates.size();
  for (std::uint32_t ia = 0; ia < rows; ++ia) {
    if (stop.stop_requested()) return {};
    if (progress && ia % 64 == 0) progress->store(static_cast<double>(ia) / rows);
    const Real ya = scale * a.estimates[ia];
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
    // Offers b's part j; false once the walk may stop on this side.
    const auto visit = [&](std::uint32_t j, bool surely_past) {
      const Real y = ya * b.estimates[j];
      Real low, high;
      bounds(y, low, high);
      if (low > std::min(keeper.Cut(), limit)) return !surely_past;
      const Item item{ia, j};
      if (policy.tolerance && !(high <= limit * (1 - 2 * kRelative))) {
        if (!FrequencyWithin(exact_key(item), root, *policy.tolerance)) return true;
      }
      keeper.Offer(item, low, high, true, dropped);
      return true;
    };
    const Real target = best_y / ya;
    const auto start = static_cast<std::uint32_t>(
        std::lower_bound(b.estimates.begin(), b.estimates.end(), target) - b.estimates.begin());
    const Real far_up = best_y * (1 + 1e-9L);
    const Real far_down = best_y * (1 - 1e-9L);
    for (std::uint32_t j = start; j < b.size(); ++j) {
      if (!visit(j, ya * b.estimates[j] > far_up)) break;
    }
    for (std::uint32_t j = start; j-- > 0;) {
      if (!visit(j, ya * b.estimates[j] < far_down)) break;
    }
  }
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

}  // namespace brelune
