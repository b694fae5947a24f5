#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "core/closest.h"
#include "core/search.h"

namespace brelune::cli {

// The ordered store as a table: the header captions of `sort_column`, then one row per entry;
// with `wanted`, the deviation column as in WritePairs.
void WriteResults(std::ostream& out, Format format, const ResultStore& store, ResultColumn sort_column,
                  char separator, std::optional<long double> wanted);

// The column the rows are ordered by: one of the result columns, or, when empty, the
// deviation column that follows them.
using OrderingColumn = std::optional<ResultColumn>;
inline constexpr OrderingColumn kByDeviation = std::nullopt;

// Pairs in the order given, under the captions of `sort_column`. With `wanted`, a fourth
// column "Écart" gives each combination's deviation from it ("+0.83%"), and each JSON row
// its "deviation".
void WritePairs(std::ostream& out, Format format, const std::vector<RankedPair>& pairs,
                OrderingColumn sort_column, char separator, std::optional<long double> wanted);

// The values of `nearest` under "Valeur" and "Écart", one row each, in the order given.
void WriteNearest(std::ostream& out, Format format, const std::vector<long double>& values,
                  long double wanted, char separator);

// The JSON object of a search or nearest that ended without rows: its outcome ("no_match",
// "rejected" or "error") and the message written to standard error.
void WriteOutcomeJson(std::ostream& out, std::string_view outcome, std::string_view message);

}  // namespace brelune::cli
