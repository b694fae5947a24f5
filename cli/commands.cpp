#include "cli/commands.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "cli/output.h"
#include "core/closest.h"
#include "core/nearest.h"
#include "core/ordering.h"
#include "core/search.h"
#include "core/series.h"
#include "core/wanted_value.h"
#include "platform/platform.h"

namespace brelune::cli {
namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

bool SameIgnoringCase(std::string_view x, std::string_view y) {
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  return x.size() == y.size() &&
         std::equal(x.begin(), x.end(), y.begin(), [&](char a, char b) { return fold(a) == fold(b); });
}

// A series must be one the folder lists, so a typed name can never reach outside it.
// "e12" finds E12.lst when nothing else is that close.
std::string ResolveSeries(const std::vector<std::string>& listing, const std::string& typed) {
  if (std::find(listing.begin(), listing.end(), typed) != listing.end()) return typed;
  std::vector<std::string> close;
  for (const auto& name : listing) {
    if (SameIgnoringCase(name, typed) || SameIgnoringCase(name, typed + ".lst")) close.push_back(name);
  }
  if (close.size() == 1) return close.front();
  throw UsageError("série inconnue : " + Quoted(typed) + " (voir brelune-cli series)");
}

int IndexOf(const CandidateList& list, std::string_view text) {
  const auto it = std::find(list.begin(), list.end(), text);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// "LOW:HIGH" or a single text; any colon may be the split, whichever leaves two known texts.
void ResolveValues(const std::string& text, const CandidateList& list, const std::string& series,
                   SideRange& side) {
  if (const int only = IndexOf(list, text); only >= 0) {
    side.candidate_low = side.candidate_high = only;
    return;
  }
  for (auto colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
    const int low = IndexOf(list, std::string_view(text).substr(0, colon));
    const int high = IndexOf(list, std::string_view(text).substr(colon + 1));
    if (low >= 0 && high >= 0) {
      side.candidate_low = low;
      side.candidate_high = high;
      return;
    }
  }
  throw UsageError("valeur absente de la liste de " + series + " : " + Quoted(text) +
                   " (voir brelune-cli candidates " + series + ")");
}

// The whole list, as the window selects it after a load; an empty list has no selection,
// which the search meets as an empty candidate text.
SideRange WholeRange(const SideOptions& side, const CandidateList& list) {
  SideRange range;
  range.unit_low = side.unit_low;
  range.unit_high = side.unit_high;
  range.candidate_low = list.empty() ? -1 : 0;
  range.candidate_high = static_cast<int>(list.size()) - 1;
  range.candidates = &list;
  return range;
}

// The last UTF-8 character of the text, or its last byte when that ends no valid one.
std::string LastCharacter(const std::string& text) {
  if (text.empty()) return {};
  std::size_t start = text.size() - 1;
  while (start > 0 && text.size() - start < 4 &&
         (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  const auto lead = static_cast<unsigned char>(text[start]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF5 ? 4
                             : lead >= 0xE0                 ? 3
                             : lead >= 0xC2 && lead < 0xE0  ? 2
                                                            : 0;
  if (length == text.size() - start) return text.substr(start);
  return text.substr(text.size() - 1);
}

struct Setting {
  platform::DiskSeriesFolder folder;
  char separator;
};

// A folder that cannot be listed is reported by the listing itself, like an unreadable file.
Setting MakeSetting(const Options& options) {
  return {platform::DiskSeriesFolder(options.liste ? std::filesystem::path(*options.liste)
                                                   : platform::DefaultSeriesFolder()),
          options.separator.value_or(platform::UserDecimalSeparator())};
}

int ListSeries(const Setting& setting, std::ostream& out) {
  for (const auto& name : DiscoverSeries(setting.folder)) out << name << '\n';
  return kExitFound;
}

int ListCandidates(const Setting& setting, const Options& options, std::ostream& out) {
  const auto name = ResolveSeries(DiscoverSeries(setting.folder), options.operand);
  const LoadedSerie serie = LoadSerie(setting.folder, name, setting.separator);
  for (const auto& text : serie.candidates) out << text << '\n';
  return kExitFound;
}

// The rejected and no-match endings of search and nearest; nothing for found.
std::optional<int> Unfound(SearchOutcome outcome, const Options& options, std::ostream& out,
                           std::ostream& err) {
  switch (outcome) {
    case SearchOutcome::Rejected:
      if (options.format == Format::Json) WriteEmptyJson(out, "rejected");
      err << "Erreur : " << Quoted(Printable(LastCharacter(options.operand)))
          << " n'est pas un suffixe reconnu\n";
      return kExitError;
    case SearchOutcome::NoMatch:
      if (options.format == Format::Json) WriteEmptyJson(out, "no_match");
      err << "Aucun résultat\n";
      return kExitNoMatch;
    case SearchOutcome::Found:
      break;
  }
  return std::nullopt;
}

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

int Search(const Setting& setting, const Options& options, std::ostream& out, std::ostream& err) {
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

// The values below and above are one row when they are the same value.
int Nearest(const Setting& setting, const Options& options, std::ostream& out, std::ostream& err) {
  const auto name = ResolveSeries(DiscoverSeries(setting.folder), *options.nearest.series);
  const CandidateList list = LoadSerie(setting.folder, name, setting.separator).candidates;
  const NearestValues found =
      FindNearest(options.operand, setting.separator, WholeRange(options.nearest, list));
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

}  // namespace

int RunCommand(const Options& options, std::ostream& out, std::ostream& err) {
  const Setting setting = MakeSetting(options);
  switch (options.command) {
    case Command::Series:
      return ListSeries(setting, out);
    case Command::Candidates:
      return ListCandidates(setting, options, out);
    case Command::Search:
      return Search(setting, options, out, err);
    case Command::Nearest:
      return Nearest(setting, options, out, err);
  }
  return kExitUsage;
}

}  // namespace brelune::cli
