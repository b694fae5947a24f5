#pragma once

// The pair search written as plainly as it reads: every candidate text converted again for
// every pair, every combination computed and checked in loop order. Slow, and meant to be:
// it is the yardstick the shipped search is compared against.

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "core/catalog/wanted_value.h"
#include "core/circuits/operation.h"
#include "core/numbers/checked_float.h"
#include "core/scan/search.h"
#include "core/text/number_text.h"
#include "core/text/prefix.h"

namespace brelune::testing_support {

inline bool UnitLoopRuns(const SideRange& side) {
  return side.unit_low >= 0 && side.unit_low < kPrefixCount && side.unit_high >= 0 &&
         side.unit_high < kPrefixCount;
}

inline std::string_view CandidateText(const SideRange& side, std::int64_t index) {
  if (side.candidates == nullptr || index < 0 ||
      index >= static_cast<std::int64_t>(side.candidates->size())) {
    return {};
  }
  return (*side.candidates)[static_cast<std::size_t>(index)];
}

inline long double PlainCombine(Operation operation, long double a, long double b) {
  if (operation == Operation::Product) return CheckedMul(a, b);
  if (operation == Operation::ProductOverSum) return CheckedDiv(CheckedMul(a, b), CheckedAdd(a, b));
  if (operation == Operation::Ratio) return CheckedDiv(b, CheckedAdd(a, b));
  if (operation == Operation::Gain) return CheckedAdd(1, CheckedDiv(a, b));
  return CheckedAdd(a, b);
}

// Whether a pair and its reverse give the same value: the product, the parallel and the sum
// do; a divider's ratio and a gain do not.
inline bool EitherOrder(Operation operation) {
  return operation != Operation::Ratio && operation != Operation::Gain;
}

// Every pair the plain loop meets whose combination combine(a, b) (checked arithmetic) lies
// in the tolerance window around `wanted`, handed in loop order to visit(a, b, combination);
// with the request's distinct, only the first pair of each two values, in either order when
// `either_order`, else in the same order. Faults are raised where the loop meets them.
template <class Combine, class Visit>
void PlainWalkWith(const SearchRequest& request, long double wanted, Combine&& combine,
                   bool either_order, Visit&& visit) {
  const long double t = static_cast<long double>(request.tolerance);
  const long double spread = CheckedMul(CheckedMul(t, wanted), 0.01L);
  const long double low = CheckedSub(wanted, spread);
  const long double high = CheckedAdd(wanted, spread);

  const SideRange& sa = request.a;
  const SideRange& sb = request.b;
  std::set<std::pair<long double, long double>> met;  // with distinct: the value pairs seen
  if (!UnitLoopRuns(sa)) return;
  for (int i = sa.unit_low; i <= sa.unit_high; ++i) {
    for (std::int64_t j = sa.candidate_low; j <= sa.candidate_high; ++j) {
      const long double a =
          CheckedMul(ReadNumber(CandidateText(sa, j), request.separator), UnitFactor[i]);
      if (!UnitLoopRuns(sb)) continue;
      for (int k = sb.unit_low; k <= sb.unit_high; ++k) {
        for (std::int64_t l = sb.candidate_low; l <= sb.candidate_high; ++l) {
          const long double b =
              CheckedMul(ReadNumber(CandidateText(sb, l), request.separator), UnitFactor[k]);
          const long double r = combine(a, b);
          if (!(low <= r && r <= high)) continue;
          std::pair<long double, long double> key(a, b);
          if (either_order) key = std::minmax(a, b);
          if (request.distinct && !met.insert(key).second) continue;
          visit(a, b, r);
        }
      }
    }
  }
}

// The walk for the request's operation; distinct pairs count a pair and its reverse once
// where they give the same value.
template <class Visit>
void PlainWalk(const SearchRequest& request, long double wanted, Visit&& visit) {
  PlainWalkWith(
      request, wanted,
      [&request](long double a, long double b) { return PlainCombine(request.operation, a, b); },
      EitherOrder(request.operation), visit);
}

inline SearchOutcome PlainSearchPairs(const SearchRequest& request, ResultStore& store) {
  store.ResultCount = 0;
  const WantedValue wanted = ParseWantedValue(request.wanted, request.separator);
  if (wanted.rejected) return SearchOutcome::Rejected;
  PlainWalk(request, wanted.value, [&store](long double a, long double b, long double r) {
    if (store.ResultCount >= kResultCapacity) return;
    store.entries[static_cast<std::size_t>(store.ResultCount)] = Match{{a, b}, r};
    ++store.ResultCount;
  });
  return store.ResultCount > 0 ? SearchOutcome::Found : SearchOutcome::NoMatch;
}

}  // namespace brelune::testing_support
