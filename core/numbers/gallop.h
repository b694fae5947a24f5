#pragma once

// Bisection and galloping over index ranges whose predicate holds on a prefix: how the
// searches find where the values they walk cross a bound.

#include <algorithm>
#include <cstddef>

namespace brelune {

// The first index of [begin, end) where `before` fails (end when it never does).
template <class Before>
std::size_t PartitionPoint(std::size_t begin, std::size_t end, Before&& before) {
  while (begin < end) {
    const std::size_t middle = begin + (end - begin) / 2;
    if (before(middle)) {
      begin = middle + 1;
    } else {
      end = middle;
    }
  }
  return begin;
}

// The same index, sought outward from `hint` by steps that double and then by bisection.
// Where the answer lies near the hint (in a sweep, where the row before found its own) this
// takes a comparison or two; where it lies far, about what a bisection from scratch takes.
// The index found does not depend on the hint.
template <class Before>
std::size_t GallopFrom(std::size_t begin, std::size_t end, std::size_t hint, Before&& before) {
  std::size_t low = begin;  // every index before `low` holds
  std::size_t high = end;   // `high` is the end or an index that fails
  hint = std::clamp(hint, begin, end);
  if (hint < end && before(hint)) {
    low = hint + 1;
    for (std::size_t step = 1;; step *= 2) {
      const std::size_t probe = hint + step;
      if (probe >= end) break;
      if (!before(probe)) {
        high = probe;
        break;
      }
      low = probe + 1;
    }
  } else {
    high = hint;
    for (std::size_t step = 1; step <= hint - begin; step *= 2) {
      const std::size_t probe = hint - step;
      if (before(probe)) {
        low = probe + 1;
        break;
      }
      high = probe;
    }
  }
  return PartitionPoint(low, high, before);
}

}  // namespace brelune
