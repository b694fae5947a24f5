#pragma once

#include <ostream>

#include "cli/options.h"

// What rc, lc and astable share: their parts' sources and ranges, their bands and their
// rows.
namespace brelune::cli {

enum class FrequencyTask { Rc, Lc, Astable };

int RunFrequencyCommand(const Options& options, std::ostream& out, std::ostream& err,
                        FrequencyTask task);

// The checks of the three: --guaranteed, one of a kind's series or stock.
void CheckFrequencyCommand(const Options& options);

}  // namespace brelune::cli
