#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// One match of a search, wherever results travel: the store, the ranked rows, the windows
// and the command line all carry this record.
namespace brelune {

// The parts that combine and their combination. A pair has two parts, A and B; networks
// of more parts will make the list longer, so code that only walks the parts reads
// Parts() rather than naming A and B.
struct Match {
  std::array<long double, 2> parts{};  // A, then B
  long double value = 0;               // their combination

  long double a() const { return parts[0]; }
  long double b() const { return parts[1]; }
  std::span<const long double> Parts() const { return parts; }
};

inline constexpr int kResultCapacity = 1000;

// The matches of the last search in loop order (until re-ordered); entries at and beyond
// ResultCount are stale and never read.
struct ResultStore {
  std::array<Match, kResultCapacity> entries{};
  std::int32_t ResultCount = 0;

  // The entries in use.
  std::span<Match> Rows() { return {entries.data(), Used()}; }
  std::span<const Match> Rows() const { return {entries.data(), Used()}; }

 private:
  std::size_t Used() const {
    return static_cast<std::size_t>(std::clamp(ResultCount, std::int32_t{0}, kResultCapacity));
  }
};

}  // namespace brelune
