#include "cli/answer_rows.h"
#include "cli/commands.h"

namespace brelune::cli {

// Vout = Vin x R2 / (R1 + R2): R1 the upper resistor (side A), R2 the lower one.
int RunDivider(const Options& options, std::ostream& out, std::ostream& err) {
  return RunPairCommand(options, out, err, Circuit::Divider);
}

}  // namespace brelune::cli
