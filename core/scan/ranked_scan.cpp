/*
 * Turns the operation chosen at run time into a template argument, so that the ranking loops are
 * compiled for its row.
 */
#include "core/scan/ranked_scan.h"

namespace brelune::detail {

void RankPairs(Operation operation, const ToleranceWindow& window, long double wanted,
               const SideValues& a, const SideValues& b, std::size_t count, bool distinct,
               SearchWorkspace& workspace) {
  WithRow(operation, [&]<const OperationRow & kRow>() {
    RankPairsWith<kRow>(window, wanted, a, b, count, distinct, workspace);
  });
}

}  // namespace brelune::detail
