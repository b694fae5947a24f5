#include "core/closest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>

#include "core/checked_float.h"
#include "core/number_text.h"
#include "core/prefix.h"
#include "core/wanted_value.h"

namespace brelune {
namespace {

// x - v as hi + lo exactly (Knuth's two-sum), hi being x - v rounded to nearest: the pair
// is unique for each exact difference, so pairs compare as the differences do.
struct Exact {
  long double hi = 0;
  long double lo = 0;
};

Exact Difference(long double x, long double v) {
  const long double w = -v;
  const long double hi = x + w;
  const long double wv = hi - x;
  const long double lo = (x - (hi - wv)) + (w - wv);
  return {hi, lo};
}

}  // namespace

bool NearerTo(long double v, long double x, long double y) {
  Exact dx = Difference(x, v);
  Exact dy = Difference(y, v);
  if (dx.hi < 0 || (dx.hi == 0 && dx.lo < 0)) dx = {-dx.hi, -dx.lo};
  if (dy.hi < 0 || (dy.hi == 0 && dy.lo < 0)) dy = {-dy.hi, -dy.lo};
  return dx.hi < dy.hi || (dx.hi == dy.hi && dx.lo < dy.lo);
}

ClosestResult SearchClosest(const SearchRequest& request, std::size_t count, bool distinct) {
  ClosestResult result;
  const WantedValue wanted = ParseWantedValue(request.wanted, request.separator);
  if (wanted.rejected) {
    result.outcome = SearchOutcome::Rejected;
    return result;
  }
  result.wanted = wanted.value;
  const ToleranceWindow window = MakeToleranceWindow(wanted.value, request.tolerance);

  const auto runs = [](const SideRange& side) {
    return side.unit_low >= 0 && side.unit_low < kPrefixCount && side.unit_high >= 0 &&
           side.unit_high < kPrefixCount;
  };
  const auto text = [](const SideRange& side, std::int64_t index) -> std::string_view {
    if (side.candidates == nullptr || index < 0 ||
        index >= static_cast<std::int64_t>(side.candidates->size())) {
      return {};
    }
    return (*side.candidates)[static_cast<std::size_t>(index)];
  };

  // Every match in loop order, then a stable partial sort by exact distance.
  std::vector<RankedPair> matches;
  std::set<std::pair<long double, long double>> met;
  const SideRange& sa = request.a;
  const SideRange& sb = request.b;
  if (runs(sa)) {
    for (int i = sa.unit_low; i <= sa.unit_high; ++i) {
      for (std::int64_t j = sa.candidate_low; j <= sa.candidate_high; ++j) {
        const long double a = CheckedMul(ReadNumber(text(sa, j), request.separator), UnitFactor[i]);
        if (!runs(sb)) continue;
        for (int k = sb.unit_low; k <= sb.unit_high; ++k) {
          for (std::int64_t l = sb.candidate_low; l <= sb.candidate_high; ++l) {
            const long double b =
                CheckedMul(ReadNumber(text(sb, l), request.separator), UnitFactor[k]);
            const long double r = Combine(request.operation, a, b);
            if (!(window.low <= r && r <= window.high)) continue;
            if (distinct) {
              const auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
              if (!met.insert(key).second) continue;
            }
            matches.push_back({a, b, r});
          }
        }
      }
    }
  }
  if (matches.empty()) return result;
  result.outcome = SearchOutcome::Found;
  std::stable_sort(matches.begin(), matches.end(), [&](const RankedPair& x, const RankedPair& y) {
    return NearerTo(wanted.value, x.value, y.value);
  });
  if (matches.size() > count) matches.resize(count);
  result.pairs = std::move(matches);
  return result;
}

}  // namespace brelune
