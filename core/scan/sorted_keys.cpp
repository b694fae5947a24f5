#include "core/scan/sorted_keys.h"

#include <algorithm>

namespace brelune::detail {

// Scaling by a prefix's factor is monotonic too: a block of values in the order of the
// first block's exact values has ascending keys as well, and the blocks of a series a
// thousand apart follow each other. So the first block is sorted, the others follow its
// order, and only when the result is not ascending after all is the whole sorted afresh.
void SortKeys(const SideValues& side, std::vector<SortedKey>& keys) {
  const std::vector<long double>& b = side.values;
  const auto by_key = [](const SortedKey& x, const SortedKey& y) { return x.key < y.key; };
  keys.clear();
  keys.reserve(b.size());
  const std::size_t block = side.block;
  if (block == 0 || b.size() % block != 0) {
    for (std::size_t k = 0; k < b.size(); ++k) {
      keys.push_back({static_cast<double>(b[k]), static_cast<std::uint32_t>(k)});
    }
    std::sort(keys.begin(), keys.end(), by_key);
    return;
  }
  for (std::size_t k = 0; k < block; ++k) {
    keys.push_back({static_cast<double>(b[k]), static_cast<std::uint32_t>(k)});
  }
  std::sort(keys.begin(), keys.end(), by_key);
  const auto by_value = [&b](const SortedKey& x, const SortedKey& y) {
    return b[x.index] < b[y.index];
  };
  for (std::size_t run = 0; run < block;) {
    std::size_t end = run + 1;
    while (end < block && keys[end].key == keys[run].key) ++end;
    if (end - run > 1) std::sort(keys.begin() + run, keys.begin() + end, by_value);
    run = end;
  }
  bool ascending = true;
  for (std::size_t start = block; start < b.size(); start += block) {
    for (std::size_t q = 0; q < block; ++q) {
      const std::size_t k = start + keys[q].index;
      const double key = static_cast<double>(b[k]);
      ascending = ascending && keys.back().key <= key;
      keys.push_back({key, static_cast<std::uint32_t>(k)});
    }
  }
  if (!ascending) std::sort(keys.begin(), keys.end(), by_key);
}

// The first prefix block (or all values when they are not in blocks) is sorted on the keys,
// then exactly within the short runs of equal keys; the other blocks follow its order, as
// for B's keys.
void OrderByValue(const SideValues& side, std::vector<SortedKey>& keyed,
                  std::vector<std::uint32_t>& order) {
  const std::vector<long double>& values = side.values;
  const auto before = [&values](std::uint32_t x, std::uint32_t y) {
    return values[x] < values[y] || (!(values[y] < values[x]) && x < y);
  };
  const std::size_t n = values.size();
  const std::size_t block = side.block > 0 && n % side.block == 0 ? side.block : n;
  keyed.clear();
  for (std::size_t k = 0; k < block; ++k) {
    keyed.push_back({static_cast<double>(values[k]), static_cast<std::uint32_t>(k)});
  }
  std::sort(keyed.begin(), keyed.end(), [](const SortedKey& x, const SortedKey& y) {
    return x.key < y.key || (x.key == y.key && x.index < y.index);
  });
  order.resize(n);
  for (std::size_t run = 0; run < block;) {
    std::size_t end = run + 1;
    while (end < block && keyed[end].key == keyed[run].key) ++end;
    if (end - run > 1) {
      std::sort(
          keyed.begin() + run, keyed.begin() + end,
          [&before](const SortedKey& x, const SortedKey& y) { return before(x.index, y.index); });
    }
    for (; run < end; ++run) order[run] = keyed[run].index;
  }
  bool ordered = true;
  for (std::size_t start = block; start < n; start += block) {
    for (std::size_t q = 0; q < block; ++q) {
      order[start + q] = static_cast<std::uint32_t>(start) + order[q];
      ordered = ordered && before(order[start + q - 1], order[start + q]);
    }
  }
  if (!ordered) std::sort(order.begin(), order.end(), before);
}

}  // namespace brelune::detail
