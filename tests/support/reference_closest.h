#pragma once

// The ranked search written as plainly as it reads: the plain loop over every pair without
// the cap, every match kept, then a stable sort by exact distance. The yardstick for
// SearchClosest.

#include <algorithm>
#include <utility>
#include <vector>

#include "core/requests/closest.h"
#include "tests/support/reference_search.h"

namespace brelune::testing_support {

inline ClosestResult PlainSearchClosest(const SearchRequest& request, std::size_t count) {
  ClosestResult result;
  const WantedValue wanted = ParseWantedValue(request.wanted, request.separator);
  if (wanted.rejected) {
    result.outcome = SearchOutcome::Rejected;
    return result;
  }
  result.wanted = wanted.value;
  std::vector<Match> matches;
  PlainWalk(request, wanted.value, [&matches](long double a, long double b, long double r) {
    matches.push_back({{a, b}, r});
  });
  if (matches.empty()) return result;
  result.outcome = SearchOutcome::Found;
  std::stable_sort(matches.begin(), matches.end(), [&](const Match& x, const Match& y) {
    return NearerTo(wanted.value, x.value, y.value);
  });
  if (matches.size() > count) matches.resize(count);
  result.matches = std::move(matches);
  return result;
}

}  // namespace brelune::testing_support
