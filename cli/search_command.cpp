#include <algorithm>
#include <memory>
#include <optional>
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
OrderingColumn PressHeaders(std::vector<RankedPair>& pairs, OrderingColumn sort_column,
                            const std::vector<ResultColumn>& columns) {
  for (const ResultColumn column : columns) {
    if (column == sort_column) continue;
    auto key = [column](const RankedPair& p) {
      return column == ResultColumn::ValA ? p.a : column == ResultColumn::ValB ? p.b : p.value;
    };
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const RankedPair& x, const RankedPair& y) { return key(y) < key(x); });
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
    const OrderingColumn sort_column = PressHeaders(closest.pairs, kByDeviation, options.sort_columns);
    WritePairs(out, options.format, closest.pairs, sort_column, setting.separator, closest.wanted);
    return kExitFound;
  }

  auto store = std::make_unique<ResultStore>();
  const SearchOutcome outcome = SearchPairs(request, *store, *workspace);
  workspace.reset();
  if (const auto status = Unfound(outcome, options, out, err)) return *status;

  SortByResultat(*store);
  ResultColumn sort_column = ResultColumn::Resultat;
  for (const ResultColumn column : options.sort_columns) {
    // A press on the column already ordering the rows changes nothing, as in the window.
    if (column == sort_column) continue;
    SortBy(*store, column);
    sort_column = column;
  }
  std::optional<long double> wanted;
  // Accepted by the search just now, so read again without fault.
  if (options.deviation) wanted = ParseWantedValue(options.operand, setting.separator).value;
  WriteResults(out, options.format, *store, sort_column, setting.separator, wanted);
  return kExitFound;
}

}  // namespace brelune::cli
