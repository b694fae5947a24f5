#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "core/search.h"

namespace brelune::cli {

// The ordered store as a table: the header captions of `sort_column`, then one row per entry.
void WriteResults(std::ostream& out, Format format, const ResultStore& store, ResultColumn sort_column,
                  char separator);

// Text fit for a terminal: invalid UTF-8 bytes and control characters (C0, DEL, C1) become
// \xHH, everything else is kept. Messages quote what the user typed or what a file held.
std::string Printable(std::string_view text);

// The JSON object for a search that ended without rows ("no_match" or "rejected").
void WriteEmptyJson(std::ostream& out, const std::string& outcome);

}  // namespace brelune::cli
