/*
 * Turns the texts of a task's form into a search request, runs it and lays the answers out as
 * table rows. RunTask picks the runner for the task; the runners here read the fields, load the
 * stock or the series, call FindAnswers and format each record, while the design tasks go to
 * RunDesignTask. An Unreadable thrown while the fields are read becomes an empty table with its
 * reason, whereas SearchStopped passes through RunTask to the caller. Rows are built in the order
 * of the answer records, and the pair, circuit and network tables then keep the answer list
 * itself.
 */
#include "ui/atelier/task_search.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "core/answers/min_effect.h"
#include "core/answers/network.h"
#include "core/catalog/engineering_value.h"
#include "core/catalog/stock.h"
#include "core/circuits/operation.h"
#include "core/numbers/error.h"
#include "core/requests/defaults.h"
#include "core/requests/requests.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"
#include "core/text/prefix.h"
#include "core/text/telling_digits.h"
#include "ui/atelier/design_pages.h"

namespace brelune::ui::atelier {
namespace {

// Reads a percentage with a point first and with a comma only if that fails, whatever the
// setting's separator. A blank and an unreadable text both give nothing, so unlike Value this
// never ends the search.
std::optional<ExactDecimal> Percent(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (auto value = ReadExactNumber(text, '.')) return value;
  return ReadExactNumber(text, ',');
}

// A field the page checks already; a text that still cannot be read ends the search with
// the reason instead of a wrong answer.
class Unreadable : public std::exception {
 public:
  explicit Unreadable(std::string reason) : reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  // Becomes the table's empty_reason, so it is worded for the user.
  std::string reason_;
};

// Throws rather than returning an optional, so that the runners can fill a request field by field
// without testing each one; RunTask catches the exception.
ExactDecimal Value(const std::string& text, const SearchSetting& setting) {
  if (auto value = ReadEngineeringValue(text, setting.separator)) return *value;
  throw Unreadable("« " + text + " » n'est pas une valeur");
}

// The fallback serves only when both ends are blank. With low "240" and high blank the result is
// 240 to 240, not 240 to the fallback's high end.
ValueRange RangeOf(const RangeTexts& texts, const SearchSetting& setting,
                   const ValueRange& fallback) {
  if (texts.low.empty() && texts.high.empty()) return fallback;
  // One field filled: that value alone, as `--range 240` on the command line.
  if (texts.low.empty() || texts.high.empty()) {
    // Exactly one of the two texts is filled here, so the one that is not blank is read.
    const ExactDecimal value = Value(texts.low.empty() ? texts.high : texts.low, setting);
    return {value, value};
  }
  return {Value(texts.low, setting), Value(texts.high, setting)};
}

// The text is written from the exact value; the number beside it goes through a long double to a
// double and may be rounded, so the text must not be rebuilt from it.
ResultCell ValueCell(const ExactRational& value, char separator) {
  return {FormatWithPrefixExact(value, separator), static_cast<double>(ToLongDouble(value))};
}

// A computed value with the digits that tell it apart, as the command line writes it.
ResultCell ToldCell(const ExactRational& value, int digits, char separator) {
  return {FormatWithDigits(value, digits, separator), static_cast<double>(ToLongDouble(value))};
}

// The digits of each answer's value (telling_digits.h).
std::vector<std::uint8_t> DigitsOf(const AnswerList& answers, const ExactDecimal& wanted) {
  // The result is indexed like the answers: digits[k] belongs to Record(k).
  return TellingDigitsOfList(
      answers.size(), [&](std::size_t k) { return answers.Value(k); }, wanted);
}

// The deviation as the command line writes it ("+0.83%", "-" for a wanted value of 0), with
// its number in percent; `telling` for the ranked answers (a deviation below 0.01 % keeps
// two significant digits), not for the nearest values.
ResultCell DeviationCell(const ExactRational& value, const ExactDecimal& wanted, char separator,
                         bool telling = true) {
  std::string text = telling ? FormatTellingDeviation(value, wanted, separator)
                             : FormatDeviationExact(value, wanted, separator);
  // Tested before the percent sign is added, so that a wanted value of 0 shows "-" and carries no
  // number.
  if (text == "-") return {text, NAN};
  text += '%';
  // Divided by the absolute wanted value so that the sign tells the direction: for -5 wanted and
  // -4 found, (-4 + 5) / 5 gives +20 %, where dividing by -5 would give -20 %.
  const auto ratio = Divide(value - ExactRational(wanted), ExactRational(Abs(wanted)));
  const double number = ratio ? static_cast<double>(ToLongDouble(*ratio)) * 100 : NAN;
  return {text, number};
}

// The four columns must stay in the order in which AddBandCells pushes its cells.
void AddBandColumns(std::vector<ResultColumn>& columns) {
  columns.push_back({"Min", CellKind::Value});
  columns.push_back({"Écart min", CellKind::Deviation});
  columns.push_back({"Max", CellKind::Value});
  columns.push_back({"Écart max", CellKind::Deviation});
}

// Each end of the band gets its own count of digits, since the digits worked out for the list
// belong to the answers' values and not to these ends.
void AddBandCells(std::vector<ResultCell>& cells, const ToleranceBand& band,
                  const ExactDecimal& wanted, char separator) {
  cells.push_back(ToldCell(band.lowest, TellingDigits(band.lowest, wanted), separator));
  cells.push_back(DeviationCell(band.lowest, wanted, separator));
  cells.push_back(ToldCell(band.highest, TellingDigits(band.highest, wanted), separator));
  cells.push_back(DeviationCell(band.highest, wanted, separator));
}

// Parses the stock from the text held in the setting at each call, so a runner calls it once and
// uses the result for both sides.
Stock StockOf(const SearchSetting& setting) {
  std::istringstream in(setting.stock_text);
  return ReadStock(in, setting.stock_name, setting.separator);
}

// Takes the bare series name and adds the suffix: "E24" loads "E24.lst". RunNearest calls
// LoadSerie itself because its names come from the folder listing.
SeriesTable TableOf(const SearchSetting& setting, const std::string& series) {
  return LoadSerie(*setting.folder, series + ".lst", setting.separator).table;
}

// The parts of a side: the series' values or the stock's within the range.
PartsSource Source(const TaskFields& fields, const ValueRange& range,
                   const std::optional<Stock>& stock, const std::optional<SeriesTable>& table) {
  // The caller must have filled the optional that matches fields.stock, as it is dereferenced
  // without a test; the other one may be empty.
  if (fields.stock) return FromStock{*stock, range, std::nullopt};
  return FromSeries{*table, range};
}

// Parts that change nothing their tolerance would not swamp are left out: the parts'
// tolerance, or 1 %, as the command line's network does by default.
ExactDecimal MinEffect(const TaskFields& fields) {
  // A part tolerance of 5 gives 5; a blank or a 0 gives the default percentage.
  const auto part = Percent(fields.part_tolerance);
  return part && part->Sign() > 0 ? *part : ExactDecimal::FromInteger(kDefaultMinEffectPercent);
}

// Gives no band only when both tolerances are missing. With one of them filled, the other takes a
// default ExactDecimal, and the part tolerance is used for both parts alike.
std::optional<BandTolerances> Band(const TaskFields& fields) {
  const auto part = Percent(fields.part_tolerance);
  // The reference's tolerance, or the divider's input's.
  const auto source = Percent(fields.source_tolerance);
  if (!part && !source) return std::nullopt;
  return BandTolerances{part.value_or(ExactDecimal()), part.value_or(ExactDecimal()),
                        source.value_or(ExactDecimal())};
}

// Gathers what the table must remember of the search beside its rows. Row k of the pair, circuit
// and network tables is record k of this list, so a row can be traced back to its parts.
TableAnswers AnswersOf(const TaskFields& fields, const ExactDecimal& wanted,
                       const std::optional<ExactDecimal>& tolerance,
                       std::shared_ptr<const AnswerList> answers) {
  TableAnswers table;
  table.task = fields.task;
  table.circuit = fields.circuit;
  table.capacitors = fields.capacitors;
  table.wanted = wanted;
  table.tolerance = tolerance;
  table.part_tolerance = Percent(fields.part_tolerance);
  // The other tasks leave this unset, so a text still standing in the field is not recorded with
  // their answers.
  if (fields.task == Task::Feedback || fields.task == Task::Divider)
    table.source_tolerance = Percent(fields.source_tolerance);
  table.answers = std::move(answers);
  return table;
}

// Clamped before the cast, because a negative count turned into size_t would become huge: -1 gives
// 1, and 2000000 gives 1000000.
std::size_t Count(const TaskFields& fields) {
  return static_cast<std::size_t>(std::clamp<int>(fields.count, 1, 1000000));
}

// The rows of a pair, a divider or a regulator: the combination (or output), the two parts,
// the deviation, R1 + R2 for a circuit, and the band.
ResultTable PairRows(const AnswerList& answers, const ExactDecimal& wanted, bool circuit, bool band,
                     char separator) {
  // Columns and cells are pushed in the same order, and AddPowerColumns counts on the first five
  // of a circuit.
  ResultTable table;
  table.columns = {{circuit ? "Vout" : "Résultat", CellKind::Value},
                   {circuit ? "R1" : "A", CellKind::Value},
                   {circuit ? "R2" : "B", CellKind::Value},
                   {"Écart", CellKind::Deviation}};
  if (circuit) table.columns.push_back({"R1+R2", CellKind::Value});
  if (band) AddBandColumns(table.columns);
  const std::vector<std::uint8_t> digits = DigitsOf(answers, wanted);
  for (std::size_t k = 0; k < answers.size(); ++k) {
    const AnswerRecord record = answers.Record(k);
    std::vector<ResultCell> cells;
    cells.push_back(ToldCell(record.value, digits[k], separator));
    cells.push_back(ValueCell(record.parts[0], separator));
    cells.push_back(ValueCell(record.parts[1], separator));
    cells.push_back(DeviationCell(record.value, wanted, separator));
    if (circuit) cells.push_back(ValueCell(record.parts[0] + record.parts[1], separator));
    // The header follows the caller's band flag and the cells follow the record's own band, so the
    // two must agree for the row to be as wide as its header.
    if (record.band) AddBandCells(cells, *record.band, wanted, separator);
    table.rows.push_back(std::move(cells));
  }
  return table;
}

// The current and each resistor's power after R1 + R2, before the band, as the command
// line's --power places them.
void AddPowerColumns(ResultTable& table, const AnswerList& answers, const CircuitRequest& request,
                     char separator) {
  // Five columns come first in a circuit's table: Vout, R1, R2, Écart and R1+R2. Without a band
  // this is the end of the row, with one it is just before Min. A table built with circuit false
  // has only four of them, so it must not be passed here.
  constexpr std::ptrdiff_t kAfterTotal = 5;
  table.columns.insert(
      table.columns.begin() + kAfterTotal,
      {{"I", CellKind::Value}, {"P R1", CellKind::Value}, {"P R2", CellKind::Value}});
  // Relies on PairRows having pushed one row for each record, in order.
  for (std::size_t k = 0; k < answers.size(); ++k) {
    const CircuitCurrents currents = CircuitCurrentsOf(request, answers.Record(k));
    table.rows[k].insert(
        table.rows[k].begin() + kAfterTotal,
        {ValueCell(currents.current, separator), ValueCell(currents.power_r1, separator),
         ValueCell(currents.power_r2, separator)});
  }
}

// Searches two parts combined by one operation. The two sides may have different ranges but share
// one stock or one series.
ResultTable RunPair(const TaskFields& fields, const SearchSetting& setting, std::stop_token stop,
                    SearchProgress& progress, RequestMemo* memo) {
  const ValueRange fallback = fields.capacitors ? DefaultCapacitorRange() : DefaultResistorRange();
  const ValueRange range_a = RangeOf(fields.range_a, setting, fallback);
  // A blank second range repeats the first one, not the default: with 1k to 10k typed for A and
  // nothing for B, both sides run from 1k to 10k.
  const ValueRange range_b = RangeOf(fields.range_b, setting, range_a);
  // Only the one that fields.stock selects is loaded; Source reads the same one.
  std::optional<Stock> stock;
  std::optional<SeriesTable> table;
  if (fields.stock) {
    stock = StockOf(setting);
  } else {
    table = TableOf(setting, fields.series);
  }
  PairRequest request;
  // The operation depends on the kind of part too, as series and parallel swap roles for
  // capacitors.
  request.operation = PairOperation(fields.circuit, fields.capacitors);
  request.wanted = Value(fields.wanted, setting);
  request.a = Source(fields, range_a, stock, table);
  request.b = Source(fields, range_b, stock, table);
  request.count = Count(fields);
  request.tolerance = Percent(fields.tolerance);
  // A pair met in the other order, or twice, is one answer.
  request.distinct = true;
  request.band = Band(fields);
  // Needs both a tolerance to keep within and a band to compare with it; without either one the
  // option has no effect.
  request.guaranteed = fields.guaranteed && request.tolerance && request.band;
  // In these two operations one part can vanish beside the other: 1 Ω in series with 1 MΩ changes
  // the sum by only 0.0001 %. The other operations get no such threshold.
  if (request.operation == Operation::Sum || request.operation == Operation::ProductOverSum)
    request.min_effect = MinEffect(fields);
  auto answers = std::make_shared<const AnswerList>(FindAnswers(request, stop, &progress, memo));
  // A stopped search holds only part of the answers, so it is abandoned here instead of being
  // shown as a full result.
  if (answers->stopped) throw SearchStopped();
  ResultTable rows =
      PairRows(*answers, request.wanted, false, request.band.has_value(), setting.separator);
  // The pointer is moved away here, so everything that reads *answers must come before this line.
  rows.answers = AnswersOf(fields, request.wanted, request.tolerance, std::move(answers));
  return rows;
}

// Searches the two resistors of a divider or a regulator. Both are drawn from the same range, and
// the values that only one of the two circuits uses are read only for that circuit.
ResultTable RunCircuit(const TaskFields& fields, const SearchSetting& setting, std::stop_token stop,
                       SearchProgress& progress, RequestMemo* memo) {
  const ValueRange range = RangeOf(fields.range_a, setting, DefaultResistorRange());
  std::optional<Stock> stock;
  std::optional<SeriesTable> table;
  if (fields.stock) {
    stock = StockOf(setting);
  } else {
    table = TableOf(setting, fields.series);
  }
  CircuitRequest request;
  request.circuit = fields.task == Task::Divider ? Circuit::Divider : Circuit::Feedback;
  request.wanted = Value(fields.wanted, setting);
  request.source = Value(fields.source, setting);
  request.a = Source(fields, range, stock, table);
  request.b = Source(fields, range, stock, table);
  request.count = Count(fields);
  request.tolerance = Percent(fields.tolerance);
  // A blank total means no limit. Calling RangeOf without this test would impose the default
  // resistor range on R1 + R2; past the test, its fallback is never used.
  if (!(fields.total.low.empty() && fields.total.high.empty())) {
    request.total = RangeOf(fields.total, setting, DefaultResistorRange());
  }
  request.band = Band(fields);
  request.guaranteed = fields.guaranteed && request.tolerance && request.band;
  // A blank leaves the value unset, but a text that cannot be read still ends the search through
  // Value.
  const auto optional_value = [&](const std::string& text) -> std::optional<ExactDecimal> {
    if (text.empty()) return std::nullopt;
    return Value(text, setting);
  };
  if (request.circuit == Circuit::Divider) {
    request.load = optional_value(fields.load);
    request.max_current = optional_value(fields.max_current);
  } else {
    request.adjust = fields.adjust;
    // The pin current is read only when the option is on, so a text left in its field cannot end
    // the search otherwise. A blank takes the default ExactDecimal.
    if (fields.adjust) {
      request.adjust_current = optional_value(fields.adjust_current).value_or(ExactDecimal());
      if (request.adjust_current.Sign() < 0)
        throw Unreadable("Le courant de la broche ADJ est de 0 ou plus");
    }
    request.min_current = optional_value(fields.min_current);
  }
  auto answers = std::make_shared<const AnswerList>(FindAnswers(request, stop, &progress, memo));
  if (answers->stopped) throw SearchStopped();
  ResultTable rows =
      PairRows(*answers, request.wanted, true, request.band.has_value(), setting.separator);
  // Must run after PairRows, whose rows it widens, and before the answer list is moved into the
  // table.
  if (fields.power) AddPowerColumns(rows, *answers, request, setting.separator);
  rows.answers = AnswersOf(fields, request.wanted, request.tolerance, std::move(answers));
  // AnswersOf has just created rows.answers; these lines add what only a circuit has, and would
  // dereference an empty optional if placed before it.
  rows.answers->source = request.source;
  rows.answers->adjust = request.adjust;
  rows.answers->adjust_current = request.adjust_current;
  rows.answers->load = request.load;
  return rows;
}

std::string PartText(const ExactDecimal& value, char separator) {
  return FormatWithPrefixExact(ExactRational(value), separator);
}

// Searches networks of several parts and writes each one as text. It passes the part tolerance
// itself instead of a BandTolerances, having no input or reference to account for.
ResultTable RunNetwork(const TaskFields& fields, const SearchSetting& setting, std::stop_token stop,
                       SearchProgress& progress, RequestMemo* memo) {
  const char separator = setting.separator;
  NetworkRequest request;
  request.wanted = Value(fields.wanted, setting);
  const ValueRange range =
      RangeOf(fields.range_a, setting,
              fields.capacitors ? DefaultCapacitorRange() : DefaultResistorRange());
  if (fields.stock) {
    request.parts = FromStock{StockOf(setting), range, std::nullopt};
  } else {
    request.parts = FromSeries{TableOf(setting, fields.series), range};
  }
  // Keeps the number of parts between 2 and kMaxNetworkParts, whatever the form holds.
  request.max_parts = std::clamp(fields.parts, 2, kMaxNetworkParts);
  request.exactly = fields.exactly;
  request.families = NetworkFamilies(fields);
  request.capacitors = fields.capacitors;
  request.count = Count(fields);
  request.tolerance = Percent(fields.tolerance);
  request.part_tolerance = Percent(fields.part_tolerance);
  request.guaranteed = fields.guaranteed && request.tolerance && request.part_tolerance;
  // Set for all networks, whereas a pair sets it only for its two sum-like operations.
  request.min_effect = MinEffect(fields);
  auto found = std::make_shared<const AnswerList>(FindAnswers(request, stop, &progress, memo));
  if (found->stopped) throw SearchStopped();
  const AnswerList& answers = *found;

  ResultTable table;
  table.columns = {
      {"Réseau", CellKind::Text}, {"Valeur", CellKind::Value}, {"Écart", CellKind::Deviation}};
  if (request.part_tolerance) AddBandColumns(table.columns);
  PartList parts;
  const std::vector<std::uint8_t> digits = DigitsOf(answers, request.wanted);
  for (std::size_t k = 0; k < answers.size(); ++k) {
    // A stop may also arrive once the search is over, while the rows are being written, so it is
    // tested again for each row.
    if (stop.stop_requested()) throw SearchStopped();
    const AnswerRecord record = answers.Record(k);
    // Written as the command line writes it.
    const Network network = RecordNetwork(record, parts);
    std::vector<ResultCell> cells;
    cells.push_back({NetworkText(network, parts, request.capacitors, &PartText, separator), NAN});
    cells.push_back(ToldCell(record.value, digits[k], separator));
    cells.push_back(DeviationCell(record.value, request.wanted, separator));
    if (record.band) AddBandCells(cells, *record.band, request.wanted, separator);
    table.rows.push_back(std::move(cells));
  }
  table.answers = AnswersOf(fields, request.wanted, request.tolerance, std::move(found));
  return table;
}

// The values below and above in each series (or the stock), each with its deviation, as
// nearest gives them: every prefix of a series, the stock's values as they are.
ResultTable RunNearest(const TaskFields& fields, const SearchSetting& setting,
                       std::stop_token stop) {
  const char separator = setting.separator;
  NearestRequest request;
  request.wanted = Value(fields.wanted, setting);
  ResultTable table;
  table.columns = {{"Série", CellKind::Text},
                   {"En dessous", CellKind::Value},
                   {"Écart", CellKind::Deviation},
                   {"Au-dessus", CellKind::Value},
                   {"Écart", CellKind::Deviation}};
  // Only the task and the wanted value are recorded: each row comes from a search of its own, so
  // no single answer list stands for the table.
  table.answers.emplace();
  table.answers->task = Task::Nearest;
  table.answers->wanted = request.wanted;
  // Runs one search and appends one row. It reads request.values by reference, so that must be set
  // before each call.
  const auto add = [&](const std::string& name) {
    const AnswerList found = FindAnswers(request, stop);
    if (found.stopped) throw SearchStopped();
    std::optional<ExactDecimal> below, above;
    for (std::size_t k = 0; k < found.size(); ++k) {
      ExactDecimal value = found.Record(k).parts[0];
      // One record for an exact hit: it is both.
      if (!(value > request.wanted)) below = value;
      // Wanting 5000 in E12, 4700 fills only below and 5600 only above, while an exact 4700 wanted
      // fills both. The move comes last because the comparisons and the copy into below still need
      // the value.
      if (!(value < request.wanted)) above = std::move(value);
    }
    std::vector<ResultCell> cells = {{name, NAN}};
    for (const auto& value : {below, above}) {
      if (value) {
        cells.push_back(ValueCell(*value, separator));
        cells.push_back(DeviationCell(*value, request.wanted, separator, false));
      } else {
        // Two blank cells hold the place of a missing neighbour, so the row keeps its five
        // columns.
        cells.push_back({"", NAN});
        cells.push_back({"", NAN});
      }
    }
    table.rows.push_back(std::move(cells));
  };
  if (fields.stock) {
    // The form's range fields play no part here: the whole stock is searched.
    request.values = FromStock{StockOf(setting), std::nullopt, std::nullopt};
    add("mon stock");
    return table;
  }
  for (const std::string& name : SeriesInOrder(*setting.folder)) {
    // The request below keeps a pointer to this list, so the list must live until add has
    // returned. Its index range runs from 0 to 23 for 24 values, and from -1 to -1 for an empty
    // list.
    const CandidateList list = LoadSerie(*setting.folder, name, separator).candidates;
    // Every prefix, p to M, over the whole list.
    request.values = FromList{SideRange{0, kPrefixCount - 1, list.empty() ? -1 : 0,
                                        static_cast<int>(list.size()) - 1, &list},
                              separator};
    add(SeriesDisplayName(name));
  }
  return table;
}

// The number in a series name ("E24" gives 24), or nothing.
std::optional<int> SeriesNumber(std::string_view name) {
  // At least one character must follow the E, and anything but digits after it gives nothing, so
  // "E" and "E24b" have no number.
  if (name.size() < 2 || (name[0] != 'E' && name[0] != 'e')) return std::nullopt;
  int number = 0;
  for (const char c : name.substr(1)) {
    // The limit is tested before the multiplication, which keeps it from overflowing: the largest
    // step is 100000 * 10 + 9, well within an int.
    if (c < '0' || c > '9' || number > 100000) return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

// Capacitors combine the opposite way to resistors: two of 100 nF make 200 nF in parallel, a sum,
// and 50 nF in series, the product over the sum. Two resistors of 100 Ω make 50 Ω in parallel and
// 200 Ω in series.
Operation PairOperation(PairCircuit circuit, bool capacitors) {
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
  // Reached only by a value outside the cases above.
  return Operation::Product;
}

// Joins one bit for each family ticked. With none ticked all families are searched, rather than
// none.
unsigned NetworkFamilies(const TaskFields& fields) {
  const unsigned families = (fields.series_shapes ? FamilyBit(ShapeFamily::Series) : 0u) |
                            (fields.parallel_shapes ? FamilyBit(ShapeFamily::Parallel) : 0u) |
                            (fields.mixed_shapes ? FamilyBit(ShapeFamily::Mixed) : 0u);
  return families == 0 ? kAllFamilies : families;
}

// Removes the suffix only when something stands before it, so a name that is just ".lst" is kept
// whole instead of becoming blank.
std::string SeriesDisplayName(std::string_view file_name) {
  constexpr std::string_view kSuffix = ".lst";
  if (file_name.size() > kSuffix.size() && file_name.ends_with(kSuffix)) {
    file_name.remove_suffix(kSuffix.size());
  }
  return std::string(file_name);
}

// Sorts by the number in the name, so E3 comes before E12, which the order of the text would
// reverse. Names without a number follow the numbered ones.
std::vector<std::string> SeriesInOrder(const SeriesFolder& folder) {
  std::vector<std::string> names = DiscoverSeries(folder);
  std::stable_sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
    const auto nx = SeriesNumber(SeriesDisplayName(x));
    const auto ny = SeriesNumber(SeriesDisplayName(y));
    if (nx && ny) return *nx < *ny;
    // Two names without a number compare as equal, and the stable sort then leaves them in the
    // order DiscoverSeries gave.
    return nx.has_value() && !ny.has_value();
  });
  return names;
}

// Runs the task's search and returns its table; one without rows carries a reason to show in their
// place. Only Unreadable is caught, so a caller must be ready for SearchStopped.
ResultTable RunTask(const TaskFields& fields, const SearchSetting& setting, std::stop_token stop,
                    SearchProgress& progress, RequestMemo* memo) {
  ResultTable table;
  try {
    switch (fields.task) {
      case Task::Pair:
        table = RunPair(fields, setting, stop, progress, memo);
        break;
      case Task::Divider:
      case Task::Feedback:
        table = RunCircuit(fields, setting, stop, progress, memo);
        break;
      case Task::Network:
        table = RunNetwork(fields, setting, stop, progress, memo);
        break;
      case Task::Nearest:
        table = RunNearest(fields, setting, stop);
        break;
      case Task::Rc:
      case Task::Lc:
      case Task::Astable:
      case Task::Led:
        // The design tasks report progress and can be stopped too, but take no memo.
        table = RunDesignTask(fields, setting, stop, progress);
        break;
    }
  } catch (const Unreadable& unreadable) {
    table = ResultTable{};
    // Returns at once, so that the general message below does not replace this reason.
    table.empty_reason = unreadable.reason();
    return table;
  }
  if (table.rows.empty()) table.empty_reason = "Aucun résultat";
  return table;
}

}  // namespace brelune::ui::atelier
