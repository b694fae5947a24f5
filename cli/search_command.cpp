#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "cli/answer_rows.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/stock_sides.h"
#include "core/answers/ranked_answers.h"
#include "core/catalog/engineering_value.h"
#include "core/catalog/series.h"
#include "core/catalog/wanted_value.h"
#include "core/numbers/error.h"
#include "core/requests/closest.h"
#include "core/requests/exact_match.h"
#include "core/scan/ordering.h"
#include "core/scan/search.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"

namespace brelune::cli {
namespace {

// Header presses on the given columns in turn, each a stable descending sort; a press on
// the column already ordering the rows changes nothing, as in the window. Gives the
// column the rows end up ordered by.
template <class Row, class Sort>
OrderingColumn PressHeaders(std::span<Row> rows, OrderingColumn sort_column,
                            const std::vector<ResultColumn>& columns, Sort sort) {
  for (const ResultColumn column : columns) {
    if (column == sort_column) continue;
    sort(rows, column);
    sort_column = column;
  }
  return sort_column;
}

// A side's exact values in the loop's order: each prefix, each candidate of the range.
ExactSide ExactValues(const SideRange& side, char separator) {
  ExactSide values;
  if (side.unit_low < 0 || side.unit_high >= kPrefixCount) return values;
  std::uint32_t place = 0;
  for (int unit = side.unit_low; unit <= side.unit_high; ++unit) {
    for (int n = side.candidate_low; n <= side.candidate_high; ++n) {
      // The search has already met any text outside the list that the loops reach.
      if (n < 0 || static_cast<std::size_t>(n) >= side.candidates->size()) continue;
      values.Add(CandidateValue((*side.candidates)[static_cast<std::size_t>(n)],
                                kPrefixes[static_cast<std::size_t>(unit)].prefix, separator),
                 place++);
    }
  }
  values.Sort();
  return values;
}

// The wanted value exactly as typed, engineer's forms included; nothing for a text whose
// windows' reading (`window_text`) is rejected or faults, which that reading reports.
ExactDecimal ExactWanted(const Options& options, const std::string& window_text, char separator) {
  if (auto exact = ReadEngineeringValue(options.operand, separator)) return std::move(*exact);
  // Accepted by the windows' reading, so never reached for a text of the grammar.
  throw Error(msg::NotANumber(window_text));
}

// With a tolerance band: the rows --closest gives (at most --closest N, or 1000 within the
// tolerance, 10 % by default), each with its band; with --guaranteed, only the pairs whose
// band lies within the tolerance, ranked by its farther end. Faults and endings as --closest.
int RunSearchWithBand(const Options& options, const SearchRequest& request,
                      const std::optional<Tolerance>& tolerance, char separator, const Stock* stock,
                      std::ostream& out, std::ostream& err) {
  if (ParseWantedValue(request.wanted, separator).rejected) {
    return *Unfound(SearchOutcome::Rejected, options, out, err);
  }
  const ExactDecimal wanted = ExactWanted(options, request.wanted, separator);
  std::optional<ExactDecimal> percent;
  if (tolerance) percent = tolerance->exact;
  if (!tolerance && options.closest == 0) percent = ExactDecimal::FromInteger(10);
  const std::size_t count = options.closest > 0 ? options.closest : kResultCapacity;
  // A pair of a value held once may take a place: ask for as many more as there are.
  const std::size_t extra = stock ? HeldOnce(*stock) : 0;
  const AnswerRequest::Tolerances parts = *PartTolerances(options);
  const OperationRow& row = RowOf(request.operation);

  struct Row {
    ExactDecimal a, b;
    ExactRational value;
    ToleranceBand band;
  };
  std::vector<Row> rows;
  // The ranked search raises the faults of the ranges as the plain loop meets them.
  ExactClosestResult closest =
      SearchClosestExact(request, wanted, options.guaranteed ? 1 : count + extra, percent);
  if (options.guaranteed) {
    AnswerRequest exact;
    exact.row = &row;
    exact.wanted = wanted;
    exact.tolerance = percent;
    exact.parts = parts;
    exact.guaranteed = true;
    exact.grouping = options.distinct ? Grouping::SameValues : Grouping::EveryPair;
    exact.count = count + extra;
    const ExactSide side_a = ExactValues(request.a, separator);
    const ExactSide side_b = ExactValues(request.b, separator);
    for (Answer& answer : RankAnswers(side_a, side_b, exact)) {
      rows.push_back({side_a.values[answer.a], side_b.values[answer.b], std::move(answer.value),
                      std::move(*answer.band)});
    }
  } else {
    for (ExactMatch& match : closest.matches) {
      std::optional<ToleranceBand> band =
          PairBand(row, match.parts[0], match.parts[1], parts.a, parts.b);
      if (!band) continue;  // no value at a corner: only where the pair itself faults
      rows.push_back({match.parts[0], match.parts[1], std::move(match.value), std::move(*band)});
    }
  }
  if (stock) {
    std::erase_if(rows, [&](const Row& r) { return HeldOnce(*stock, r.a, r.b); });
    if (rows.size() > count) rows.resize(count);
  }
  if (rows.empty()) return *Unfound(SearchOutcome::NoMatch, options, out, err);

  std::vector<Column> columns = {{"Resultat", "value"},
                                 {"Val A", "a"},
                                 {"Val B", "b"},
                                 {"-Écart-", "deviation"},
                                 {"", "value_exact", true},
                                 {"", "a_exact", true},
                                 {"", "b_exact", true}};
  columns.insert(columns.end(), std::begin(kBandColumnList), std::end(kBandColumnList));
  std::vector<std::string> cells;
  cells.reserve(rows.size() * columns.size());
  for (const Row& r : rows) {
    cells.push_back(FormatWithPrefixExact(r.value, separator));
    cells.push_back(FormatWithPrefixExact(r.a, separator));
    cells.push_back(FormatWithPrefixExact(r.b, separator));
    cells.push_back(DeviationCell(r.value, wanted, separator));
    cells.push_back(WriteExactValue(r.value));
    cells.push_back(WriteExactValue(r.a));
    cells.push_back(WriteExactValue(r.b));
    AddBandCells(cells, r.band, wanted, separator);
  }
  WriteColumns(out, options.format, columns, cells);
  return kExitFound;
}

void SortWindowRows(std::span<Match> rows, ResultColumn column) { SortBy(rows, column); }
void SortExactRows(std::span<ExactMatch> rows, ResultColumn column) { SortExactBy(rows, column); }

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
    if (const auto status =
            EmptyStock(options, setting.separator, {&list_a, &*own_list_b}, out, err)) {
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
    if (name_b != name_a)
      own_list_b = LoadSerie(setting.folder, name_b, setting.separator).candidates;
  }
  const CandidateList& list_b = own_list_b ? *own_list_b : list_a;

