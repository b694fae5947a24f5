#include <algorithm>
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
#include "core/catalog/engineering_value.h"
#include "core/catalog/series.h"
#include "core/catalog/wanted_value.h"
#include "core/numbers/error.h"
#include "core/requests/exact_match.h"
#include "core/requests/requests.h"
#include "core/scan/ordering.h"
#include "core/scan/search.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"
#include "core/text/telling_digits.h"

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

// The wanted value exactly as typed, engineer's forms included; nothing for a text whose
// windows' reading (`window_text`) is rejected or faults, which that reading reports.
ExactDecimal ExactWanted(const Options& options, const std::string& window_text, char separator) {
  if (auto exact = ReadEngineeringValue(options.operand, separator)) return std::move(*exact);
  // Accepted by the windows' reading, so never reached for a text of the grammar.
  throw Error(msg::NotANumber(window_text));
}

// --min-effect as a percent; none when not given or 0.
std::optional<ExactDecimal> MinEffect(const Options& options) {
  if (!options.min_effect) return std::nullopt;
  std::optional<ExactDecimal> percent = ReadExactNumber(*options.min_effect, '.');
  if (!percent) percent = ReadExactNumber(*options.min_effect, ',');
  if (percent && percent->Sign() == 0) percent.reset();
  return percent;
}

// The exact pair request of --closest and of a band: the sides as the plain search walks
// them, or the stock's values shown under the side's prefixes within its --a-values range.
PairRequest ExactRequest(const Options& options, const SearchRequest& search, const Stock* stock,
                         std::span<const ExactDecimal> shown_a,
                         std::span<const ExactDecimal> shown_b) {
  PairRequest request;
  request.operation = search.operation;
  request.distinct = search.distinct;
  request.min_effect = MinEffect(options);
  request.one_per_decade = options.one_per_decade;
  if (stock) {
    const auto side = [&](const SideOptions& side, const SideRange& range,
                          std::span<const ExactDecimal> shown) {
      FromStock from{*stock, std::nullopt, std::nullopt};
      if (side.units_given) from.shown = std::pair{side.unit_low, side.unit_high};
      from.range = ValueRange{shown[static_cast<std::size_t>(range.candidate_low)],
                              shown[static_cast<std::size_t>(range.candidate_high)]};
      return from;
    };
    request.a = side(options.a, search.a, shown_a);
    request.b = side(options.b, search.b, shown_b);
  } else if (!options.exclude.empty()) {
    // The values each side walks, without those left out.
    const std::vector<ExactDecimal> excluded = ExcludedValues(options, search.separator);
    request.a =
        FromStock{SideAsStock(search.a, search.separator), std::nullopt, std::nullopt, excluded};
    request.b =
        FromStock{SideAsStock(search.b, search.separator), std::nullopt, std::nullopt, excluded};
  } else {
    request.a = FromList{search.a, search.separator};
    request.b = FromList{search.b, search.separator};
  }
  return request;
}

// With a tolerance band: the rows --closest gives (at most --closest N, or 1000 within the
// tolerance, 10 % by default), each with its band; with --guaranteed, only the pairs whose
// band lies within the tolerance, ranked by its farther end. Faults and endings as --closest.
int RunSearchWithBand(const Options& options, PairRequest request, const SearchRequest& search,
                      const std::optional<Tolerance>& tolerance, char separator, std::ostream& out,
                      std::ostream& err) {
  if (ParseWantedValue(search.wanted, separator).rejected) {
    return *Unfound(SearchOutcome::Rejected, options, out, err);
  }
  request.wanted = ExactWanted(options, search.wanted, separator);
  if (tolerance) request.tolerance = tolerance->exact;
  if (!tolerance && options.closest == 0)
    request.tolerance = ExactDecimal::FromInteger(kDefaultBandTolerancePercent);
  request.count = options.closest > 0 ? options.closest : kDefaultBandRowCount;
  request.band = PartTolerances(options);
  request.guaranteed = options.guaranteed;
  const AnswerList rows = FindAnswers(request);
  if (rows.empty()) return *Unfound(SearchOutcome::NoMatch, options, out, err);

  std::vector<Column> columns = {{"Resultat", "value", false, "value_exact"},
                                 {"Val A", "a", false, "a_exact"},
                                 {"Val B", "b", false, "b_exact"},
                                 {"-Écart-", "deviation", false, kFromDeviation},
                                 {"", "value_exact", true},
                                 {"", "a_exact", true},
                                 {"", "b_exact", true}};
  columns.insert(columns.end(), std::begin(kBandColumnList), std::end(kBandColumnList));
  // Each row worked out in turn: a million rows keep only their texts.
  ColumnRows cells(out, options.format, columns, rows.size());
  const std::vector<std::uint8_t> digits = TellingDigitsOfList(
      rows.size(), [&](std::size_t k) { return rows.Value(k); }, request.wanted);
  PartTexts part_text(separator);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const AnswerRecord r = rows.RecordWithoutDeviation(k);
    const auto [value, deviation] = TellingCells(r.value, request.wanted, separator, digits[k]);
    cells.Add(value);
    cells.Add(part_text(r.parts[0]));
    cells.Add(part_text(r.parts[1]));
    cells.Add(deviation);
    // The exact values only JSON shows.
    cells.Add(cells.Json() ? WriteExactValue(r.value) : std::string());
    cells.Add(cells.Json() ? WriteExactValue(r.parts[0]) : std::string());
    cells.Add(cells.Json() ? WriteExactValue(r.parts[1]) : std::string());
    AddBandCells(cells, *r.band, request.wanted, separator);
  }
  cells.Finish();
  return kExitFound;
}

