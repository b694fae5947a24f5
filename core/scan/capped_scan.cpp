/*
 * Picks the operation's row at run time and hands it on as a template argument, so the header's
 * scan and count loops run with a fixed formula.
 */
#include "core/scan/capped_scan.h"

namespace brelune::detail {

void ScanPairs(Operation operation, const ToleranceWindow& window, const SideValues& a,
               const SideValues& b, bool distinct, ResultStore& store, SearchWorkspace& workspace) {
  // A fault is thrown only after the earlier matches are stored, so they remain in `store`.
  WithRow(operation, [&]<const OperationRow & kRow>() {
    ScanPairsWith<kRow>(window, a, b, distinct, store, workspace);
  });
}

}  // namespace brelune::detail

namespace brelune::detail {

std::int64_t CountPairs(Operation operation, const ToleranceWindow& window, const SideValues& a,
                        const SideValues& b, bool distinct, SearchWorkspace& workspace) {
  // The count never reads a side's `fault`: values cut short by one would be counted as complete.
  return WithRow(operation, [&]<const OperationRow & kRow>() {
    return CountPairsWith<kRow>(window, a, b, distinct, workspace);
  });
}

}  // namespace brelune::detail
