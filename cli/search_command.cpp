#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/output.h"
#include "core/closest.h"
#include "core/ordering.h"
#include "core/search.h"
#include "core/series.h"
#include "core/wanted_value.h"

namespace brelune::cli {
namespace {

// Header presses on the given columns in turn, each a stable descending sort; a press on
// the column already ordering the rows changes nothing, as in the window. Gives the
// column the rows end up ordered by.
OrderingColumn PressHeaders(std::span<Match> rows, OrderingColumn sort_column,
                            const std::vector<ResultColumn>& columns) {
  for (const ResultColumn column : columns) {
    if (column == sort_column) continue;
    SortBy(rows, column);
    sort_column = column;
  }
  return sort_column;
}

}  // namespace

int RunSearch(const Options& options, std::ostream& out, std::ostream& err) {
  const Setting setting = MakeSetting(options);
  const auto listing = DiscoverSeries(setting.folder);
  // With no series at all the window loads an empty name, whose opening fails and says where.
  const std::string first = listing.empty() ? std::string() : listing.front();
  const auto name_a = options.a.series ? ResolveSeries(listing, *options.a.series) : first;
  const auto name_b = options.b.series ? ResolveSeries(listing, *options.b.series) : first;

  const CandidateList list_a = LoadSerie(setting.folder, name_a, setting.separator).candidates;
  // Both sides on one series share its list: loaded, converted and scaled once.
  std::optional<CandidateList> own_list_b;
  if (name_b != name_a) own_list_b = LoadSerie(setting.folder, name_b, setting.separator).candidates;
  const CandidateList& list_b = own_list_b ? *own_list_b : list_a;

  SearchRequest request;
  request.wanted = options.operand;
  request.tolerance = options.tolerance;
  request.operation = options.operation;
  request.separator = setting.separator;
  request.a = WholeRange(options.a, list_a);
  request.b = WholeRange(options.b, list_b);
  if (options.a.values) ResolveValues(*options.a.values, list_a, name_a, request.a);
  if (options.b.values) ResolveValues(*options.b.values, list_b, name_b, request.b);
  request.distinct = options.distinct;
  // Let go once the search is done: the rows written next then reuse its memory rather than
  // growing the heap.
  auto workspace = std::make_unique<SearchWorkspace>();

  if (options.closest > 0) {
    ClosestResult closest = SearchClosest(request, options.closest, *workspace);
    workspace.reset();
    if (const auto status = Unfound(closest.outcome, options, out, err)) return *status;
    // Ranked nearest first, under the deviation column.
    const OrderingColumn sort_column =
        PressHeaders(closest.matches, kByDeviation, options.sort_columns);
    WriteMatches(out, options.format, closest.matches, sort_column, setting.separator,
                 closest.wanted);
    return kExitFound;
  }

  auto store = std::make_unique<ResultStore>();
  const SearchOutcome outcome = SearchPairs(request, *store, *workspace);
  workspace.reset();
  if (const auto status = Unfound(outcome, options, out, err)) return *status;

  // Ordered by the combination first, as the window shows a new calculation.
  SortBy(*store, ResultColumn::Resultat);
  const OrderingColumn sort_column =
      PressHeaders(store->Rows(), ResultColumn::Resultat, options.sort_columns);
  std::optional<long double> wanted;
  // Accepted by the search just now, so read again without fault.
  if (options.deviation) wanted = ParseWantedValue(options.operand, setting.separator).value;
  WriteMatches(out, options.format, store->Rows(), sort_column, setting.separator, wanted);
  return kExitFound;
}

}  // namespace brelune::cli
