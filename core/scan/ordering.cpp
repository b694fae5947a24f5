/*
 * Sorts matches by one column and turns them into display texts. Column numbers tie the parts
 * together: ColumnValue picks the value, and the same index places its text or caption.
 */
#include "core/scan/ordering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/text/prefix.h"

namespace brelune {

void SortBy(std::span<Match> rows, ResultColumn column) {
  std::stable_sort(rows.begin(), rows.end(), [column](const Match& x, const Match& y) {
    // The swapped arguments give descending order; the strict comparison makes equal values
    // equivalent, so stable_sort keeps their order.
    return ColumnValue(y, column) < ColumnValue(x, column);
  });
}

void SortBy(ResultStore& store, ResultColumn column) { SortBy(store.Rows(), column); }

std::array<std::string, kResultColumnCount> HeaderCaptions(ResultColumn sort_column) {
  std::array<std::string, kResultColumnCount> captions = {"Resultat", "Val A", "Val B"};
  // The captions must stand in ResultColumn order: ValA is 1 and gives "-Val A-".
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

// The returned texts are overwritten by the next call, so a caller that keeps a row must copy it.
const std::array<std::string, kResultColumnCount>& ResultRowTexts::Row(const Match& match) {
  for (std::size_t c = 0; c < texts_.size(); ++c) {
    const long double v = ColumnValue(match, static_cast<ResultColumn>(c));
    // Equal and of the same sign: -0 and +0 may be written apart; a NaN is never equal.
    if (started_ && v == values_[c] && std::signbit(v) == std::signbit(values_[c])) continue;
    values_[c] = v;
    texts_[c] = FormatWithPrefix(v, separator_);
  }
  // Before the first row values_ holds zeros, so without this flag a first value of 0 would keep
  // its empty text.
  started_ = true;
  return texts_;
}

}  // namespace brelune
