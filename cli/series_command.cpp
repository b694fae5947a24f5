#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_status.h"

namespace brelune::cli {

int RunSeries(const Options& options, std::ostream& out, std::ostream&) {
  const Setting setting = MakeSetting(options);
  for (const auto& name : DiscoverSeries(setting.folder)) out << name << '\n';
  return kExitFound;
}

}  // namespace brelune::cli
