/*
 * Builds the look-up tables behind Repeat by passing over each side's positions in value order,
 * where equal values stand together. The object only points into the workspace, so the tables must
 * stay in place and unchanged while it is used.
 */
#include "core/scan/repeats.h"

#include <vector>

#include "core/scan/sorted_keys.h"

namespace brelune::detail {
namespace {

// Per position, the first position holding the same value.
void FirstOfValue(const std::vector<long double>& values, const std::vector<std::uint32_t>& order,
                  std::vector<std::uint32_t>& first) {
  first.resize(values.size());
  for (std::size_t q = 0; q < order.size(); ++q) {
    // Equal values must come in ascending position, so that a run starts at its first holder:
    // values 5, 3, 5 in order 1, 0, 2 give first = 0, 1, 0.
    const bool starts = q == 0 || values[order[q - 1]] < values[order[q]];
    first[order[q]] = starts ? order[q] : first[order[q - 1]];
  }
}

// Per position, the first position of `other` holding the same value, or Repeats::kAbsent.
void FirstInOther(const std::vector<long double>& values, const std::vector<std::uint32_t>& order,
                  const std::vector<long double>& other,
                  const std::vector<std::uint32_t>& other_order, std::vector<std::uint32_t>& out) {
  out.resize(values.size());
  // Both orders ascend, so q only moves forward; it stays on a match, which the next equal value
  // needs too.
  std::size_t q = 0;
  for (const std::uint32_t p : order) {
    while (q < other_order.size() && other[other_order[q]] < values[p]) ++q;
    const bool held = q < other_order.size() && !(values[p] < other[other_order[q]]);
    out[p] = held ? other_order[q] : Repeats::kAbsent;
  }
}

}  // namespace

Repeats::Repeats(const SideValues& a, const SideValues& b, bool symmetric,
                 SearchWorkspace& workspace)
    : enabled_(true), symmetric_(symmetric) {
  OrderByValue(a, workspace.by_key, workspace.by_value_a);
  FirstOfValue(a.values, workspace.by_value_a, workspace.first_a);
  first_a_ = workspace.first_a.data();
  // With one shared side, a value's first place is the same in all four tables.
  if (&a == &b) {
    first_b_ = a_in_b_ = b_in_a_ = first_a_;
    return;
  }
  OrderByValue(b, workspace.by_key, workspace.by_value_b);
  FirstOfValue(b.values, workspace.by_value_b, workspace.first_b);
  first_b_ = workspace.first_b.data();
  // Repeat reads the cross tables only when symmetric.
  if (!symmetric) return;
  FirstInOther(a.values, workspace.by_value_a, b.values, workspace.by_value_b, workspace.a_in_b);
  FirstInOther(b.values, workspace.by_value_b, a.values, workspace.by_value_a, workspace.b_in_a);
  a_in_b_ = workspace.a_in_b.data();
  b_in_a_ = workspace.b_in_a.data();
}

}  // namespace brelune::detail
