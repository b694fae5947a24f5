/*
 * Turns the answers stored with a result table into data to draw or compute: a captioned schematic
 * of one row, a tolerance chart of several rows, a yield request, and the histogram of its result.
 * Rows are checked first, then read as records whose exact values are formatted with the caller's
 * separator. A yield takes two steps: YieldRequestOfRow builds the request, and HistogramOf
 * expects that same request and row together with the result. An empty optional means there is
 * nothing to draw, and the hint functions supply a sentence for the usual reasons. No state is
 * kept between calls.
 */
#include "ui/atelier/answer_pictures.h"

#include <array>

#include "core/answers/network.h"
#include "core/circuits/band_picture.h"
#include "core/text/exact_text.h"
#include "core/text/telling_digits.h"

namespace brelune::ui::atelier {
namespace {

// Folds three cases into one null check: no answers block, a block without records, and the
// nearest-value task, which has no picture. The pointer leads into the table, so it must not
// outlive it.
const TableAnswers* AnswersOf(const ResultTable& table) {
  if (!table.answers || !table.answers->answers || table.answers->task == Task::Nearest) {
    return nullptr;
  }
  return &*table.answers;
}

// Both limits count, since callers read the record and may also read the row's displayed cells.
// With 5 records and 3 rows, row 3 is refused. Once this is true, table.answers may be
// dereferenced.
bool HasRow(const ResultTable& table, std::size_t row) {
  const TableAnswers* answers = AnswersOf(table);
  return answers != nullptr && row < answers->answers->size() && row < table.rows.size();
}

std::string Text(const ExactRational& value, char separator) {
  return FormatWithPrefixExact(value, separator);
}

// A band's end as the table writes it: with the digits that carry its deviation.
std::string EndText(const ExactRational& end, const ExactDecimal& wanted, char separator) {
  return FormatWithDigits(end, TellingDigits(end, wanted), separator);
}

// The value is written exactly with a point, then the point is swapped: 0.5 with a comma as
// separator reads 0,5. The no-break space keeps the sign on the number's line.
std::string PercentText(const ExactDecimal& percent, char separator) {
  std::string text = WriteExactValue(ExactRational(percent));
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return text + "\u00A0%";
}

// "3.3" becomes "3.3 V", "800m" becomes "800 mV".
std::string Volts(const std::string& value) {
  std::size_t digits = 0;
  // The text already carries the caller's separator, so point and comma both belong to the number.
  // What remains is the unit prefix, possibly empty, and lands right before the V.
  while (digits < value.size() &&
         ((value[digits] >= '0' && value[digits] <= '9') || value[digits] == '.' ||
          value[digits] == ',' || value[digits] == '-')) {
    ++digits;
  }
  return value.substr(0, digits) + "\u00A0" + value.substr(digits) + "V";
}

bool Wiring(const TableAnswers& answers) {
  return answers.circuit == PairCircuit::Parallel || answers.circuit == PairCircuit::Series;
}

// What the pair computes, as the form's formula writes it.
std::string PairFormula(const TableAnswers& answers) {
  // Capacitors swap the two wiring formulas: 100 and 100 in parallel make 50 as resistors but 200
  // as capacitors. The other circuits ignore the flag.
  const bool capacitors = Wiring(answers) && answers.capacitors;
  switch (answers.circuit) {
    case PairCircuit::Product:
      return "A \u00D7 B";
    case PairCircuit::Parallel:
      return capacitors ? "A + B" : "A \u00D7 B / (A + B)";
    case PairCircuit::Series:
      return capacitors ? "A \u00D7 B / (A + B)" : "A + B";
    case PairCircuit::Ratio:
      return "B / (A + B)";
    case PairCircuit::Gain:
      return "1 + A / B";
  }
  return {};
}

// Meant for records whose shape is a network. The index is used unchecked, so it must come from
// the same shape list.
std::string_view PatternOf(const AnswerRecord& record) {
  return NetworkShapes()[record.shape.network].pattern;
}

// A row's answer in a few characters, for the chart's rows.
std::string RowLabel(const ResultTable& table, const TableAnswers& answers,
                     const AnswerRecord& record, std::size_t row, char separator) {
  // A network may have more or fewer than two parts, so its first cell serves as label; the code
  // below needs at least two parts.
  if (answers.task == Task::Network) return table.rows[row][0].text;
  const std::string a = Text(ExactRational(record.parts[0]), separator);
  const std::string b = Text(ExactRational(record.parts[1]), separator);
  if (answers.task == Task::Pair) {
    switch (answers.circuit) {
      case PairCircuit::Product:
        return a + " \u00D7 " + b;
      case PairCircuit::Parallel:
        return a + " // " + b;
      case PairCircuit::Series:
        return a + " + " + b;
      // Here A and B play unequal roles that no single sign expresses, so both are named in the
      // label.
      case PairCircuit::Ratio:
      case PairCircuit::Gain:
        break;
    }
    return "A " + a + ", B " + b;
  }
  return a + ", " + b;
}

}  // namespace

std::optional<Schematic> SchematicOfRow(const ResultTable& table, std::size_t row,
                                        char separator) {
  if (!HasRow(table, row)) return std::nullopt;
  const TableAnswers& answers = *table.answers;
  const AnswerRecord record = answers.answers->Record(row);
  std::vector<SchematicText> parts;
  for (std::size_t i = 0; i < record.parts.size(); ++i) {
    // Names stay empty here because they depend on the task; the cases below fill them in.
    parts.push_back({"", Text(ExactRational(record.parts[i]), separator)});
  }
  const std::string value = Text(record.value, separator);
  Schematic schematic;
  std::vector<std::string> captions;
  switch (answers.task) {
    case Task::Pair: {
      parts[0].name = "A";
      parts[1].name = "B";
      const std::string formula = PairFormula(answers) + " = " + value;
      switch (answers.circuit) {
        case PairCircuit::Product:
          schematic = TimeConstantSchematic(parts[0], parts[1]);
          captions.push_back("\u03C4 = " + formula);
          break;
        case PairCircuit::Parallel:
        case PairCircuit::Series:
          schematic =
              NetworkSchematic(answers.circuit == PairCircuit::Series ? "A + B" : "A // B",
                               answers.capacitors, parts);
          captions.push_back(formula);
          break;
        case PairCircuit::Ratio:
          schematic = DividerSchematic(parts[0], parts[1]);
          captions.push_back("Vout / Vin = " + formula);
          break;
        case PairCircuit::Gain:
          schematic = AmplifierSchematic(parts[0], parts[1]);
          captions.push_back("Gain = " + formula);
          break;
      }
      break;
    }
    case Task::Divider: {
      parts[0].name = "R1";
      parts[1].name = "R2";
      const std::string vin = answers.source ? Volts(Text(*answers.source, separator)) : "Vin";
      // The load lies across R2, so the two are combined first: with R1, R2 and RL all 1k, R2 //
      // RL is 500 and 3 V in gives 1 V, not 1.5 V. The break at the end of this block skips the
      // unloaded form.
      if (answers.load) {
        schematic = LoadedDividerSchematic(parts[0], parts[1],
                                           {"RL", Text(ExactRational(*answers.load), separator)});
        captions.push_back("Vout = " + vin +
                           " \u00D7 (R2 // RL) / (R1 + R2 // RL) = " + Volts(value));
        break;
      }
      schematic = DividerSchematic(parts[0], parts[1]);
      captions.push_back("Vout = " + vin + " \u00D7 R2 / (R1 + R2) = " + Volts(value));
      break;
    }
    case Task::Feedback: {
      parts[0].name = "R1";
      parts[1].name = "R2";
      const std::string vref = answers.source ? Volts(Text(*answers.source, separator)) : "Vref";
      // The two forms swap the resistors' roles. With R1 = 1k and R2 = 3k, the adjust form
      // multiplies the reference by 4 before adding Iadj × R2, the feedback form by 1.33.
      schematic =
          RegulatorSchematic(answers.adjust ? RegulatorForm::Adjust : RegulatorForm::Feedback,
                             parts[0], parts[1], SchematicEnds{"Vin", "Vout", vref});
      captions.push_back("Vout = " + vref +
                         (answers.adjust ? " \u00D7 (1 + R2 / R1) + Iadj \u00D7 R2 = "
                                         : " \u00D7 (1 + R1 / R2) = ") +
                         Volts(value));
      break;
    }
    case Task::Network: {
      // The texts in the pattern's letter order: the record's parts.
      const char letter = answers.capacitors ? 'C' : 'R';
      for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].name = std::string(1, letter) + std::to_string(i + 1);
      }
      schematic = NetworkSchematic(PatternOf(record), answers.capacitors, parts);
      captions.push_back(table.rows[row][0].text + " = " + value);
      break;
    }
    // Listed one by one, without a default, so that a compiler can warn when a new task is not
    // handled here.
    case Task::Nearest:
    case Task::Rc:
    case Task::Lc:
    case Task::Astable:
    case Task::Led:
      return std::nullopt;
  }
  // Captions go on last, because the cases above assign the whole schematic and would drop any
  // added earlier.
  AddCaptions(schematic, captions);
  return schematic;
}

