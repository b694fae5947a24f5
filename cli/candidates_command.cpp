/*
 * Prints the candidate texts of the series named by the operand, one a line in list order, once
 * the name is resolved against the folder's listing.
 */
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "core/catalog/series.h"

namespace brelune::cli {

int RunCandidates(const Options& options, std::ostream& out, std::ostream&) {
  const Setting setting = MakeSetting(options);
  const auto name = ResolveSeries(DiscoverSeries(setting.folder), options.operand);
  const LoadedSerie serie = LoadSerie(setting.folder, name, setting.separator);
  for (const auto& text : serie.candidates) out << text << '\n';
  return kExitFound;
}

}  // namespace brelune::cli
