#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/numbers/gallop.h"
#include "core/scan/search_workspace.h"

// A side's values rounded to double and sorted: what the scans seek their bounds in.
// Rounding to double is monotonic, so comparing keys with bounds rounded the right way
// decides the comparisons of the values themselves.
namespace brelune::detail {

// B's keys in ascending order (the order among equal keys does not matter), each with its
// position in B's loop order.
void SortKeys(const SideValues& side, std::vector<SortedKey>& keys);

// A side's positions ordered by value, equal values (0 and -0 alike) by position; `keyed`
// is scratch space.
void OrderByValue(const SideValues& side, std::vector<SortedKey>& keyed,
                  std::vector<std::uint32_t>& order);

// The neighbouring doubles, by their bit patterns (no call into libm on the hot path).
inline double NextDown(double d) {
  if (d == 0) return -std::numeric_limits<double>::denorm_min();
  const auto bits = std::bit_cast<std::uint64_t>(d);
  return std::bit_cast<double>(d > 0 ? bits - 1 : bits + 1);
}
inline double NextUp(double d) { return -NextDown(-d); }

// The largest T (double or float) not above x, and the smallest not below: bounds rounded
// outward, so that a decision taken on them stays safe. A finite x beyond T's range takes
// T's largest or smallest finite value.
template <class T>
T RoundedDown(long double x) {
  if (x > std::numeric_limits<T>::max() && !std::isinf(x)) return std::numeric_limits<T>::max();
  const T t = static_cast<T>(x);
  if (!(static_cast<long double>(t) > x)) return t;
  if constexpr (std::is_same_v<T, double>) return NextDown(t);
  return std::nextafter(t, -std::numeric_limits<T>::infinity());
}
template <class T>
T RoundedUp(long double x) {
  if (x < std::numeric_limits<T>::lowest() && !std::isinf(x)) {
    return std::numeric_limits<T>::lowest();
  }
  const T t = static_cast<T>(x);
  if (!(static_cast<long double>(t) < x)) return t;
  if constexpr (std::is_same_v<T, double>) return NextUp(t);
  return std::nextafter(t, std::numeric_limits<T>::infinity());
}

// A bound's key, rounded to nearest when that gives a normal double (off by at most 2^-53
// of itself, which the scans' margin covers), else the safe way.
inline double KeyAtMost(long double x) {
  const double d = static_cast<double>(x);
  return std::isnormal(d) ? d : RoundedDown<double>(x);
}
inline double KeyAtLeast(long double x) {
  const double d = static_cast<double>(x);
  return std::isnormal(d) ? d : RoundedUp<double>(x);
}

// The first position whose key is not below x (kAbove: not at or below x), sought outward
// from `hint`, the bound of the row before. Where A's rows ascend (a series within a prefix)
// the bounds of neighbouring rows are neighbours, and this takes a comparison or two; where
// the order breaks, the gallop and the bisection after it cost about what a bisection from
// scratch does. The position found is the same either way, so the scans' exactness does
// not depend on the hint.
template <bool kAbove>
std::size_t Seek(const std::vector<SortedKey>& keys, std::size_t hint, double x) {
  const SortedKey* k = keys.data();
  return GallopFrom(0, keys.size(), hint,
                    [k, x](std::size_t p) { return kAbove ? k[p].key <= x : k[p].key < x; });
}

}  // namespace brelune::detail