std::optional<pictures::ToleranceChartData> ChartOfRows(const ResultTable& table,
                                                        const std::vector<std::size_t>& rows,
                                                        int selected, char separator) {
  const TableAnswers* answers = AnswersOf(table);
  // Only the parts' tolerance is required; without a tolerance on the wanted value the chart is
  // still made.
  if (answers == nullptr || !answers->part_tolerance) return std::nullopt;
  pictures::ToleranceChartData chart;
  const ExactDecimal tolerance = answers->tolerance.value_or(ExactDecimal());
  const WantedBand band = WantedBandOf(answers->wanted, tolerance);
  // Doubles serve for the chart's positions; the texts below are written from the exact values, so
  // this rounding never reaches a label.
  chart.wanted = ToDouble(answers->wanted);
  chart.band_low = ToDouble(band.low);
  chart.band_high = ToDouble(band.high);
  chart.wanted_text = Text(ExactRational(answers->wanted), separator);
  if (answers->tolerance) chart.tolerance_text = PercentText(*answers->tolerance, separator);
  chart.band_low_text = EndText(band.low, answers->wanted, separator);
  chart.band_high_text = EndText(band.high, answers->wanted, separator);
  chart.separator = separator;
  for (const std::size_t row : rows) {
    // Rows without a record are skipped, so the chart can hold fewer lines than were asked for.
    if (!HasRow(table, row)) continue;
    const AnswerRecord record = answers->answers->Record(row);
    // Without a stored band the row shrinks to a point: lowest and highest both equal the value.
    const ToleranceBand exact = record.band.value_or(ToleranceBand{record.value, record.value});
    const BandPicture picture = PictureOfBand(record.value, exact, band);
    pictures::ToleranceRow line;
    line.label = RowLabel(table, *answers, record, row, separator);
    line.nominal = picture.nominal;
    line.lowest = picture.lowest;
    line.highest = picture.highest;
    // With no tolerance given, the band above rests on a default value, so no row may count as
    // within it.
    line.within = answers->tolerance.has_value() && picture.within;
    line.nominal_text = EndText(record.value, answers->wanted, separator);
    line.lowest_text = EndText(exact.lowest, answers->wanted, separator);
    line.highest_text = EndText(exact.highest, answers->wanted, separator);
    chart.rows.push_back(std::move(line));
  }
  // The index refers to the lines kept in the chart, not to table rows. With three lines, 0 to 2
  // pass and anything else becomes -1, no selection.
  chart.selected = selected >= 0 && selected < static_cast<int>(chart.rows.size()) ? selected : -1;
  return chart;
}

