#pragma once

#include <ostream>

#include "cli/options.h"

namespace brelune::cli {

// Exit statuses of brelune-cli.
inline constexpr int kExitFound = 0;
inline constexpr int kExitNoMatch = 1;
inline constexpr int kExitError = 2;  // a rejected suffix or an error of the core
inline constexpr int kExitUsage = 64;

// Runs the parsed command. Raises brelune::Error for the core's faults and UsageError for
// a name or text that the series folder does not know.
int RunCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace brelune::cli