  const std::optional<Tolerance> tolerance =
      options.tolerance ? ReadTolerance(*options.tolerance) : std::nullopt;
  SearchRequest request;
  // The windows' reading of the same value: an engineer's form rewritten ("4k7" as "4.7k").
  request.wanted = WindowTextOf(options.operand, setting.separator).value_or(options.operand);
  request.tolerance = tolerance ? tolerance->binary : 10;
  request.operation = options.operation;
  request.separator = setting.separator;
  request.a = stock ? StockRange(list_a) : WholeRange(options.a, list_a);
  request.b = stock ? StockRange(list_b) : WholeRange(options.b, list_b);
  if (options.a.values) ResolveValues(*options.a.values, list_a, name_a, request.a);
  if (options.b.values) ResolveValues(*options.b.values, list_b, name_b, request.b);
  request.distinct = options.distinct;
  if (PartTolerances(options)) {
    return RunSearchWithBand(options, request, tolerance, setting.separator,
                             stock ? &*stock : nullptr, out, err);
  }

  if (options.closest > 0) {
    // Rejected or faulty wanted texts end as the windows' reading ends them.
    if (ParseWantedValue(request.wanted, setting.separator).rejected) {
      return *Unfound(SearchOutcome::Rejected, options, out, err);
    }
    const ExactDecimal wanted = ExactWanted(options, request.wanted, setting.separator);
    // A pair of a value held once may take a place: ask for as many more as there are.
    const std::size_t extra = stock ? HeldOnce(*stock) : 0;
    ExactClosestResult closest = SearchClosestExact(
        request, wanted, options.closest + extra,
        tolerance ? std::optional<ExactDecimal>(tolerance->exact) : std::nullopt);
    if (stock) {
      KeepWithinStock(closest.matches, *stock);
      if (closest.matches.size() > options.closest) closest.matches.resize(options.closest);
      if (closest.matches.empty() && closest.outcome == SearchOutcome::Found) {
        closest.outcome = SearchOutcome::NoMatch;
      }
    }
    if (const auto status = Unfound(closest.outcome, options, out, err)) return *status;
    // Ranked nearest first, under the deviation column.
    const OrderingColumn sort_column = PressHeaders<ExactMatch>(
        closest.matches, kByDeviation, options.sort_columns, SortExactRows);
    WriteExactMatches(out, options.format, closest.matches, sort_column, setting.separator, wanted,
                      std::nullopt);
    return kExitFound;
  }

  // Let go once the search is done: the rows written next then reuse its memory rather than
  // growing the heap.
  auto workspace = std::make_unique<SearchWorkspace>();
  auto store = std::make_unique<ResultStore>();
  SearchOutcome outcome = SearchPairs(request, *store, *workspace);
  if (stock && outcome == SearchOutcome::Found) {
    const std::vector<Match> kept = WithinStock(store->Rows(), *stock);
    std::copy(kept.begin(), kept.end(), store->entries.begin());
    store->ResultCount = static_cast<std::int32_t>(kept.size());
    if (kept.empty()) outcome = SearchOutcome::NoMatch;
  }
  if (const auto status = Unfound(outcome, options, out, err)) return *status;
  Tally tally{store->ResultCount, false};
  if (store->ResultCount >= kResultCapacity) {
    tally.met = CountMatches(request, *workspace);
    tally.cut = tally.met > kResultCapacity;
  }
  workspace.reset();
  if (tally.cut) {
    err << "Attention : " << tally.met << " paires trouvées ; seules les " << kResultCapacity
        << " premières, dans l'ordre de la recherche, sont affichées (--closest N donne les N "
           "plus proches).\n";
  }

  // Ordered by the combination first, as the window shows a new calculation.
  SortBy(*store, ResultColumn::Resultat);
  const OrderingColumn sort_column = PressHeaders<Match>(store->Rows(), ResultColumn::Resultat,
                                                         options.sort_columns, SortWindowRows);
  if (options.deviation) {
    // The window's rows in the window's order, written from their exact values: the column
    // is added, the 80-bit order kept (pairs equal exactly may differ in 80 bits).
    const ExactDecimal wanted = ExactWanted(options, request.wanted, setting.separator);
    std::vector<ExactMatch> rows;
    rows.reserve(store->Rows().size());
    for (const Match& match : store->Rows()) rows.push_back(ExactOf(match, options.operation));
    WriteExactMatches(out, options.format, rows, sort_column, setting.separator, wanted, tally);
    return kExitFound;
  }
  WriteMatches(out, options.format, store->Rows(), options.operation, sort_column,
               setting.separator, tally);
  return kExitFound;
}

}  // namespace brelune::cli
