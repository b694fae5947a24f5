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
#include "core/requests/requests.h"

namespace brelune::cli {

// The values below and above are one row when they are the same value; both are found on
// the exact values, against the wanted value as typed.
int RunNearest(const Options& options, std::ostream& out, std::ostream& err) {
  const Setting setting = MakeSetting(options);
  CandidateList list;
  NearestRequest request;
  if (options.stock) {
    const Stock stock = LoadStock(*options.stock, setting.separator);
    const std::size_t shown = StockShown(stock, options.nearest).size();
    if (const auto status = EmptyStock(options, setting.separator, {shown}, out, err))
      return *status;
    FromStock from{stock, std::nullopt, std::nullopt, ExcludedValues(options, setting.separator)};
    if (options.nearest.units_given)
      from.shown = std::pair{options.nearest.unit_low, options.nearest.unit_high};
    request.values = std::move(from);
  } else {
    const auto name = ResolveSeries(DiscoverSeries(setting.folder), *options.nearest.series);
    list = LoadSerie(setting.folder, name, setting.separator).candidates;
    request.values = FromList{WholeRange(options.nearest, list), setting.separator};
    if (!options.exclude.empty()) {
      // The values the series gives under the prefixes, without those left out.
      request.values =
          FromStock{SideAsStock(WholeRange(options.nearest, list), setting.separator), std::nullopt,
                    std::nullopt, ExcludedValues(options, setting.separator)};
    }
  }
  // Rejected or faulty wanted texts end as the windows' reading ends them.
  const std::string window_text =
      WindowTextOf(options.operand, setting.separator).value_or(options.operand);
  if (ParseWantedValue(window_text, setting.separator).rejected) {
    return *Unfound(SearchOutcome::Rejected, options, out, err);
  }
  std::optional<ExactDecimal> wanted = ReadEngineeringValue(options.operand, setting.separator);
  if (!wanted) throw Error(msg::NotANumber(window_text));
  request.wanted = std::move(*wanted);
  const AnswerList found = FindAnswers(request);
  std::vector<ExactDecimal> values;
  for (std::size_t k = 0; k < found.size(); ++k) values.push_back(found.Record(k).parts[0]);
  const auto outcome = values.empty() ? SearchOutcome::NoMatch : SearchOutcome::Found;
  if (const auto status = Unfound(outcome, options, out, err)) return *status;
  WriteNearest(out, options.format, values, request.wanted, setting.separator);
  return kExitFound;
}

}  // namespace brelune::cli