std::optional<YieldRequest> YieldRequestOfRow(const ResultTable& table, std::size_t row,
                                              YieldSpread spread) {
  if (!HasRow(table, row)) return std::nullopt;
  const TableAnswers& answers = *table.answers;
  // Both are needed: one sets the band a result must fall in, the other how far the parts may
  // stray.
  if (!answers.tolerance || !answers.part_tolerance) return std::nullopt;
  const AnswerRecord record = answers.answers->Record(row);
  YieldRequest request;
  switch (answers.task) {
    case Task::Pair:
      request.task = "paire";
      break;
    case Task::Divider:
      request.task = "pont";
      break;
    case Task::Feedback:
      request.task = "régulateur";
      break;
    case Task::Network:
      request.task = "réseau";
      break;
    case Task::Nearest:
    case Task::Rc:
    case Task::Lc:
    case Task::Astable:
    case Task::Led:
      return std::nullopt;
  }
  // The shape is given either by its row or by a pattern; the capacitor flag is passed only with
  // the pattern.
  if (record.shape.row != nullptr) {
    request.row = record.shape.row;
  } else {
    request.pattern = std::string(PatternOf(record));
    request.capacitors = answers.capacitors;
  }
  for (const ExactDecimal& part : record.parts) {
    request.parts.push_back({part, *answers.part_tolerance});
  }
  // The source voltage joins as a further value with its own tolerance, a default one if none was
  // given.
  if (answers.task == Task::Divider && answers.source) {
    request.scale = YieldPart{*answers.source, answers.source_tolerance.value_or(ExactDecimal())};
  } else if (answers.task == Task::Feedback && answers.source) {
    request.scale = YieldPart{*answers.source, answers.source_tolerance.value_or(ExactDecimal())};
  }
  // A load or an ADJ pin: the circuit's own formula.
  if (answers.load || answers.adjust) {
    // The circuit replaces the row set earlier, so the row pointer is cleared. If both a load and
    // the adjust flag were set, the load would decide the kind.
    CircuitForm form;
    form.kind = answers.load ? CircuitKind::Divider : CircuitKind::Adjust;
    form.load = answers.load;
    form.adjust_current = answers.adjust_current;
    request.row = nullptr;
    request.circuit = form;
  }
  request.wanted = answers.wanted;
  request.tolerance = *answers.tolerance;
  request.spread = spread;
  return request;
}

