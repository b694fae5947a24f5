#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/stock_sides.h"
#include "core/nearest.h"
#include "core/series.h"

namespace brelune::cli {

// The values below and above are one row when they are the same value.
int RunNearest(const Options& options, std::ostream& out, std::ostream& err) {
  const Setting setting = MakeSetting(options);
  CandidateList list;
  if (options.stock) {
    list = StockCandidates(LoadStock(*options.stock, setting.separator), options.nearest,
                           setting.separator);
    if (const auto status = EmptyStock(options, setting.separator, {&list}, out, err)) return *status;
  } else {
    const auto name = ResolveSeries(DiscoverSeries(setting.folder), *options.nearest.series);
    list = LoadSerie(setting.folder, name, setting.separator).candidates;
  }
  const NearestValues found = FindNearest(
      options.operand, setting.separator,
      options.stock ? StockRange(list) : WholeRange(options.nearest, list));
  std::vector<long double> values;
  if (found.below) values.push_back(*found.below);
  if (found.above && (!found.below || *found.above != *found.below)) values.push_back(*found.above);
  const auto outcome = found.rejected  ? SearchOutcome::Rejected
                       : values.empty() ? SearchOutcome::NoMatch
                                        : SearchOutcome::Found;
  if (const auto status = Unfound(outcome, options, out, err)) return *status;
  WriteNearest(out, options.format, values, found.wanted, setting.separator);
  return kExitFound;
}

}  // namespace brelune::cli
