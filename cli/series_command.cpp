#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/text.h"

namespace brelune::cli {

// Names escaped as messages are: a file name may hold any byte but the slash.
int RunSeries(const Options& options, std::ostream& out, std::ostream&) {
  const Setting setting = MakeSetting(options);
  for (const auto& name : DiscoverSeries(setting.folder)) out << Printable(name) << '\n';
  return kExitFound;
}

}  // namespace brelune::cli
