/*
 * Turns a wanted value and a percentage into a closed window, collects both sides' values into a
 * workspace, then hands them to the pair scan to store matches or to count them. The text overload
 * parses and joins the numeric one; overloads without a workspace make one for the single call.
 * Counting can follow a search on the same workspace and reuse its sides.
 */
#include "core/scan/search.h"

#include "core/catalog/wanted_value.h"
#include "core/numbers/checked_float.h"
#include "core/scan/capped_scan.h"
#include "core/scan/collect_sides.h"

namespace brelune {

ToleranceWindow MakeToleranceWindow(long double wanted, long double tolerance) {
  // The product with the percentage comes before the 0.01, so it can overflow even where the
  // spread would fit. For 4700 at 10, 47000 becomes about 470, giving a window of 4230 to 5170.
  const long double spread = CheckedMul(CheckedMul(tolerance, wanted), 0.01L);
  return {CheckedSub(wanted, spread), CheckedAdd(wanted, spread)};
}

SearchOutcome SearchPairs(const SearchRequest& request, ResultStore& store) {
  SearchWorkspace workspace;
  return SearchPairs(request, store, workspace);
}

SearchOutcome SearchPairs(const SearchRequest& request, ResultStore& store,
                          SearchWorkspace& workspace) {
  // Reset before parsing, so a rejected or failing text leaves no matches from an earlier search.
  store.ResultCount = 0;
  const WantedValue wanted = ParseWantedValue(request.wanted, request.separator);
  if (wanted.rejected) return SearchOutcome::Rejected;
  return SearchPairs(wanted.value, request, store, workspace);
}

SearchOutcome SearchPairs(long double wanted, const SearchRequest& request, ResultStore& store) {
  SearchWorkspace workspace;
  return SearchPairs(wanted, request, store, workspace);
}

SearchOutcome SearchPairs(long double wanted, const SearchRequest& request, ResultStore& store,
                          SearchWorkspace& workspace) {
  store.ResultCount = 0;
  // An overflow here is raised before the sides are collected.
  const ToleranceWindow window = MakeToleranceWindow(wanted, request.tolerance);
  detail::CollectSides(request, workspace);
  detail::ScanPairs(request.operation, window, workspace.side_a, detail::SideB(request, workspace),
                    request.distinct, store, workspace);
  return store.ResultCount > 0 ? SearchOutcome::Found : SearchOutcome::NoMatch;
}

std::int64_t CountMatches(const SearchRequest& request, SearchWorkspace& workspace,
                          bool sides_collected) {
  const WantedValue wanted = ParseWantedValue(request.wanted, request.separator);
  if (wanted.rejected) return 0;
  const ToleranceWindow window = MakeToleranceWindow(wanted.value, request.tolerance);
  if (!sides_collected) detail::CollectSides(request, workspace);
  return detail::CountPairs(request.operation, window, workspace.side_a,
                            detail::SideB(request, workspace), request.distinct, workspace);
}

}  // namespace brelune
