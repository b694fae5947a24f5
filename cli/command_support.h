#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "core/numbers/exact_decimal.h"
#include "core/scan/search.h"
#include "platform/platform.h"

// What the commands share: the series folder and separator, series names, value ranges and
// the endings without rows.
namespace brelune::cli {

struct Setting {
  platform::DiskSeriesFolder folder;
  char separator;
};

// A tolerance option's percent as parsed (0 when not given): checked when parsed, so one of
// the two decimal separators reads it.
ExactDecimal Percent(const std::optional<std::string>& text);

// A folder that cannot be listed is reported by the listing itself, like an unreadable file.
Setting MakeSetting(const Options& options);

// A series must be one the folder lists, so a typed name can never reach outside it.
// "e12" finds E12.lst when nothing else is that close.
std::string ResolveSeries(const std::vector<std::string>& listing, const std::string& typed);

// "LOW:HIGH" or a single text; any colon may be the split, whichever leaves two known texts.
void ResolveValues(const std::string& text, const CandidateList& list, const std::string& series,
                   SideRange& side);

// The whole list, as the window selects it after a load; an empty list has no selection,
// which the search meets as an empty candidate text.
SideRange WholeRange(const SideOptions& side, const CandidateList& list);

// The rejected and no-match endings of search and nearest, with their exit status; nothing
// for found.
std::optional<int> Unfound(SearchOutcome outcome, const Options& options, std::ostream& out,
                           std::ostream& err);

}  // namespace brelune::cli
