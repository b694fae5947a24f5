#include "ui/atelier/task_search.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <utility>

#include "core/answers/network.h"
#include "core/answers/network_parts.h"
#include "core/answers/ranked_answers.h"
#include "core/catalog/engineering_value.h"
#include "core/catalog/stock.h"
#include "core/circuits/operation.h"
#include "core/circuits/tolerance_band.h"
#include "core/numbers/error.h"
#include "core/requests/nearest.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"
#include "core/text/prefix.h"

namespace brelune::ui::atelier {
namespace {

using Range = std::pair<ExactDecimal, ExactDecimal>;

std::optional<ExactDecimal> Percent(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (auto value = ReadExactNumber(text, '.')) return value;
  return ReadExactNumber(text, ',');
}

// A field the page has checked already; a text that still cannot be read ends the search
// with the reason instead of a wrong answer.
class Unreadable : public std::exception {
 public:
  explicit Unreadable(std::string reason) : reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

ExactDecimal Value(const std::string& text, const SearchSetting& setting) {
  if (auto value = ReadEngineeringValue(text, setting.separator)) return *value;
  throw Unreadable("« " + text + " » n'est pas une valeur");
}

Range RangeOf(const RangeTexts& texts, const SearchSetting& setting, const Range& fallback) {
  if (texts.low.empty() && texts.high.empty()) return fallback;
  return {Value(texts.low, setting), Value(texts.high, setting)};
}

ExactDecimal One() { return ExactDecimal::FromInteger(1); }
Range Resistors() { return {One(), ExactDecimal::FromInteger(10000000)}; }
Range Capacitors() { return {ScaledByPowerOfTen(One(), -12), ScaledByPowerOfTen(One(), -2)}; }

ResultCell ValueCell(const ExactRational& value, char separator) {
  return {FormatWithPrefixExact(value, separator), static_cast<double>(ToLongDouble(value))};
}

ResultCell DeviationCell(const ExactRational& value, const ExactDecimal& wanted, char separator) {
  std::string text = FormatDeviationExact(value, wanted, separator);
  if (text == "-") return {text, NAN};
  text += '%';
  const auto ratio = Divide(value - ExactRational(wanted), ExactRational(Abs(wanted)));
  const double number = ratio ? static_cast<double>(ToLongDouble(*ratio)) * 100 : NAN;
  return {text, number};
}

void AddBandColumns(std::vector<ResultColumn>& columns) {
  columns.push_back({"Min", CellKind::Value});
  columns.push_back({"Écart min", CellKind::Deviation});
  columns.push_back({"Max", CellKind::Value});
  columns.push_back({"Écart max", CellKind::Deviation});
}

void AddBandCells(std::vector<ResultCell>& cells, const ExactRational& lowest,
                  const ExactRational& highest, const ExactDecimal& wanted, char separator) {
  cells.push_back(ValueCell(lowest, separator));
  cells.push_back(DeviationCell(lowest, wanted, separator));
  cells.push_back(ValueCell(highest, separator));
  cells.push_back(DeviationCell(highest, wanted, separator));
}

Stock StockOf(const SearchSetting& setting) {
  std::istringstream in(setting.stock_text);
  return ReadStock(in, setting.stock_name, setting.separator);
}

SeriesTable TableOf(const SearchSetting& setting, const std::string& series) {
  const std::string name = series + ".lst";
  return LoadSerie(*setting.folder, name, setting.separator).table;
}

ExactSide StockBetween(const Stock& stock, const Range& range) {
  ExactSide side;
  for (const StockEntry& entry : stock) {
    if (entry.value < range.first || range.second < entry.value) continue;
    side.Add(entry.value, static_cast<std::uint32_t>(side.size()));
  }
  return side;
}

Operation OperationOf(PairCircuit circuit, bool capacitors) {
  switch (circuit) {
    case PairCircuit::Product:
      return Operation::Product;
    case PairCircuit::Parallel:
      return capacitors ? Operation::Sum : Operation::ProductOverSum;
    case PairCircuit::Series:
      return capacitors ? Operation::ProductOverSum : Operation::Sum;
    case PairCircuit::Ratio:
      return Operation::Ratio;
    case PairCircuit::Gain:
      return Operation::Gain;
  }
  return Operation::Product;
}

// A pair, a divider or a regulator: pairs of two sides ranked exactly.
ResultTable RunPairs(const TaskFields& fields, const SearchSetting& setting) {
  const char separator = setting.separator;
  const bool pair = fields.task == Task::Pair;
  const OperationRow& row = pair ? RowOf(OperationOf(fields.circuit, fields.capacitors))
                            : fields.task == Task::Divider ? kRatioRow
                                                           : kGainRow;
  const Range fallback = pair && fields.capacitors ? Capacitors() : Resistors();
  const Range range_a = RangeOf(fields.range_a, setting, fallback);
  const Range range_b = RangeOf(fields.range_b, setting, range_a);

  AnswerRequest request;
  request.row = &row;
  request.scale = pair ? One() : Value(fields.source, setting);
  request.wanted = Value(fields.wanted, setting);
  request.tolerance = Percent(fields.tolerance);
  if (!pair && !(fields.total.low.empty() && fields.total.high.empty())) {
    request.total = RangeOf(fields.total, setting, Resistors());
  }
  const auto part = Percent(fields.part_tolerance);
  const auto source =
      fields.task == Task::Feedback ? Percent(fields.source_tolerance) : std::nullopt;
  if (part || source) {
    request.parts =
        AnswerRequest::Tolerances{part.value_or(ExactDecimal()), part.value_or(ExactDecimal()),
                                  source.value_or(ExactDecimal())};
  }
  request.guaranteed = fields.guaranteed && request.tolerance && request.parts;
  request.grouping =
      pair ? (row.symmetric ? Grouping::SameValues : Grouping::EveryPair) : Grouping::Decades;
  request.middle_of = request.total
                          ? *request.total
                          : Range{range_a.first + range_b.first, range_a.second + range_b.second};
  request.count = static_cast<std::size_t>(std::max(1, fields.count));

  ExactSide side_a, own_b;
  bool same = range_a == range_b;
  if (fields.stock) {
    const Stock stock = StockOf(setting);
    side_a = StockBetween(stock, range_a);
    if (!same) own_b = StockBetween(stock, range_b);
    for (const StockEntry& entry : stock) {
      if (entry.count == std::uint64_t{1}) request.single.push_back(entry.value);
    }
  } else {
    const SeriesTable table = TableOf(setting, fields.series);
    side_a = SeriesValuesBetween(table, range_a.first, range_a.second);
    if (!same) own_b = SeriesValuesBetween(table, range_b.first, range_b.second);
  }
  const ExactSide& side_b = same ? side_a : own_b;
  const std::vector<Answer> answers = RankAnswers(side_a, side_b, request);

  ResultTable table;
  const bool voltages = !pair;
  table.columns = {{voltages ? "Vout" : "Resultat", CellKind::Value},
                   {voltages ? "R1" : "Val A", CellKind::Value},
                   {voltages ? "R2" : "Val B", CellKind::Value},
                   {"Écart", CellKind::Deviation}};
  if (voltages) table.columns.push_back({"R1+R2", CellKind::Value});
  if (request.parts) AddBandColumns(table.columns);
  for (const Answer& answer : answers) {
    const ExactDecimal& a = side_a.values[answer.a];
    const ExactDecimal& b = side_b.values[answer.b];
    std::vector<ResultCell> cells;
    cells.push_back(ValueCell(answer.value, separator));
    cells.push_back(ValueCell(a, separator));
    cells.push_back(ValueCell(b, separator));
    cells.push_back(DeviationCell(answer.value, request.wanted, separator));
    if (voltages) cells.push_back(ValueCell(a + b, separator));
    if (answer.band) {
      AddBandCells(cells, answer.band->lowest, answer.band->highest, request.wanted, separator);
    }
    table.rows.push_back(std::move(cells));
  }
  if (table.rows.empty()) table.empty_reason = "Aucun résultat";
  return table;
}

std::string PartText(const ExactDecimal& value, char separator) {
  return FormatWithPrefixExact(ExactRational(value), separator);
}

struct StopContext {
  std::stop_token stop;
  SearchProgress* progress;
};

void ReportNetwork(void* context, double done) {
  auto* c = static_cast<StopContext*>(context);
  c->progress->done.store(done, std::memory_order_relaxed);
  if (c->stop.stop_requested()) throw SearchStopped();
}

ResultTable RunNetwork(const TaskFields& fields, const SearchSetting& setting, std::stop_token stop,
                       SearchProgress& progress) {
  const char separator = setting.separator;
  NetworkRequest request;
  request.wanted = Value(fields.wanted, setting);
  const Range range =
      RangeOf(fields.range_a, setting, fields.capacitors ? Capacitors() : Resistors());
  request.parts = fields.stock ? StockParts(StockOf(setting), range.first, range.second) : [&] {
    const SeriesTable table = TableOf(setting, fields.series);
    return SeriesParts(std::span(table.values.data(), table.count), range.first, range.second);
  }();
  request.max_parts = std::clamp(fields.parts, 2, kMaxNetworkParts);
  request.exactly = fields.exactly;
  request.families = (fields.series_shapes ? FamilyBit(ShapeFamily::Series) : 0u) |
                     (fields.parallel_shapes ? FamilyBit(ShapeFamily::Parallel) : 0u) |
                     (fields.mixed_shapes ? FamilyBit(ShapeFamily::Mixed) : 0u);
  if (request.families == 0) request.families = kAllFamilies;
  request.capacitors = fields.capacitors;
  request.count = static_cast<std::size_t>(std::max(1, fields.count));
  request.tolerance = Percent(fields.tolerance);
  request.part_tolerance = Percent(fields.part_tolerance);
  request.guaranteed = fields.guaranteed && request.tolerance && request.part_tolerance;
  StopContext context{stop, &progress};
  request.progress = &ReportNetwork;
  request.progress_context = &context;
  const std::vector<Network> networks = SearchNetworks(request);

  ResultTable table;
  table.columns = {
      {"Réseau", CellKind::Text}, {"Valeur", CellKind::Value}, {"Écart", CellKind::Deviation}};
  if (request.part_tolerance) AddBandColumns(table.columns);
  for (const Network& network : networks) {
    if (stop.stop_requested()) throw SearchStopped();
    std::vector<ResultCell> cells;
    cells.push_back(
        {NetworkText(network, request.parts, request.capacitors, &PartText, separator), NAN});
    const ExactRational value = NetworkValue(network, request.parts, request.capacitors);
    cells.push_back(ValueCell(value, separator));
    cells.push_back(DeviationCell(value, request.wanted, separator));
    if (request.part_tolerance) {
      const NetworkBand band = BandOf(value, *request.part_tolerance);
      AddBandCells(cells, band.low, band.high, request.wanted, separator);
    }
    table.rows.push_back(std::move(cells));
  }
  if (table.rows.empty()) table.empty_reason = "Aucun résultat";
  return table;
}

// The values below and above in each series (or the stock), each with its deviation.
ResultTable RunNearest(const TaskFields& fields, const SearchSetting& setting) {
  const char separator = setting.separator;
  const ExactDecimal wanted = Value(fields.wanted, setting);
  ResultTable table;
  table.columns = {{"Série", CellKind::Text},
                   {"En dessous", CellKind::Value},
                   {"Écart", CellKind::Deviation},
                   {"Au-dessus", CellKind::Value},
                   {"Écart", CellKind::Deviation}};
  const auto add = [&](const std::string& name, const ExactNearestValues& found) {
    std::vector<ResultCell> cells = {{name, NAN}};
    for (const auto& value : {found.below, found.above}) {
      if (value) {
        cells.push_back(ValueCell(*value, separator));
        cells.push_back(DeviationCell(*value, wanted, separator));
      } else {
        cells.push_back({"", NAN});
        cells.push_back({"", NAN});
      }
    }
    table.rows.push_back(std::move(cells));
  };
  const auto whole = [](const CandidateList& list, int low, int high) {
    return SideRange{low, high, list.empty() ? -1 : 0, static_cast<int>(list.size()) - 1, &list};
  };
  if (fields.stock) {
    // The stock's values under no prefix, as --stock gives them to nearest.
    CandidateList list;
    for (const StockEntry& entry : StockOf(setting)) {
      list.push_back(WriteExactValue(ExactRational(entry.value)));
      if (separator != '.') std::replace(list.back().begin(), list.back().end(), '.', separator);
    }
    constexpr int kNone = PrefixIndex(Prefix::None);
    add("mon stock", FindNearestExact(wanted, separator, whole(list, kNone, kNone)));
  } else {
    for (const std::string& name : SeriesInOrder(*setting.folder)) {
      const CandidateList list = LoadSerie(*setting.folder, name, separator).candidates;
      add(SeriesDisplayName(name), FindNearestExact(wanted, separator, whole(list, 0, 6)));
    }
  }
  return table;
}

// The number in a series name ("E24" gives 24), or nothing.
std::optional<int> SeriesNumber(std::string_view name) {
  if (name.size() < 2 || (name[0] != 'E' && name[0] != 'e')) return std::nullopt;
  int number = 0;
  for (const char c : name.substr(1)) {
    if (c < '0' || c > '9' || number > 100000) return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

std::string SeriesDisplayName(std::string_view file_name) {
  constexpr std::string_view kSuffix = ".lst";
  if (file_name.size() > kSuffix.size() && file_name.ends_with(kSuffix)) {
    file_name.remove_suffix(kSuffix.size());
  }
  return std::string(file_name);
}

std::vector<std::string> SeriesInOrder(const SeriesFolder& folder) {
  std::vector<std::string> names = DiscoverSeries(folder);
  std::stable_sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
    const auto nx = SeriesNumber(SeriesDisplayName(x));
    const auto ny = SeriesNumber(SeriesDisplayName(y));
    if (nx && ny) return *nx < *ny;
    return nx.has_value() && !ny.has_value();
  });
  return names;
}

ResultTable RunTask(const TaskFields& fields, const SearchSetting& setting, std::stop_token stop,
                    SearchProgress& progress) {
  try {
    switch (fields.task) {
      case Task::Pair:
      case Task::Divider:
      case Task::Feedback:
        return RunPairs(fields, setting);
      case Task::Network:
        return RunNetwork(fields, setting, stop, progress);
      case Task::Nearest:
        return RunNearest(fields, setting);
    }
  } catch (const Unreadable& unreadable) {
    ResultTable table;
    table.empty_reason = unreadable.reason();
    return table;
  }
  return {};
}

}  // namespace brelune::ui::atelier
