#pragma once

#include <cstdint>
#include <string>

#include "core/catalog/series.h"
#include "core/circuits/operation.h"
#include "core/scan/match.h"
#include "core/scan/search_workspace.h"

namespace brelune {

// The closed interval the combination must fall in: V -/+ (T x V) x 0.01.
struct ToleranceWindow {
  long double low = 0;
  long double high = 0;
};
// Raises the overflow error when T x V leaves the extended range. The windows' box gives a
// whole number, which extended holds exactly; the command line may give a decimal one.
ToleranceWindow MakeToleranceWindow(long double wanted, long double tolerance);

// One side of a search: prefixes unit_low..unit_high (indexes into UnitFactor, see
// PrefixIndex; -1, or any index outside 0..6, makes the side's unit loop empty) times candidates
// candidate_low..candidate_high of the list (an index outside the list reads as an empty
// text, which fails to convert). A reversed range is an empty loop.
struct SideRange {
  int unit_low = -1;
  int unit_high = -1;
  int candidate_low = -1;
  int candidate_high = -1;
  const CandidateList* candidates = nullptr;
};

struct SearchRequest {
  std::string wanted;          // the typed text, UTF-8
  long double tolerance = 10;  // in percent
  Operation operation = Operation::Product;
  SideRange a;
  SideRange b;
  char separator = '.';
  // Leave out a pair whose two values equal those of a pair met earlier in loop order, in
  // either order when the operation is symmetric (2.2k + 4.7k and 4.7k + 2.2k count once);
  // the store then fills with distinct pairs only.
  bool distinct = false;
};

enum class SearchOutcome { Rejected, NoMatch, Found };

// Empties the store, then stores the first 1000 pairs (in the order A's prefix, A's
// candidate, B's prefix, B's candidate) whose combination lies in the tolerance window.
// Raises Error for the wanted value's conversion faults, for a candidate text that does not
// convert once the loops reach it, and for floating-point faults; the store then keeps
// exactly what the plain loop would have stored before the fault.
SearchOutcome SearchPairs(const SearchRequest& request, ResultStore& store);
// The same, working in `workspace`: once it has served a search of the same size, the
// search makes no heap allocation (unless it raises an error).
SearchOutcome SearchPairs(const SearchRequest& request, ResultStore& store,
                          SearchWorkspace& workspace);

// The same search for a wanted value already read (in base units; request.wanted is not
// looked at), for a caller that must act between reading the wanted value and reading the
// tolerance. Empties the store; the outcome is NoMatch or Found; errors as above.
SearchOutcome SearchPairs(long double wanted, const SearchRequest& request, ResultStore& store);
SearchOutcome SearchPairs(long double wanted, const SearchRequest& request, ResultStore& store,
                          SearchWorkspace& workspace);

// How many pairs the plain loop over every pair finds in the tolerance window (without
// the 1000 cap; with `distinct`, without repeats), for a request whose search ran to its
// end without a fault (SearchPairs raised nothing). With `sides_collected`, the workspace's
// sides are the ones SearchPairs just collected for this very request: they are not read
// again.
std::int64_t CountMatches(const SearchRequest& request, SearchWorkspace& workspace,
                          bool sides_collected = false);

}  // namespace brelune