void SortWindowRows(std::span<Match> rows, ResultColumn column) { SortBy(rows, column); }
void SortExactRows(std::span<ExactMatch> rows, ResultColumn column) { SortExactBy(rows, column); }

// --closest without a band: the N nearest pairs, exact, nearest first, then the --sort keys.
int RunClosest(const Options& options, PairRequest exact, const SearchRequest& search,
               const std::optional<Tolerance>& tolerance, char separator, std::ostream& out,
               std::ostream& err) {
  // Rejected or faulty wanted texts end as the windows' reading ends them.
  if (ParseWantedValue(search.wanted, separator).rejected) {
    return *Unfound(SearchOutcome::Rejected, options, out, err);
  }
  exact.wanted = ExactWanted(options, search.wanted, separator);
  exact.count = options.closest;
  if (tolerance) exact.tolerance = tolerance->exact;
  const AnswerList answers = FindAnswers(exact);
  if (answers.empty()) return *Unfound(SearchOutcome::NoMatch, options, out, err);
  // The one adapter from the answers to the rows written.
  const auto match_at = [&](std::size_t k) { return answers.PairMatch(k); };
  if (options.sort_columns.empty()) {
    // Ranked nearest first already: each row worked out as it is written.
    WriteExactMatchesFrom(out, options.format, answers.size(), match_at, kByDeviation, separator,
                          exact.wanted, std::nullopt, true);
    return kExitFound;
  }
  std::vector<ExactMatch> matches;
  matches.reserve(answers.size());
  for (std::size_t k = 0; k < answers.size(); ++k) matches.push_back(match_at(k));
  // Ranked nearest first, under the deviation column.
  const OrderingColumn sort_column =
      PressHeaders<ExactMatch>(matches, kByDeviation, options.sort_columns, SortExactRows);
  WriteExactMatches(out, options.format, matches, sort_column, separator, exact.wanted,
                    std::nullopt, true);
  return kExitFound;
}

bool GivesRanges(const Options& options) {
  return options.range || options.a_range || options.b_range;
}

// Each side a series' values (or the stock's) within a value range, as divider and feedback
// take them: the pairs ranked exactly, with the band when asked.
int RunSearchOnRanges(const Options& options, std::ostream& out, std::ostream& err) {
  const Setting setting = MakeSetting(options);
  const char separator = setting.separator;
  const auto range_of = [&](const std::optional<std::string>& own, const char* name) {
    if (own) return ReadRange(*own, separator, name);
    if (options.range) return ReadRange(*options.range, separator, "--range");
    return DefaultResistorRange();
  };
  const ValueRange range_a = range_of(options.a_range, "--a-range");
  const ValueRange range_b = range_of(options.b_range, "--b-range");
  PairRequest request;
  request.operation = options.operation;
  request.distinct = options.distinct;
  request.min_effect = MinEffect(options);
  request.one_per_decade = options.one_per_decade;
  const std::vector<ExactDecimal> excluded = ExcludedValues(options, separator);
  if (options.stock) {
    const Stock stock = LoadStock(*options.stock, separator);
    request.a = FromStock{stock, range_a, std::nullopt, excluded};
    request.b = FromStock{stock, range_b, std::nullopt, excluded};
  } else {
    const auto listing = DiscoverSeries(setting.folder);
    const auto series_of = [&](const SideOptions& side) {
      if (side.series) return *side.series;
      if (options.nearest.series) return *options.nearest.series;
      return std::string(kDefaultSeries);
    };
    const std::string name_a = ResolveSeries(listing, series_of(options.a));
    const std::string name_b = ResolveSeries(listing, series_of(options.b));
    const SeriesTable table_a = LoadSerie(setting.folder, name_a, separator).table;
    const SeriesTable table_b =
        name_b == name_a ? table_a : LoadSerie(setting.folder, name_b, separator).table;
    request.a = FromSeries{table_a, range_a, excluded};
    request.b = FromSeries{table_b, range_b, excluded};
  }
  SearchRequest search;
  search.wanted = WindowTextOf(options.operand, separator).value_or(options.operand);
  const std::optional<Tolerance> tolerance =
      options.tolerance ? ReadTolerance(*options.tolerance) : std::nullopt;
  if (PartTolerances(options)) {
    return RunSearchWithBand(options, std::move(request), search, tolerance, separator, out, err);
  }
  return RunClosest(options, std::move(request), search, tolerance, separator, out, err);
}

}  // namespace

