#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/search.h"

// The inner part of the pair search, once every candidate text has been converted.
namespace brelune::detail {

// One side's values in loop order (prefix, then candidate) up to the first value the
// plain loop could not produce, and that fault's message.
struct SideValues {
  std::vector<long double> values;
  std::optional<std::string> fault;
  // Every value is 0 or lies in [1e-2000, 1e2000]; only then may the scan bound its search.
  bool tame = false;
  // The smallest and largest value, set for tame sides with values.
  long double lowest = 0;
  long double highest = 0;
};

// Whether a value scaled by any unit factor stays tame.
bool TameBeforeScaling(long double number);

// Stores the matches among the pairs the plain loop would combine (every A value against
// every B value, in loop order) until the first fault, keeping the first kResultCapacity,
// then raises that fault: A's fault once all earlier A values are done, B's fault while the
// first A value is combined, or a fault of the combination itself. The store ends up exactly
// as the plain loop leaves it.
void ScanPairs(Operation operation, const ToleranceWindow& window, const SideValues& a,
               const SideValues& b, ResultStore& store);

}  // namespace brelune::detail
