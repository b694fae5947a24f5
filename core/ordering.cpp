/*
 * Reorders the result store by one of its columns and turns captions and entries into display
 * text. The sorts share one routine, which first ranks the indices by the chosen column and then
 * moves whole entries in place, so the three parallel arrays stay in step.
 */
#include "core/ordering.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

#include "core/prefix.h"

namespace brelune {
namespace {

// Equal keys keep their order: a stable sort by descending key.
void SortDescendingBy(ResultStore& store, const std::array<long double, kResultCapacity>& key) {
  const std::size_t count =
      static_cast<std::size_t>(std::clamp(store.ResultCount, 0, kResultCapacity));
  if (count < 2) return;
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The ranking must be finished before any entry moves, since `key` is one of the store's own
  // columns and is overwritten below.
  std::stable_sort(order.begin(), order.end(),
                   [&key](std::size_t x, std::size_t y) { return key[y] < key[x]; });
  // Entry n takes entry order[n]'s place, moved along the cycles of the permutation rather
  // than through a copy of the store: a place done points to itself.
  for (std::size_t start = 0; start < count; ++start) {
    if (order[start] == start) continue;
    // The first entry of the cycle is overwritten at once, so it is kept aside for the cycle's
    // last place.
    const long double a = store.ResultValA[start];
    const long double b = store.ResultValB[start];
    const long double value = store.ResultValue[start];
    std::size_t n = start;
    // Keys 1, 3, 2 give order 1, 2, 0: place 0 takes the 3, place 1 takes the 2, and the loop ends
    // at place 2, which receives the saved 1.
    while (order[n] != start) {
      const std::size_t from = order[n];
      store.ResultValA[n] = store.ResultValA[from];
      store.ResultValB[n] = store.ResultValB[from];
      store.ResultValue[n] = store.ResultValue[from];
      order[n] = n;
      n = from;
    }
    store.ResultValA[n] = a;
    store.ResultValB[n] = b;
    store.ResultValue[n] = value;
    order[n] = n;
  }
}

}  // namespace

void SortByResultat(ResultStore& store) { SortDescendingBy(store, store.ResultValue); }
void SortByValA(ResultStore& store) { SortDescendingBy(store, store.ResultValA); }
void SortByValB(ResultStore& store) { SortDescendingBy(store, store.ResultValB); }

void SortBy(ResultStore& store, ResultColumn column) {
  switch (column) {
    case ResultColumn::Resultat: SortByResultat(store); break;
    case ResultColumn::ValA: SortByValA(store); break;
    case ResultColumn::ValB: SortByValB(store); break;
  }
}

std::array<std::string, kResultColumnCount> HeaderCaptions(ResultColumn sort_column) {
  std::array<std::string, kResultColumnCount> captions = {"Resultat", "Val A", "Val B"};
  // The enumerator's value is the index, so captions, enumerators and the columns of ResultRow
  // must keep the same order.
  auto& caption = captions[static_cast<std::size_t>(sort_column)];
  caption = "-" + caption + "-";
  return captions;
}

std::array<std::string, kResultColumnCount> ResultRow(const ResultStore& store, int n, char separator) {
  // `n` is not checked here; the caller keeps it within 0 and ResultCount - 1.
  const auto i = static_cast<std::size_t>(n);
  return {FormatWithPrefix(store.ResultValue[i], separator),
          FormatWithPrefix(store.ResultValA[i], separator),
          FormatWithPrefix(store.ResultValB[i], separator)};
}

}  // namespace brelune
