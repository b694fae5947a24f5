#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The working memory of the pair searches, owned by whoever runs them and reused from one
// search to the next: after the first search of a given size, a search allocates nothing
// (unless it raises an error).
namespace brelune {

namespace detail {

// One side's values in loop order (prefix, then candidate) up to the first value the
// plain loop could not produce, and that fault's message.
struct SideValues {
  std::vector<long double> values;
  std::optional<std::string> fault;
  // Every value is 0 or lies in [1e-2000, 1e2000]; only then may the scan bound its search.
  bool tame = false;
  // The smallest and largest value, set for tame sides with values.
  long double lowest = 0;
  long double highest = 0;
  // When the values are whole prefix blocks (every candidate under one prefix, then under
  // the next), the candidates in a block; else 0.
  std::size_t block = 0;
  // On a tame side, the position of the first zero value (either sign), or values.size().
  std::size_t first_zero = 0;
};

// A candidate text's value once converted; a text that fails is converted again for its
// message, which only happens once per search since the search then stops.
struct ConvertedText {
  enum State : unsigned char { kEmpty, kValue, kFault };
  long double value = 0;
  State state = kEmpty;
};

// Side B's values rounded to double, ascending, each with its position in B's loop order:
// the bounds are sought on the keys, the matches read through the positions.
struct SortedKey {
  double key;
  std::uint32_t index;
};

// A candidate of the ranked search: its place in loop order and its combination.
struct RankedSlot {
  long double value;
  std::uint32_t row;
  std::uint32_t col;
};

}  // namespace detail

struct SearchWorkspace {
  std::vector<detail::ConvertedText> converted_a;  // per candidate text of side A's list
  std::vector<detail::ConvertedText> converted_b;  // of side B's list when it is another one
  std::vector<long double> numbers;                // a side's converted candidates
  detail::SideValues side_a;
  detail::SideValues side_b;
  std::vector<detail::SortedKey> sorted_b;
  std::vector<std::uint32_t> hits;  // one row's matches, put back in B's loop order
  // For distinct pairs: per position, the first position on the same side holding the same
  // value, and the first position on the other side holding it (or Repeats::kAbsent).
  std::vector<std::uint32_t> first_a;
  std::vector<std::uint32_t> first_b;
  std::vector<std::uint32_t> a_in_b;
  std::vector<std::uint32_t> b_in_a;
  std::vector<detail::SortedKey> by_key;  // scratch for the two orders below
  std::vector<std::uint32_t> by_value_a;  // positions ordered by value, for the tables
  std::vector<std::uint32_t> by_value_b;
  std::vector<detail::RankedSlot> ranked;  // the ranked search's bounded heap
};

}  // namespace brelune
