#pragma once

#include <array>
#include <string>

#include "core/search.h"

namespace brelune {

// Column indexes of the result table.
inline constexpr int kColumnResultat = 0;
inline constexpr int kColumnValA = 1;
inline constexpr int kColumnValB = 2;

// Descending, stable orderings of the whole store (entries move as whole triples).
void SortByResultat(ResultStore& store);
void SortByValA(ResultStore& store);
void SortByValB(ResultStore& store);
// One of the three above by column index 0..2; nothing for any other index.
void SortByColumn(ResultStore& store, int column);

// The header captions when the rows are ordered by `sort_column`: that column's caption
// carries dashes ("-Resultat-", "-Val A-", "-Val B-"), the others are plain.
std::array<std::string, 3> HeaderCaptions(int sort_column);

// Entry n as its three display texts: combination, value A, value B.
std::array<std::string, 3> ResultRow(const ResultStore& store, int n, char separator);

}  // namespace brelune
