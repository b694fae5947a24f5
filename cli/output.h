#pragma once

#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "core/match.h"
#include "core/ordering.h"

namespace brelune::cli {

// The column the rows are ordered by: one of the result columns, or, when empty, the
// deviation column that follows them.
using OrderingColumn = std::optional<ResultColumn>;
inline constexpr OrderingColumn kByDeviation = std::nullopt;

// Matches in the order given, under the captions of `sort_column`. With `wanted`, a fourth
// column "Écart" gives each combination's deviation from it ("+0.83%"), and each JSON row
// its "deviation".
void WriteMatches(std::ostream& out, Format format, std::span<const Match> matches,
                  OrderingColumn sort_column, char separator, std::optional<long double> wanted);

// The values of `nearest` under "Valeur" and "Écart", one row each, in the order given.
void WriteNearest(std::ostream& out, Format format, const std::vector<long double>& values,
                  long double wanted, char separator);

// A column of rows given as texts: its header, its JSON name, and whether only JSON shows
// it (the exact values).
struct Column {
  std::string_view header;
  std::string_view json;
  bool json_only = false;
};

// Rows of texts, `cells` row after row, one per column.
void WriteColumns(std::ostream& out, Format format, std::span<const Column> columns,
                  const std::vector<std::string>& cells);

// Text cells as a table or tsv, `columns` a row, the header row first.
void WriteTextRows(std::ostream& out, Format format, const std::vector<std::string>& cells,
                   std::size_t columns);

// Text within JSON's quotes, with its escapes.
std::string JsonText(std::string_view text);

// The JSON object of a search or nearest that ended without rows: its outcome ("no_match",
// "rejected" or "error") and the message written to standard error.
void WriteOutcomeJson(std::ostream& out, std::string_view outcome, std::string_view message);

}  // namespace brelune::cli
