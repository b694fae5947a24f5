#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "core/catalog/stock.h"
#include "core/numbers/exact_decimal.h"
#include "core/scan/match.h"
#include "core/scan/search.h"

// A stock file in place of a series for search and nearest: its values become candidate
// texts in base units, taken under no prefix.
namespace brelune::cli {

// Reads the --stock file; raises Error when it cannot be opened or holds a bad line.
Stock LoadStock(const std::string& path, char separator);

// The stock's values a side offers: when its prefixes were given (--units, --a-units,
// --b-units), only those that would show under one of them (4.7k under k, 100n under n).
std::vector<ExactDecimal> StockShown(const Stock& stock, const SideOptions& side);

// Those values as candidate texts written with `separator` ("4700", "0,0000001"), for the
// windows' search, which reads texts.
CandidateList StockCandidates(std::span<const ExactDecimal> values, char separator);

// The whole list under no prefix.
SideRange StockRange(const CandidateList& list);

// For a stock that leaves a side without values (`sizes`, each side's count of values): the
// ending of the wanted value (refused suffix, or an Error raised) or else no match, with its
// exit status; nothing when every side has values.
std::optional<int> EmptyStock(const Options& options, char separator,
                              std::initializer_list<std::size_t> sizes, std::ostream& out,
                              std::ostream& err);

// The values a classic window's side walks (each prefix, each candidate of its range), each
// once, as a stock holding as many as needed: the exact answers leave --exclude's values out
// of it. Raises Error for a candidate text that does not read, as the search would.
Stock SideAsStock(const SideRange& side, char separator);

// The matches without the pairs of one value that the stock holds only once, in order.
std::vector<Match> WithinStock(std::span<const Match> matches, const Stock& stock);

}  // namespace brelune::cli