void CheckSearchRanges(const Options& options) {
  if (options.min_effect && options.closest == 0 && !PartTolerances(options)) {
    throw UsageError("--min-effect sert à search avec --closest N ou une tolérance de composant");
  }
  if (options.one_per_decade) {
    if (options.operation != Operation::Ratio && options.operation != Operation::Gain) {
      throw UsageError(
          "--one-per-decade ne sert qu'avec --operation ratio ou gain : les autres "
          "combinaisons changent avec la puissance de dix");
    }
    if (options.closest == 0 && !PartTolerances(options)) {
      throw UsageError("--one-per-decade demande --closest N ou une tolérance de composant");
    }
  }
  if (!options.exclude.empty() && !options.stock && options.closest == 0 &&
      !PartTolerances(options)) {
    throw UsageError(
        "--exclude sert à search avec --closest N, une tolérance de composant ou --stock (la "
        "recherche simple suit la fenêtre, qui n'écarte rien)");
  }
  if (!GivesRanges(options)) {
    if (options.nearest.series) {
      throw UsageError(
          "--series ne sert à search qu'avec --range, --a-range ou --b-range (sinon --a et --b)");
    }
    return;
  }
  if (options.a.units_given || options.b.units_given || options.a.values || options.b.values) {
    throw UsageError(
        "--range, --a-range et --b-range remplacent --a-units, --b-units, --a-values et "
        "--b-values : l'un ou l'autre");
  }
  if (options.closest == 0 && !PartTolerances(options)) {
    throw UsageError(
        "--range, --a-range et --b-range demandent --closest N ou une tolérance de composant");
  }
  if (options.stock && options.nearest.series) {
    throw UsageError("--stock remplace --series : l'un ou l'autre");
  }
}

int RunSearch(const Options& options, std::ostream& out, std::ostream& err) {
  if (GivesRanges(options)) return RunSearchOnRanges(options, out, err);
  const Setting setting = MakeSetting(options);
  std::optional<Stock> stock;
  CandidateList list_a;
  std::optional<CandidateList> own_list_b;
  std::vector<ExactDecimal> shown_a, shown_b;
  std::string name_a = "stock";
  std::string name_b = "stock";
  if (options.stock) {
    stock = LoadStock(*options.stock, setting.separator);
    // The values left out leave the stock itself, so both sides and the counts miss them.
    if (!options.exclude.empty()) {
      const std::vector<ExactDecimal> excluded = ExcludedValues(options, setting.separator);
      std::erase_if(*stock, [&](const StockEntry& entry) {
        return std::find(excluded.begin(), excluded.end(), entry.value) != excluded.end();
      });
    }
    shown_a = StockShown(*stock, options.a);
    shown_b = StockShown(*stock, options.b);
    list_a = StockCandidates(shown_a, setting.separator);
    own_list_b = StockCandidates(shown_b, setting.separator);
    if (const auto status =
            EmptyStock(options, setting.separator, {shown_a.size(), shown_b.size()}, out, err)) {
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
  if (PartTolerances(options) || options.closest > 0) {
    PairRequest exact = ExactRequest(options, request, stock ? &*stock : nullptr, shown_a, shown_b);
    if (PartTolerances(options)) {
      return RunSearchWithBand(options, std::move(exact), request, tolerance, setting.separator,
                               out, err);
    }
    return RunClosest(options, std::move(exact), request, tolerance, setting.separator, out, err);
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
    tally.met = CountMatches(request, *workspace, /*sides_collected=*/true);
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
