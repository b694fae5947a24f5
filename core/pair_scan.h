#pragma once

#include "core/checked_float.h"
#include "core/search.h"
#include "core/search_workspace.h"

// The inner part of the pair search, once every candidate text has been converted.
namespace brelune::detail {

// The combination exactly as the search computes it: the same extended operations in the
// same order, faults raised as errors.
inline long double CombineChecked(Operation operation, long double a, long double b) {
  if (operation == kProduct) return CheckedMul(a, b);
  if (operation == kProductOverSum) return CheckedDiv(CheckedMul(a, b), CheckedAdd(a, b));
  return CheckedAdd(a, b);
}

// Converts both sides of the request into the workspace's side_a and side_b, each up to
// its first fault. Side B is left empty when side A has no value, and when both sides are
// the same range of the same list (SideB then gives side_a).
void CollectSides(const SearchRequest& request, SearchWorkspace& workspace);
const SideValues& SideB(const SearchRequest& request, const SearchWorkspace& workspace);

// Whether a value scaled by any unit factor stays tame.
bool TameBeforeScaling(long double number);

// Stores the matches among the pairs the plain loop would combine (every A value against
// every B value, in loop order) until the first fault, keeping the first kResultCapacity,
// then raises that fault: A's fault once all earlier A values are done, B's fault while the
// first A value is combined, or a fault of the combination itself. The store ends up exactly
// as the plain loop leaves it. `a` and `b` may be the workspace's own sides; the scan uses
// the workspace's other buffers.
void ScanPairs(Operation operation, const ToleranceWindow& window, const SideValues& a,
               const SideValues& b, ResultStore& store, SearchWorkspace& workspace);

}  // namespace brelune::detail
