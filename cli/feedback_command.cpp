#include "cli/answer_rows.h"
#include "cli/commands.h"

namespace brelune::cli {

// Vout = Vref x (1 + R1 / R2): R1 from the output to the feedback pin (side A), R2 from
// the pin to ground.
int RunFeedback(const Options& options, std::ostream& out, std::ostream& err) {
  return RunPairCommand(options, out, err, Circuit::Feedback);
}

}  // namespace brelune::cli
