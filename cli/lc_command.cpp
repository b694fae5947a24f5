/*
 * Runs the lc command through RunFrequencyCommand, with FrequencyTask::Lc choosing the circuit.
 */
#include "cli/commands.h"
#include "cli/design_rows.h"

namespace brelune::cli {

int RunLc(const Options& options, std::ostream& out, std::ostream& err) {
  return RunFrequencyCommand(options, out, err, FrequencyTask::Lc);
}

}  // namespace brelune::cli
