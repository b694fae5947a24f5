#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/stock_sides.h"
#include "core/catalog/engineering_value.h"
#include "core/catalog/series.h"
#include "core/catalog/wanted_value.h"
#include "core/numbers/error.h"
#include "core/requests/nearest.h"

namespace brelune::cli {

// The values below and above are one row when they are the same value; both are found on
// the exact values, against the wanted value as typed.
int RunNearest(const Options& options, std::ostream& out, std::ostream& err) {
  const Setting setting = MakeSetting(options);
  CandidateList list;
  if (options.stock) {
    list = StockCandidates(LoadStock(*options.stock, setting.separator), options.nearest,
                           setting.separator);
    if (const auto status = EmptyStock(options, setting.separator, {&list}, out, err))
      return *status;
  } else {
    const auto name = ResolveSeries(DiscoverSeries(setting.folder), *options.nearest.series);
    list = LoadSerie(setting.folder, name, setting.separator).candidates;
  }
  // Rejected or faulty wanted texts end as the windows' reading ends them.
  const std::string window_text =
      WindowTextOf(options.operand, setting.separator).value_or(options.operand);
  if (ParseWantedValue(window_text, setting.separator).rejected) {
    return *Unfound(SearchOutcome::Rejected, options, out, err);
  }
  const std::optional<ExactDecimal> wanted =
      ReadEngineeringValue(options.operand, setting.separator);
  if (!wanted) throw Error(msg::NotANumber(window_text));
  const ExactNearestValues found =
      FindNearestExact(*wanted, setting.separator,
                       options.stock ? StockRange(list) : WholeRange(options.nearest, list));
  std::vector<ExactDecimal> values;
  if (found.below) values.push_back(*found.below);
  if (found.above && (!found.below || !(*found.above == *found.below))) {
    values.push_back(*found.above);
  }
  const auto outcome = values.empty() ? SearchOutcome::NoMatch : SearchOutcome::Found;
  if (const auto status = Unfound(outcome, options, out, err)) return *status;
  WriteNearest(out, options.format, values, *wanted, setting.separator);
  return kExitFound;
}

}  // namespace brelune::cli
