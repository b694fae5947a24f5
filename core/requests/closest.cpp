/*
 * Finds the pairs nearest a wanted value: the text is parsed, both sides are collected into the
 * workspace, positions in them are ranked, and those positions are finally turned into values.
 */
#include "core/requests/closest.h"

#include "core/catalog/wanted_value.h"
#include "core/scan/collect_sides.h"
#include "core/scan/ranked_scan.h"
#include "core/scan/scan_faults.h"
#include "core/text/exact_number.h"
#include "core/text/prefix.h"

namespace brelune {

ClosestResult SearchClosest(const SearchRequest& request, std::size_t count) {
  SearchWorkspace workspace;
  return SearchClosest(request, count, workspace);
}

ClosestResult SearchClosest(const SearchRequest& request, std::size_t count,
                            SearchWorkspace& workspace) {
  ClosestResult result;
  const WantedValue wanted = ParseWantedValue(request.wanted, request.separator);
  // Leaves before the workspace is touched, so result.wanted stays 0.
  if (wanted.rejected) {
    result.outcome = SearchOutcome::Rejected;
    return result;
  }
  result.wanted = wanted.value;
  const ToleranceWindow window = MakeToleranceWindow(wanted.value, request.tolerance);
  detail::CollectSides(request, workspace);
  const detail::SideValues& a = workspace.side_a;
  // Needs CollectSides first. Reading side_b directly would find it empty when both sides share
  // one range.
  const detail::SideValues& b = detail::SideB(request, workspace);
  detail::RankPairs(request.operation, window, wanted.value, a, b, count, request.distinct,
                    workspace);
  // The outcome is still the default NoMatch here, with result.wanted already set.
  if (workspace.ranked.empty()) return result;
  result.outcome = SearchOutcome::Found;
  result.matches.reserve(workspace.ranked.size());
  // Keeps the ranked order; row 2, col 0 gives a.values[2] with b.values[0].
  for (const detail::RankedSlot& slot : workspace.ranked) {
    result.matches.push_back({{a.values[slot.row], b.values[slot.col]}, slot.value});
  }
  return result;
}

}  // namespace brelune
