#pragma once

// The one walk of the exact answers: over values that grow with their index, from where they
// cross the wanted value, outward both ways until nothing further can enter, found by the
// galloping search. Pairs and networks walk alike: a pair is a shape of two parts, its row
// of A an outer value, B's values the inner ones, each list taken in the order in which the
// combination grows.
//
// `ranking` tells the wanted value (its estimate: `wanted()`) and whether a value, and every
// one further out on its side, lies surely beyond what may still enter (`Beyond(value)`).

#include <cstddef>

#include "core/numbers/gallop.h"

namespace brelune {

// Visits the outer values of [begin, end), whose combinations grow with them, from where
// their largest combination first reaches the wanted value: upward, then downward while the
// largest can still enter. The combinations nearest the wanted value thus come first and
// the cut soon lies near it, which keeps every later walk short even when the wanted value
// lies beyond them all. `visit(o)` returns false to end its direction.
template <class Ranking, class Largest, class Visit>
void Outward(const Ranking& ranking, std::size_t begin, std::size_t end, Largest largest,
             Visit visit) {
  const auto wanted = ranking.wanted();
  const std::size_t first =
      PartitionPoint(begin, end, [&](std::size_t o) { return largest(o) < wanted; });
  for (std::size_t o = first; o < end; ++o) {
    if (!visit(o)) break;
  }
  for (std::size_t o = first; o-- > begin;) {
    const auto most = largest(o);
    if (most < wanted && ranking.Beyond(most)) break;  // and every smaller one
    if (!visit(o)) break;
  }
}

// The inner values of [begin, end) (value_at grows with the index) from where they cross the
// wanted value, outward both ways while they may enter: each is offered by consider(i, value,
// upward), which returns false when nothing further that way can enter. `hint` is where the
// last walk crossed, and becomes where this one does. True when every inner value from
// `begin` on lies out of reach above the wanted value: every larger outer value is then out
// of reach too.
// Inlined into each caller: a network's walk runs it hundreds of thousands of times, most
// of them a step or two.
template <class Ranking, class ValueAt, class Consider>
[[gnu::always_inline]] inline bool WalkFrom(const Ranking& ranking, std::size_t begin, std::size_t end, std::size_t& hint,
              ValueAt value_at, Consider consider) {
  if (begin >= end) return false;
  const auto wanted = ranking.wanted();
  const std::size_t low =
      GallopFrom(begin, end, hint, [&](std::size_t i) { return value_at(i) < wanted; });
  hint = low;
  for (std::size_t i = low; i < end; ++i) {
    const auto value = value_at(i);
    if (ranking.Beyond(value)) {
      if (i == begin) return true;
      break;
    }
    if (!consider(i, value, true)) {
      if (i == begin && value > wanted) return true;
      break;
    }
  }
  for (std::size_t i = low; i-- > begin;) {
    const auto value = value_at(i);
    if (ranking.Beyond(value)) break;
    if (!consider(i, value, false)) break;
  }
  return false;
}

}  // namespace brelune
