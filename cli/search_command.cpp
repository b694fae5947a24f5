#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/stock_sides.h"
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
  std::optional<Stock> stock;
  CandidateList list_a;
  std::optional<CandidateList> own_list_b;
  std::string name_a = "stock";
  std::string name_b = "stock";
  if (options.stock) {
    stock = LoadStock(*options.stock, setting.separator);
    list_a = StockCandidates(*stock, options.a, setting.separator);
    own_list_b = StockCandidates(*stock, options.b, setting.separator);
    if (const auto status = EmptyStock(options, setting.separator, {&list_a, &*own_list_b}, out, err)) {
      return *status;
    }
  } else {
    const auto listing = DiscoverSeries(setting.folder);
    // With no series at all the window loads an empty name, whose opening fails and says where.
    const std::string first = listing.empty() ? std::string() : listing.front();
    name_a = options.a.series ? ResolveSeries(listing, *options.a.series) : first;
    name_b = options.b.series ? ResolveSeries(listing, *options.b.series) : first;
    list_a = LoadSerie(setting.folder, name_a, setting.separator).candidates;
    // Both sides on one series share its list: loaded, converted and scaled once.
    if (name_b != name_a) own_list_b = LoadSerie(setting.folder, name_b, setting.separator).candidates;
  }
  const CandidateList& list_b = own_list_b ? *own_list_b : list_a;

  SearchRequest request;
  request.wanted = options.operand;
  request.tolerance = options.tolerance;
  request.operation = options.operation;
  request.separator = setting.separator;
  request.a = stock ? StockRange(list_a) : WholeRange(options.a, list_a);
  request.b = stock ? StockRange(list_b) : WholeRange(options.b, list_b);
  if (options.a.values) ResolveValues(*options.a.values, list_a, name_a, request.a);
  if (options.b.values) ResolveValues(*options.b.values, list_b, name_b, request.b);
  request.distinct = options.distinct;
  // Let go once the search is done: the rows written next then reuse its memory rather than
  // growing the heap.
  auto workspace = std::make_unique<SearchWorkspace>();

  if (options.closest > 0) {
    // A pair of a value held once may take a place: ask for as many more as there are.
    std::size_t extra = 0;
    if (stock) {
      for (const StockEntry& entry : *stock) extra += entry.count == std::uint64_t{1};
    }
    ClosestResult closest =
        SearchClosest(request, std::min(options.closest + extra, kMaxClosest + extra), *workspace);
    workspace.reset();
    if (stock) {
      closest.matches = WithinStock(closest.matches, *stock);
      if (closest.matches.size() > options.closest) closest.matches.resize(options.closest);
      if (closest.matches.empty() && closest.outcome == SearchOutcome::Found) {
        closest.outcome = SearchOutcome::NoMatch;
      }
    }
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
  std::vector<Match> kept;
  std::span<Match> rows = store->Rows();
  if (stock) {
    kept = WithinStock(rows, *stock);
    rows = kept;
    if (rows.empty()) return *Unfound(SearchOutcome::NoMatch, options, out, err);
  }
  SortBy(rows, ResultColumn::Resultat);
  const OrderingColumn sort_column =
      PressHeaders(rows, ResultColumn::Resultat, options.sort_columns);
  std::optional<long double> wanted;
  // Accepted by the search just now, so read again without fault.
  if (options.deviation) wanted = ParseWantedValue(options.operand, setting.separator).value;
  WriteMatches(out, options.format, rows, sort_column, setting.separator, wanted);
  return kExitFound;
}

}  // namespace brelune::cli
