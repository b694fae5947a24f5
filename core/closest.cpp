#include "core/closest.h"

#include <cstdint>

#include "core/pair_scan.h"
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

ClosestResult SearchClosest(const SearchRequest& request, std::size_t count) {
  SearchWorkspace workspace;
  return SearchClosest(request, count, workspace);
}

ClosestResult SearchClosest(const SearchRequest& request, std::size_t count,
                            SearchWorkspace& workspace) {
  ClosestResult result;
  const WantedValue wanted = ParseWantedValue(request.wanted, request.separator);
  if (wanted.rejected) {
    result.outcome = SearchOutcome::Rejected;
    return result;
  }
  result.wanted = wanted.value;
  const ToleranceWindow window = MakeToleranceWindow(wanted.value, request.tolerance);
  detail::CollectSides(request, workspace);
  const detail::SideValues& a = workspace.side_a;
  const detail::SideValues& b = detail::SideB(request, workspace);
  detail::RankPairs(request.operation, window, wanted.value, a, b, count,
                    request.distinct, workspace);
  if (workspace.ranked.empty()) return result;
  result.outcome = SearchOutcome::Found;
  result.pairs.reserve(workspace.ranked.size());
  for (const detail::RankedSlot& slot : workspace.ranked) {
    result.pairs.push_back({a.values[slot.row], b.values[slot.col], slot.value});
  }
  return result;
}

}  // namespace brelune
