/*
 * Hands the rc command to RunFrequencyCommand with FrequencyTask::Rc and returns its status.
 */
#include "cli/commands.h"
#include "cli/design_rows.h"

namespace brelune::cli {

int RunRc(const Options& options, std::ostream& out, std::ostream& err) {
  return RunFrequencyCommand(options, out, err, FrequencyTask::Rc);
}

}  // namespace brelune::cli
