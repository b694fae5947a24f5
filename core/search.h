#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/search_workspace.h"
#include "core/series.h"

namespace brelune {

inline constexpr int kResultCapacity = 1000;

// The item index of the operation selector: 0 product, 1 product over sum, any other sum.
using Operation = int;
inline constexpr Operation kProduct = 0;
inline constexpr Operation kProductOverSum = 1;
inline constexpr Operation kSum = 2;

// The closed interval the combination must fall in: V -/+ (T x V) x 0.01.
struct ToleranceWindow {
  long double low = 0;
  long double high = 0;
};
// Raises the overflow error when T x V leaves the extended range.
ToleranceWindow MakeToleranceWindow(long double wanted, std::int32_t tolerance);

// The combination of A and B for an operation, in checked extended arithmetic
// (0/0 of the product over sum raises the invalid-operation error).
long double Combine(Operation operation, long double a, long double b);

// Matches in loop order; slots at and beyond ResultCount are stale and never read.
struct ResultStore {
  std::array<long double, kResultCapacity> ResultValA{};
  std::array<long double, kResultCapacity> ResultValB{};
  std::array<long double, kResultCapacity> ResultValue{};
  std::int32_t ResultCount = 0;
};

// One side of a search: prefixes unit_low..unit_high (indexes into UnitFactor; -1, or any
// index outside 0..6, makes the side's unit loop empty) times candidates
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
  std::string wanted;  // the typed text, UTF-8
  std::int32_t tolerance = 10;
  // When set, asked for the tolerance instead, and only once the wanted value has been
  // accepted: the window's tolerance box rewrites a text that is not an integer when read,
  // so a refused wanted value must leave it untouched.
  std::function<std::int32_t()> read_tolerance;
  Operation operation = kProduct;
  SideRange a;
  SideRange b;
  char separator = '.';
  // Leave out a pair whose two values, in either order, equal those of a pair met earlier
  // in loop order (2.2k + 4.7k and 4.7k + 2.2k count once); the store then fills with
  // distinct pairs only.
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

}  // namespace brelune
