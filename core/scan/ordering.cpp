#include "core/scan/ordering.h"

#include <algorithm>
#include <cstddef>

#include "core/text/prefix.h"

namespace brelune {

void SortBy(std::span<Match> rows, ResultColumn column) {
  std::stable_sort(rows.begin(), rows.end(), [column](const Match& x, const Match& y) {
    return ColumnValue(y, column) < ColumnValue(x, column);
  });
}

void SortBy(ResultStore& store, ResultColumn column) { SortBy(store.Rows(), column); }

std::array<std::string, kResultColumnCount> HeaderCaptions(ResultColumn sort_column) {
  std::array<std::string, kResultColumnCount> captions = {"Resultat", "Val A", "Val B"};
  auto& caption = captions[static_cast<std::size_t>(sort_column)];
  caption = "-" + caption + "-";
  return captions;
}

std::array<std::string, kResultColumnCount> ResultRow(const Match& match, char separator) {
  std::array<std::string, kResultColumnCount> row;
  for (std::size_t c = 0; c < row.size(); ++c) {
    row[c] = FormatWithPrefix(ColumnValue(match, static_cast<ResultColumn>(c)), separator);
  }
  return row;
}

std::array<std::string, kResultColumnCount> ResultRow(const ResultStore& store, int n,
                                                      char separator) {
  return ResultRow(store.entries[static_cast<std::size_t>(n)], separator);
}

}  // namespace brelune
