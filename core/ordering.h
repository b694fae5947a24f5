#pragma once

#include <array>
#include <string>

#include "core/search.h"

namespace brelune {

// The three columns of the result table, in display order.
enum class ResultColumn { Resultat, ValA, ValB };
inline constexpr int kResultColumnCount = 3;

// Descending, stable orderings of the whole store (entries move as whole triples).
void SortByResultat(ResultStore& store);
void SortByValA(ResultStore& store);
void SortByValB(ResultStore& store);
// The one of the three above that orders by `column`.
void SortBy(ResultStore& store, ResultColumn column);

// The header captions when the rows are ordered by `sort_column`: that column's caption
// carries dashes ("-Resultat-", "-Val A-", "-Val B-"), the others are plain.
std::array<std::string, kResultColumnCount> HeaderCaptions(ResultColumn sort_column);

// Entry n as its three display texts: combination, value A, value B.
std::array<std::string, kResultColumnCount> ResultRow(const ResultStore& store, int n, char separator);

}  // namespace brelune
