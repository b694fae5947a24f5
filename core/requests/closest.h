#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/numbers/exact_decimal.h"
#include "core/requests/defaults.h"
#include "core/requests/exact_match.h"
#include "core/scan/match.h"
#include "core/scan/nearer_to.h"
#include "core/scan/search.h"

// The pairs nearest the wanted value, over the whole ranges rather than the first 1000 found.
namespace brelune {

inline constexpr std::size_t kMaxClosest = kMaxAnswerCount;

struct ClosestResult {
  SearchOutcome outcome = SearchOutcome::NoMatch;
  long double wanted = 0;      // the wanted value V, in base units, when not rejected
  std::vector<Match> matches;  // nearest first
};

// Among every pair the plain loop meets (no cap), the `count` pairs (1..kMaxClosest) whose
// combination lies in the tolerance window nearest the wanted value, nearest first; equal
// distances keep loop order. With the request's `distinct`, a pair that repeats the two
// values of a pair met earlier in loop order (in either order for a symmetric operation)
// is left out. Faults are raised as the plain loop over every pair would raise them (the
// first one in loop order), whatever was found before it. Outcome Rejected for a rejected
// suffix, NoMatch when nothing lies in the window.
ClosestResult SearchClosest(const SearchRequest& request, std::size_t count);
// The same, working in `workspace` (only the returned matches are allocated once it has
// served a search of the same size).
ClosestResult SearchClosest(const SearchRequest& request, std::size_t count,
                            SearchWorkspace& workspace);

}  // namespace brelune
