#pragma once

#include <array>
#include <span>
#include <string>

#include "core/scan/match.h"

namespace brelune {

// The three columns of the result table, in display order: the combination, then the parts.
enum class ResultColumn { Resultat, ValA, ValB };
inline constexpr int kResultColumnCount = 3;

// The value a column shows for a match.
inline long double ColumnValue(const Match& match, ResultColumn column) {
  return column == ResultColumn::Resultat ? match.value
                                          : match.parts[static_cast<std::size_t>(column) - 1];
}

// The one ordering of results, for a header press, --sort and the ranked rows alike:
// descending by `column`, stable (equal values keep the order they had), whole records
// moving together.
void SortBy(std::span<Match> rows, ResultColumn column);
// The store's entries in use.
void SortBy(ResultStore& store, ResultColumn column);

// The header captions when the rows are ordered by `sort_column`: that column's caption
// carries dashes ("-Resultat-", "-Val A-", "-Val B-"), the others are plain.
std::array<std::string, kResultColumnCount> HeaderCaptions(ResultColumn sort_column);

// A match as its display texts, one per column: combination, value A, value B.
std::array<std::string, kResultColumnCount> ResultRow(const Match& match, char separator);
// Entry n of the store.
std::array<std::string, kResultColumnCount> ResultRow(const ResultStore& store, int n,
                                                      char separator);

// ResultRow for rows written one after another: a column's value equal to the one the
// row before it showed keeps its text (a search's rows share most of their neighbours'
// values, and writing an 80-bit value is most of writing a row).
class ResultRowTexts {
 public:
  explicit ResultRowTexts(char separator) : separator_(separator) {}
  const std::array<std::string, kResultColumnCount>& Row(const Match& match);

 private:
  char separator_;
  bool started_ = false;
  std::array<long double, kResultColumnCount> values_{};
  std::array<std::string, kResultColumnCount> texts_;
};

}  // namespace brelune
