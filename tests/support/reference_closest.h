#pragma once

// The ranked search written as plainly as it reads: the plain loop over every pair without
// the cap, every match kept, then a stable sort by exact distance. The yardstick for
// SearchClosest.

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "core/closest.h"
#include "tests/support/reference_search.h"

namespace brelune::testing_support {

inline ClosestResult PlainSearchClosest(const SearchRequest& request, std::size_t count,
                                        bool distinct) {
  ClosestResult result;
  const WantedValue wanted = ParseWantedValue(request.wanted, request.separator);
  if (wanted.rejected) {
    result.outcome = SearchOutcome::Rejected;
    return result;
  }
  result.wanted = wanted.value;
  const long double t = static_cast<long double>(request.tolerance);
  const long double spread = CheckedMul(CheckedMul(t, wanted.value), 0.01L);
  const long double low = CheckedSub(wanted.value, spread);
  const long double high = CheckedAdd(wanted.value, spread);

  std::vector<RankedPair> matches;
  std::set<std::pair<long double, long double>> met;
  const SideRange& sa = request.a;
  const SideRange& sb = request.b;
  if (UnitLoopRuns(sa)) {
    for (int i = sa.unit_low; i <= sa.unit_high; ++i) {
      for (std::int64_t j = sa.candidate_low; j <= sa.candidate_high; ++j) {
        const long double a =
            CheckedMul(ReadNumber(CandidateText(sa, j), request.separator), UnitFactor[i]);
        if (!UnitLoopRuns(sb)) continue;
        for (int k = sb.unit_low; k <= sb.unit_high; ++k) {
          for (std::int64_t l = sb.candidate_low; l <= sb.candidate_high; ++l) {
            const long double b = CheckedMul(ReadNumber(CandidateText(sb, l), request.separator),
                                             UnitFactor[k]);
            const long double r = PlainCombine(request.operation, a, b);
            if (!(low <= r && r <= high)) continue;
            if (distinct && !met.insert(std::minmax(a, b)).second) continue;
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

}  // namespace brelune::testing_support
