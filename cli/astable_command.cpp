/*
 * Passes the options and both streams to the shared frequency command, set to its astable task.
 */
#include "cli/commands.h"
#include "cli/design_rows.h"

namespace brelune::cli {

int RunAstable(const Options& options, std::ostream& out, std::ostream& err) {
  return RunFrequencyCommand(options, out, err, FrequencyTask::Astable);
}

}  // namespace brelune::cli
