/*
 * Takes the typed fields of the four design tasks to a form, a search and a command line.
 * BuildDesign lays out the inputs; RunDesignTask reads the texts into a request, has FindAnswers
 * search and writes the answers as table rows; DesignCommand spells the same texts as arguments. A
 * LED goes through RunLed, the other three tasks share RunFrequency. Texts are parsed only when
 * the search starts: Value throws Unread on one it cannot read, and RunDesignTask turns that into
 * a table without rows. Columns and cells are pushed separately in matching order, so they have to
 * change together.
 */
#include "ui/atelier/design_pages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <algorithm>
#include <optional>
#include <sstream>

#include "core/catalog/engineering_value.h"
#include "core/catalog/stock.h"
#include "core/requests/design_requests.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"
#include "core/text/telling_digits.h"
#include "ui/atelier/task_form.h"

namespace brelune::ui::atelier {
namespace {

QLabel* Title(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setContentsMargins(0, 6, 0, 0);
  return label;
}

// Tries the point first, then the comma, whatever separator the page's values use. Empty or
// unreadable text gives nothing, which leaves the tolerance unset in the request instead of
// stopping the search as Value does.
std::optional<ExactDecimal> Percent(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (auto value = ReadExactNumber(text, '.')) return value;
  return ReadExactNumber(text, ',');
}

// A range with a single end filled is not empty: RangeOf reads it as one value.
bool Empty(const RangeTexts& range) { return range.low.empty() && range.high.empty(); }

// The text is written from the exact value; the number beside it is rounded to a double, so it
// should not be used to write the value again.
ResultCell ValueCell(const ExactRational& value, char separator) {
  return {FormatWithPrefixExact(value, separator), static_cast<double>(ToLongDouble(value))};
}

// A computed value with the digits that carry its deviation, as the command line writes it.
ResultCell TellingCell(const ExactRational& value, int digits, char separator) {
  return {FormatWithDigits(value, digits, separator), static_cast<double>(ToLongDouble(value))};
}

// As the command line writes it, with its number in percent.
ResultCell DeviationCell(const ExactRational& value, const ExactDecimal& wanted, char separator) {
  std::string text = FormatTellingDeviation(value, wanted, separator) + "%";
  // The difference is taken relative to the size of the wanted value and keeps its sign: 990 for a
  // wanted 1000 gives -10 / 1000, so -1 percent. When Divide gives no ratio the text is still
  // written and the number is NAN.
  const auto ratio = Divide(value - ExactRational(wanted), ExactRational(Abs(wanted)));
  return {text, ratio ? static_cast<double>(ToLongDouble(*ratio)) * 100 : NAN};
}

// A field the form checks already that still cannot be read: the reason, no search.
struct Unread {
  // Becomes the table's empty_reason as it stands, hence a sentence in the interface's French.
  std::string reason;
};

// Unread has no base class, so a handler for std::exception would let it through: calls have to
// stay under the catch in RunDesignTask.
ExactDecimal Value(const std::string& text, char separator) {
  if (auto value = ReadEngineeringValue(text, separator)) return *value;
  throw Unread{"« " + text + " » n'est pas une valeur"};
}

ValueRange RangeOf(const RangeTexts& texts, char separator, const ValueRange& fallback) {
  if (Empty(texts)) return fallback;
  // One field filled: that value alone, as `--r-range 240` on the command line.
  if (texts.low.empty() || texts.high.empty()) {
    // One of the two texts is empty here, so joining them gives the filled one without asking
    // which it is: "" and "240" give 240 for both ends.
    const ExactDecimal value = Value(texts.low + texts.high, separator);
    return {value, value};
  }
  return {Value(texts.low, separator), Value(texts.high, separator)};
}

// Parses the stock from the text held in the setting, not from a file. Each call parses it again,
// so a search that takes both kinds of parts from the stock does it twice.
Stock StockOf(const SearchSetting& setting) {
  std::istringstream in(setting.stock_text);
  return ReadStock(in, setting.stock_name, setting.separator);
}

// The series name is also the file's name: "E12" loads "E12.lst" from the setting's folder. The
// folder is dereferenced on this path only, so it has to be set whenever a series is chosen, while
// a stock search does without it.
PartsSource SourceOf(bool stock, const std::string& series, const ValueRange& range,
                     const SearchSetting& setting) {
  if (stock) return FromStock{StockOf(setting), range, std::nullopt};
  return FromSeries{LoadSerie(*setting.folder, series + ".lst", setting.separator).table, range};
}

ResultTable RunLed(const TaskFields& fields, const SearchSetting& setting) {
  const char separator = setting.separator;
  LedRequest request;
  request.supply = Value(fields.supply, separator);
  request.forward = Value(fields.forward, separator);
  request.current = Value(fields.current, separator);
  // The three values are checked together, since each may read well alone. A forward voltage equal
  // to the supply is refused too: the drop would be zero, and the deviations in the table are
  // taken relative to that drop.
  if (request.current.Sign() <= 0 || request.forward.Sign() < 0 ||
      !(request.forward < request.supply)) {
    throw Unread{"Il faut un courant positif et une alimentation au-dessus de la tension directe"};
  }
  // The LED page has no range fields, so the default resistor range applies to a series and to the
  // stock alike.
  request.resistors = SourceOf(fields.stock, fields.series, DefaultResistorRange(), setting);
  const ExactDecimal drop = request.supply - request.forward;
  ResultTable table;
  table.columns = {{"R", CellKind::Value},
                   {"Écart", CellKind::Deviation},
                   {"Courant", CellKind::Value},
                   {"Puissance", CellKind::Value},
                   {"Calibre", CellKind::Text}};
  for (const LedRecord& record : FindAnswers(request)) {
    // Stands when the record carries no rating. Otherwise the rating's exact text is compared:
    // "0.125", "0.25" and "0.5" are shown as fractions, and another value keeps its number, 1
    // giving "1 W".
    std::string rating = "> 2 W";
    if (record.rating) {
      const std::string exact = WriteExactValue(*record.rating);
      rating = exact == "0.125"  ? "1/8 W"
               : exact == "0.25" ? "1/4 W"
               : exact == "0.5"  ? "1/2 W"
                                 : exact + " W";
    }
    // The deviation compares the voltage across the resistor at the wanted current with the drop.
    // With 12 V, 2.1 V and 15 mA the drop is 9.9 V; a 680 ohm resistor would take 10.2 V, about 3
    // percent above. The cells follow the order of the columns, and the rating, being text, has
    // NAN for its number.
    table.rows.push_back({ValueCell(record.resistor, separator),
                          DeviationCell(record.resistor * request.current, drop, separator),
                          ValueCell(record.current, separator),
                          ValueCell(record.power, separator),
                          {rating, NAN}});
  }
  return table;
}

// One request serves the three tasks: it is filled first, then wrapped in the type that picks the
// circuit's FindAnswers, and the answers are written under columns that depend on the task and on
// the band.
ResultTable RunFrequency(const TaskFields& fields, const SearchSetting& setting,
                         std::stop_token stop, SearchProgress& progress) {
  const char separator = setting.separator;
  const bool lc = fields.task == Task::Lc;
  const bool astable = fields.task == Task::Astable;
  FrequencyRequest request;
  request.frequency = Value(fields.wanted, separator);
  // The default range counts only when both fields are empty. The last branch, the RC one, takes
  // whatever task is neither LC nor astable, here and in the choice of the search.
  const ValueRange first = RangeOf(fields.range_a, separator,
                                   lc        ? DefaultLcInductorRange()
                                   : astable ? DefaultAstableResistorRange()
                                             : DefaultRcResistorRange());
  const ValueRange second = RangeOf(fields.range_b, separator,
                                    lc        ? DefaultLcCapacitorRange()
                                    : astable ? DefaultAstableCapacitorRange()
                                              : DefaultRcCapacitorRange());
  // The first source holds the inductors of an LC and the resistors otherwise, the second the
  // capacitors. Each has its own stock switch, so a series and the stock can be mixed.
  request.first = SourceOf(fields.stock, fields.series, first, setting);
  request.second = SourceOf(fields.c_stock, fields.c_series, second, setting);
  // Clamped while still signed: a count of -5 becomes 1, where the cast alone would make it a huge
  // unsigned number.
  request.count = static_cast<std::size_t>(std::clamp(fields.count, 1, 1000000));
  request.tolerance = Percent(fields.tolerance);
  // The single field fills the first two tolerances alike and the third is zero. Without a
  // readable value the band stays unset, and the four band columns are left out.
  if (const auto part = Percent(fields.part_tolerance)) {
    request.band = BandTolerances{*part, *part, ExactDecimal()};
  }
  // Kept only when both tolerances were read; otherwise the flag is dropped without a message.
  // DesignCommand writes its option under the matching condition on the texts.
  request.guaranteed = fields.guaranteed && request.tolerance && request.band;
  DesignAnswerList answers;
  if (astable) {
    // The request is copied into the task's own type here, so it has to be complete by now: a
    // field set on it later would not reach the search.
    AstableRequest a{request};
    if (!Empty(fields.duty)) {
      a.duty_low = Value(fields.duty.low, separator);
      a.duty_high = Value(fields.duty.high, separator);
    }
    answers = FindAnswers(a, stop, &progress);
  } else if (lc) {
    answers = FindAnswers(LcRequest{request}, stop, &progress);
  } else {
    answers = FindAnswers(RcRequest{request}, stop, &progress);
  }
  // A stopped search gives no partial table. The exception is not an Unread, so it passes through
  // RunDesignTask to its caller.
  if (answers.stopped) throw SearchStopped();

  ResultTable table;
  table.columns.push_back({"Fréquence", CellKind::Value});
  if (astable) {
    // The rows push the duty, then record.parts in their own order, so an astable record has to
    // hold R1, R2 and C in that order, and the other tasks' records two parts.
    table.columns.insert(table.columns.end(), {{"Cycle", CellKind::Deviation},
                                               {"R1", CellKind::Value},
                                               {"R2", CellKind::Value},
                                               {"C", CellKind::Value}});
  } else {
    table.columns.insert(table.columns.end(),
                         {{lc ? "L" : "R", CellKind::Value}, {"C", CellKind::Value}});
  }
  table.columns.push_back({"Écart", CellKind::Deviation});
  // These headings depend on the request's band, the cells below on each record's. The rows line
  // up as long as records carry a band exactly when the request has one; the duty and the astable
  // task are tied in the same way.
  if (request.band) {
    table.columns.insert(table.columns.end(), {{"Min", CellKind::Value},
                                               {"Écart min", CellKind::Deviation},
                                               {"Max", CellKind::Value},
                                               {"Écart max", CellKind::Deviation}});
  }
  const ExactDecimal& wanted = request.frequency;
  const ExactDecimal one = ExactDecimal::FromInteger(1);
  // Worked out over the whole list before the first row is written. digits[k] belongs to answer k,
  // so the loop has to go through the answers in this same order.
  const std::vector<std::uint8_t> digits = TellingDigitsOfList(
      answers.size(), [&](std::size_t k) { return answers.Record(k).frequency; }, wanted);
  // The ends of a band get their digits from their own value, not from the list's.
  const auto end_cell = [&](const ExactRational& end) {
    return TellingCell(end, TellingDigits(end, wanted), separator);
  };
  for (std::size_t k = 0; k < answers.size(); ++k) {
    // There can be up to a million rows to write after the search is over, so a stop is looked for
    // at each one.
    if (stop.stop_requested()) throw SearchStopped();
    const DesignRecord record = answers.Record(k);
    std::vector<ResultCell> cells = {TellingCell(record.frequency, digits[k], separator)};
    // The formatter writes a deviation from a wanted value, so the duty is passed as one plus
    // itself against one: 0.6 becomes 1.6 against 1, a deviation of 60 percent. A duty is no
    // deviation, so a leading plus sign is removed.
    if (record.duty) {
      // The duty in percent as the command line writes it.
      std::string text = FormatDeviationExact(ExactRational(one) + *record.duty, one, separator);
      if (!text.empty() && text[0] == '+') text.erase(0, 1);
      cells.push_back({text + "%", static_cast<double>(ToLongDouble(*record.duty)) * 100});
    }
    for (const ExactDecimal& part : record.parts) cells.push_back(ValueCell(part, separator));
    cells.push_back(DeviationCell(record.frequency, wanted, separator));
    if (record.band) {
      cells.push_back(end_cell(record.band->lowest));
      cells.push_back(DeviationCell(record.band->lowest, wanted, separator));
      cells.push_back(end_cell(record.band->highest));
      cells.push_back(DeviationCell(record.band->highest, wanted, separator));
    }
    table.rows.push_back(std::move(cells));
  }
  return table;
}

}  // namespace

// A task that is not a design task gives a null string.
QString DesignTitle(Task task) {
  switch (task) {
    case Task::Rc:
      return QStringLiteral("Filtre RC");
    case Task::Lc:
      return QStringLiteral("Circuit LC");
    case Task::Astable:
      return QStringLiteral("555 astable");
    case Task::Led:
      return QStringLiteral("Résistance de LED");
    default:
      return {};
  }
}

// Fills only the fields its task uses, as texts like those a user types; the others keep the
// values TaskFields starts with. The resistor series is one of these, since only the LC page sets
// f.series.
TaskFields DefaultDesignFields(Task task) {
  TaskFields f;
  f.task = task;
  f.c_series = "E12";
  switch (task) {
    case Task::Rc:
      f.wanted = "1k";
      f.range_a = {"100", "1M"};
      f.range_b = {"100p", "10u"};
      break;
    case Task::Lc:
      f.wanted = "10.7M";
      f.series = "E12";
      f.range_a = {"1n", "10m"};
      f.range_b = {"1p", "10u"};
      break;
    // In the circuit of this formula the duty is (R1 + R2) / (R1 + 2 R2), which lies between one
    // half and one, so 50 to 100 rules out no pair of resistors.
    case Task::Astable:
      f.wanted = "1k";
      f.duty = {"50", "100"};
      f.range_a = {"1k", "1M"};
      f.range_b = {"100p", "100u"};
      break;
    // These give R = (12 - 2.1) / 0.015 = 660 ohms. The V in "2V1" stands where the decimal point
    // would be.
    case Task::Led:
      f.supply = "12";
      f.forward = "2V1";
      f.current = "15m";
      break;
    default:
      break;
  }
  return f;
}

// Rows appear in the order of the calls, and Tab follows the order in which the widgets are
// created, so moving a call moves both. Only the members of the task's own fields are set here.
void TaskForm::BuildDesign(const QStringList& series) {
  const auto combo = [&](const QString& label, const QString& accessible) {
    auto* box = new QComboBox(this);
    box->addItems(series);
    // The separator takes an index of its own: after five series, at 0 to 4, it sits at 5 and the
    // stock item at 6. An index past the series is therefore not simply their count.
    box->insertSeparator(box->count());
    box->addItem(QString::fromUtf8(kStockItem));
    box->setAccessibleName(accessible);
    layout_->addRow(label, box);
    // The label exists only once addRow has made it from the text. Its buddy is the widget that
    // the letter after & gives the focus to.
    qobject_cast<QLabel*>(layout_->labelForField(box))->setBuddy(box);
    // Connected after the box is filled: the first item added moves the current index from -1 to
    // 0, which would announce a change while the form is still being built.
    connect(box, &QComboBox::currentIndexChanged, this, &TaskForm::changed);
    return box;
  };
  layout_->addRow(Title(QStringLiteral("Ce que vous cherchez"), this));
  if (task_ == Task::Led) {
    supply_ = AddValue(QStringLiteral("&Alimentation\u00a0:"), FieldKind::PositiveValue, false,
                       QStringLiteral("tension d'alimentation"));
    forward_ = AddValue(QStringLiteral("Tension &directe\u00a0:"), FieldKind::PositiveValue, false,
                        QStringLiteral("tension directe de la LED"));
    current_ = AddValue(QStringLiteral("&Courant\u00a0:"), FieldKind::PositiveValue, false,
                        QStringLiteral("courant de la LED"));
    formula_ = new QLabel(QStringLiteral("R = (Valim − Vf) / I, puissance I² R"), this);
    layout_->addRow(QStringLiteral("Formule\u00a0:"), formula_);
    layout_->addRow(Title(QStringLiteral("Composants"), this));
    series_ = combo(QStringLiteral("&Série\u00a0:"), QStringLiteral("série"));
    // The LED page ends here, without ranges, capacitors, tolerances or count.
    return;
  }
  const bool lc = task_ == Task::Lc;
  wanted_ = AddValue(QStringLiteral("&Fréquence\u00a0:"), FieldKind::PositiveValue, false,
                     QStringLiteral("fréquence voulue"));
  wanted_->edit()->setPlaceholderText(QStringLiteral("par exemple 1k, 10.7M"));
  formula_ = new QLabel(task_ == Task::Rc ? QStringLiteral("f = 1 / (2π R C)")
                        : lc              ? QStringLiteral("f = 1 / (2π √(L C))")
                                          : QStringLiteral("f = 1 / (ln 2 (R1 + 2 R2) C)"),
                        this);
  formula_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout_->addRow(QStringLiteral("Formule\u00a0:"), formula_);
  if (task_ == Task::Astable) {
    AddRange(QStringLiteral("Rapport c&yclique (%)\u00a0:"), QStringLiteral("rapport cyclique"),
             duty_low_, duty_high_, false);
  }
  layout_->addRow(Title(QStringLiteral("Composants"), this));
  series_ =
      combo(lc ? QStringLiteral("&Série des inductances\u00a0:")
               : QStringLiteral("&Série des résistances\u00a0:"),
            lc ? QStringLiteral("série des inductances") : QStringLiteral("série des résistances"));
  // The letters after & in this method's labels differ within a page: F, Y, S, R or U, N and D. A
  // new label needs a free one, since a shortcut shared by two labels is ambiguous.
  AddRange(
      lc ? QStringLiteral("Ind&uctances\u00a0:") : QStringLiteral("&Résistances\u00a0:"),
      lc ? QStringLiteral("valeurs des inductances") : QStringLiteral("valeurs des résistances"),
      a_low_, a_high_, false);
  c_series_ = combo(QStringLiteral("Série des co&ndensateurs\u00a0:"),
                    QStringLiteral("série des condensateurs"));
  AddRange(QStringLiteral("Con&densateurs\u00a0:"), QStringLiteral("valeurs des condensateurs"),
           b_low_, b_high_, false);
  AddTolerances();
  AddCount();
}

ResultTable RunDesignTask(const TaskFields& fields, const SearchSetting& setting,
                          std::stop_token stop, SearchProgress& progress) {
  try {
    // The LED search takes neither the stop token nor the progress, so it runs to its end. Only
    // Unread is caught; what reading a series or a stock throws goes on to the caller.
    return fields.task == Task::Led ? RunLed(fields, setting)
                                    : RunFrequency(fields, setting, stop, progress);
  } catch (const Unread& unread) {
    ResultTable table;
    table.empty_reason = unread.reason;
    return table;
  }
}

std::vector<std::string> DesignCommand(const TaskFields& fields, const std::string& stock_path,
                                       char separator) {
  std::vector<std::string> args;
  // The values are passed on as typed, so a separator other than the point has to be told; it
  // comes ahead of the task's name.
  if (separator != '.') args.insert(args.end(), {"--separator", std::string(1, separator)});
  const auto add = [&](const char* option, const std::string& value) {
    args.emplace_back(option);
    args.push_back(value);
  };
  // Mirrors RangeOf: "1k" and "1M" give "1k:1M", while a single filled end gives that value alone.
  // Two empty ends would give a bare colon, so the calls are guarded by Empty.
  const auto range = [](const RangeTexts& r) {
    return r.low.empty() != r.high.empty() ? r.low + r.high : r.low + ":" + r.high;
  };
  if (fields.task == Task::Led) {
    args.emplace_back("led");
    add("--supply", fields.supply);
    add("--vf", fields.forward);
    add("--current", fields.current);
    if (fields.stock) {
      add("--stock", stock_path);
    } else {
      add("--series", fields.series);
    }
    return args;
  }
  const bool lc = fields.task == Task::Lc;
  args.emplace_back(lc ? "lc" : fields.task == Task::Rc ? "rc" : "astable");
  if (fields.task == Task::Astable && !Empty(fields.duty)) add("--duty", range(fields.duty));
  if (fields.stock) {
    add(lc ? "--l-stock" : "--r-stock", stock_path);
  } else {
    add(lc ? "--l-series" : "--r-series", fields.series);
  }
  if (!Empty(fields.range_a)) add(lc ? "--l-range" : "--r-range", range(fields.range_a));
  if (fields.c_stock) {
    add("--c-stock", stock_path);
  } else {
    add("--c-series", fields.c_series);
  }
  if (!Empty(fields.range_b)) add("--c-range", range(fields.range_b));
  add("--closest", std::to_string(fields.count));
  if (!fields.tolerance.empty()) add("--tolerance", fields.tolerance);
  if (!fields.part_tolerance.empty()) add("--part-tolerance", fields.part_tolerance);
  if (fields.guaranteed && !fields.tolerance.empty() && !fields.part_tolerance.empty()) {
    args.emplace_back("--guaranteed");
  }
  // A value that starts with a minus would be taken for an option; by the usual convention "--"
  // ends the options. The frequency is the one argument without an option name, so it stays last.
  if (!fields.wanted.empty() && fields.wanted[0] == '-') args.emplace_back("--");
  args.push_back(fields.wanted);
  return args;
}

}  // namespace brelune::ui::atelier