pictures::YieldHistogramData HistogramOf(const ResultTable& table, std::size_t row,
                                         const YieldRequest& request, const YieldResult& result,
                                         char separator) {
  pictures::YieldHistogramData data = pictures::HistogramDataOf(result);
  data.separator = separator;
  data.wanted_text = Text(ExactRational(request.wanted), separator);
  data.tolerance_text = PercentText(request.tolerance, separator);
  const WantedBand band = WantedBandOf(request.wanted, request.tolerance);
  data.band_low_text = EndText(band.low, request.wanted, separator);
  data.band_high_text = EndText(band.high, request.wanted, separator);
  data.spread_text = request.spread == YieldSpread::Uniform
                         ? "loi uniforme"
                         : "loi normale, \u03C3 = tolérance / 3";
  // If the row is gone or has no band, the two end texts stay as HistogramDataOf left them.
  if (HasRow(table, row)) {
    const AnswerRecord record = table.answers->answers->Record(row);
    // The row's exact band: the same tolerances as the draws, so the same ends.
    if (record.band) {
      data.lowest_text = EndText(record.band->lowest, request.wanted, separator);
      data.highest_text = EndText(record.band->highest, request.wanted, separator);
    }
  }
  return data;
}

// An empty string means no hint. The task is read directly, since AnswersOf returns null for the
// nearest-value task and would hide the reason.
std::string SchematicHint(const ResultTable& table) {
  if (table.answers && table.answers->task == Task::Nearest) {
    return "Une valeur normalisée seule : pas de schéma.";
  }
  if (table.rows.empty()) return "Aucune réponse à dessiner.";
  return {};
}

std::string ChartHint(const ResultTable& table) {
  if (table.answers && table.answers->task == Task::Nearest) {
    return "Pas de tolérance pour une valeur normalisée.";
  }
  // Tested before emptiness, so a missing part tolerance is named even when there are no rows;
  // ChartOfRows refuses on the same condition.
  if (table.answers && !table.answers->part_tolerance) {
    return "Donnez la tolérance des pièces pour voir la plage de chaque réponse.";
  }
  if (table.rows.empty()) return "Aucune réponse à dessiner.";
  return {};
}

std::string YieldHint(const ResultTable& table) {
  if (table.answers && table.answers->task == Task::Nearest) {
    return "Pas de rendement pour une valeur normalisée.";
  }
  // Mirrors the two tolerances YieldRequestOfRow requires; a change to one condition must be made
  // in the other.
  if (table.answers && (!table.answers->tolerance || !table.answers->part_tolerance)) {
    return "Donnez l'écart permis et la tolérance des pièces pour voir le rendement.";
  }
  if (table.rows.empty()) return "Aucune réponse à dessiner.";
  return {};
}

}  // namespace brelune::ui::atelier
