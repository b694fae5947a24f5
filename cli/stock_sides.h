#pragma once

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "core/catalog/stock.h"
#include "core/requests/exact_match.h"
#include "core/scan/match.h"
#include "core/scan/search.h"

// A stock file in place of a series for search and nearest: its values become candidate
// texts in base units, taken under no prefix.
namespace brelune::cli {

// Reads the --stock file; raises Error when it cannot be opened or holds a bad line.
Stock LoadStock(const std::string& path, char separator);

// The stock's values as candidate texts written with `separator` ("4700", "0,0000001").
// When the side's prefixes were given (--units, --a-units, --b-units), only the values
// that would show under one of them (4.7k under k, 100n under n).
CandidateList StockCandidates(const Stock& stock, const SideOptions& side, char separator);

// The whole list under no prefix.
SideRange StockRange(const CandidateList& list);

// For a stock that leaves a side without values: the ending of the wanted value (refused
// suffix, or an Error raised) or else no match, with its exit status; nothing when every
// side has values.
std::optional<int> EmptyStock(const Options& options, char separator,
                              std::initializer_list<const CandidateList*> lists, std::ostream& out,
                              std::ostream& err);

// The matches without the pairs of one value that the stock holds only once, in order.
std::vector<Match> WithinStock(std::span<const Match> matches, const Stock& stock);
void KeepWithinStock(std::vector<ExactMatch>& matches, const Stock& stock);

// How many values the stock holds once.
std::size_t HeldOnce(const Stock& stock);
// Whether A and B are one value that the stock holds once.
bool HeldOnce(const Stock& stock, const ExactDecimal& a, const ExactDecimal& b);

}  // namespace brelune::cli
