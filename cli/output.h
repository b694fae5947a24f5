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

// Text fit for a terminal: invalid UTF-8 bytes and control characters (C0, DEL, C1) become
// \xHH, everything else is kept. Messages quote what the user typed or what a file held.
std::string Printable(std::string_view text);

// The JSON object for a search that ended without rows ("no_match" or "rejected").
void WriteEmptyJson(std::ostream& out, const std::string& outcome);

}  // namespace brelune::cli
