/*
 * Finds and writes the parts whose frequency comes closest to the one asked for, for RC, LC and
 * astable circuits alike. RunFrequencyCommand turns the options into two sources of values, one
 * for resistors or inductors and one for capacitors, fills one request and hands it to the search
 * for the task. Each answer then becomes a list of formatted cells, written either as table
 * columns or as JSON fields. Headers, cells and the hidden CSV columns are built separately and
 * have to keep the same order.
 */
#include "cli/design_rows.h"

#include <string>
#include <vector>

#include "cli/answer_rows.h"
#include "cli/command_support.h"
#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/stock_sides.h"
#include "cli/text.h"
#include "core/catalog/series.h"
#include "core/requests/design_requests.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"
#include "core/text/telling_digits.h"

namespace brelune::cli {
namespace {

// One kind of part: its options and its defaults.
struct Kind {
  // The references borrow from the Options, which must outlive the Kind. The option names are kept
  // beside the values so that an error can name the option the user typed.
  const std::optional<std::string>& series;
  const std::optional<std::string>& stock;
  const std::optional<std::string>& range;
  const char* series_option;
  const char* stock_option;
  const char* range_option;
  std::string_view default_series;
  ValueRange default_range;
};

// Turns one kind of part into the values to search: a stock if one is given, otherwise the named
// series or the default one. The range and the excluded values apply in both cases. A stock would
// silently win over a series, which is why CheckFrequencyCommand refuses the two together.
PartsSource SourceOf(const Kind& kind, const Options& options, const Setting& setting) {
  // The range is read before any stock or series is loaded, so a faulty range is reported first.
  const ValueRange range = kind.range
                               ? ReadRange(*kind.range, setting.separator, kind.range_option, false)
                               : kind.default_range;
  const std::vector<ExactDecimal> excluded = ExcludedValues(options, setting.separator);
  if (kind.stock)
    return FromStock{LoadStock(*kind.stock, setting.separator), range, std::nullopt, excluded};
  const auto listing = DiscoverSeries(setting.folder);
  // The default is a bare series name and needs ".lst" added to be looked up as a file, while a
  // name from the user is passed as typed.
  const std::string name = ResolveSeries(
      listing, kind.series ? *kind.series : std::string(kind.default_series) + ".lst");
  return FromSeries{LoadSerie(setting.folder, name, setting.separator).table, range, excluded};
}

// Gives the tolerances behind the Min and Max columns, or nothing when no tolerance was set, which
// drops those columns. A tolerance for one kind of part takes precedence over the shared one: with
// --part-tolerance 5 and --c-tolerance 10, the first kind gets 5 and the capacitors 10.
std::optional<BandTolerances> BandOf(const Options& options,
                                     const std::optional<std::string>& first) {
  const auto& c = options.design.c_tolerance;
  if (!options.part_tolerance && !first && !c) return std::nullopt;
  return BandTolerances{Percent(first ? first : options.part_tolerance),
                        Percent(c ? c : options.part_tolerance), ExactDecimal()};
}

// The duty's percent with two decimals: 100 x duty as a deviation of 1 + duty from 1.
std::string DutyText(const ExactRational& duty, char separator) {
  const ExactDecimal one = ExactDecimal::FromInteger(1);
  // A duty of 0.6 is formatted as the deviation of 1.6 from 1, which is +60.00, and then loses its
  // plus sign: 60.00%. This reuses the exact rounding and the decimal separator of the deviation
  // column.
  std::string text = FormatDeviationExact(ExactRational(one) + duty, one, separator);
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  return text + "%";
}

}  // namespace

void CheckFrequencyCommand(const Options& options) {
  const auto& d = options.design;
  // A tolerance on any one kind of part counts as a band, as does the shared one.
  const bool band = options.part_tolerance || d.r_tolerance || d.c_tolerance || d.l_tolerance;
  CheckGuaranteed(options, band, "--part-tolerance, --r-tolerance, --l-tolerance ou --c-tolerance");
  // The message starts with the pair of options concerned, and the calls below run in turn, so
  // only the first conflicting pair is reported.
  const auto both = [](const std::optional<std::string>& series,
                       const std::optional<std::string>& stock, const char* what) {
    if (series && stock) throw UsageError(std::string(what) + " : l'un ou l'autre");
  };
  both(d.r_series, d.r_stock, "--r-stock remplace --r-series");
  both(d.l_series, d.l_stock, "--l-stock remplace --l-series");
  both(d.c_series, d.c_stock, "--c-stock remplace --c-series");
}

int RunFrequencyCommand(const Options& options, std::ostream& out, std::ostream& err,
                        FrequencyTask task) {
  const Setting setting = MakeSetting(options);
  const char separator = setting.separator;
  const ExactDecimal wanted = ReadValue(options.operand, separator, "fréquence voulue");
  // Deviations are measured relative to the wanted frequency, so zero would leave them undefined,
  // and no combination of positive parts gives a negative one.
  if (wanted.Sign() <= 0) {
    throw UsageError("la fréquence doit être positive : " + Quoted(options.operand));
  }
  const DesignOptions& d = options.design;
  const bool lc = task == FrequencyTask::Lc;
  const bool astable = task == FrequencyTask::Astable;
  // The first kind is the inductor for lc and the resistor otherwise. In the astable, R1 and R2
  // both draw on this one source. Only the default range differs between rc and astable.
  const Kind first =
      lc ? Kind{d.l_series,
                d.l_stock,
                d.l_range,
                "--l-series",
                "--l-stock",
                "--l-range",
                kDefaultInductorSeries,
                DefaultLcInductorRange()}
         : Kind{d.r_series,     d.r_stock,
                d.r_range,      "--r-series",
                "--r-stock",    "--r-range",
                kDefaultSeries, astable ? DefaultAstableResistorRange() : DefaultRcResistorRange()};
  const Kind second{d.c_series,
                    d.c_stock,
                    d.c_range,
                    "--c-series",
                    "--c-stock",
                    "--c-range",
                    kDefaultDesignCapacitorSeries,
                    lc        ? DefaultLcCapacitorRange()
                    : astable ? DefaultAstableCapacitorRange()
                              : DefaultRcCapacitorRange()};

  FrequencyRequest request;
  request.frequency = wanted;
  request.first = SourceOf(first, options, setting);
  request.second = SourceOf(second, options, setting);
  // Zero stands for --closest not given, so the default count applies.
  request.count = options.closest > 0 ? options.closest : kDefaultAnswerCount;
  if (options.tolerance.has_value()) request.tolerance = ReadTolerance(*options.tolerance)->exact;
  // The first tolerance has to follow the same choice as the first source: inductors for lc,
  // resistors otherwise.
  request.band = BandOf(options, lc ? d.l_tolerance : d.r_tolerance);
  request.guaranteed = options.guaranteed;
  DesignAnswerList answers;
  if (astable) {
    // The common request is copied into the astable one here, so every shared field has to be set
    // before this point.
    AstableRequest astable_request{request};
    if (d.duty) {
      auto [low, high] = ReadValueRange(*d.duty, separator, "--duty");
      // The duty bounds are percents, not fractions: 50:60 goes into the request as 50 and 60. A
      // high end of exactly 100 is accepted.
      if (ExactDecimal::FromInteger(100) < high) {
        throw UsageError("rapport cyclique incorrect pour --duty : " + Quoted(*d.duty) +
                         " (BAS:HAUT en pour cent, de 0 à 100 : 50:60)");
      }
      astable_request.duty_low = low;
      astable_request.duty_high = high;
    }
    answers = FindAnswers(astable_request);
  } else if (lc) {
    answers = FindAnswers(LcRequest{request});
  } else {
    answers = FindAnswers(RcRequest{request});
  }
  // Leaves before a writer is created, so an empty list gets no header or row from this function.
  if (answers.empty()) return *Unfound(SearchOutcome::NoMatch, options, out, err);

  // The order fixed here is frequency, duty for the astable, parts, deviation, then the four band
  // columns. The cells of each answer are pushed in the same order below, and a change to one
  // needs the same change to the other.
  std::vector<std::string> headers = {"Fréquence"};
  if (astable) headers.push_back("Cycle");
  if (astable) {
    headers.insert(headers.end(), {"R1", "R2", "C"});
  } else {
    headers.insert(headers.end(), {lc ? "L" : "R", "C"});
  }
  headers.push_back("Écart");
  if (request.band) headers.insert(headers.end(), {"Min", "Écart min", "Max", "Écart max"});
  const bool json = options.format == Format::Json;
  const bool csv = options.format == Format::Csv;
  const std::size_t part_count = astable ? 3 : 2;
  std::vector<Column> shown;
  for (const std::string& header : headers) shown.push_back({header, ""});
  // CSV: each value's plain number from its exact value, kept beside.
  static constexpr std::string_view kPartNames[] = {"part0_exact", "part1_exact", "part2_exact"};
  if (csv) {
    // Walks the headers by position to attach the source of each number. An astable with a band
    // has 10 shown columns, 0 for the frequency, 1 for the duty, 2 to 4 for the parts, 5 for the
    // deviation and 6 to 9 for the band.
    std::size_t at = 0;
    shown[at++].number = "frequency_exact";
    if (astable) shown[at++].number = kFromDeviation;
    for (std::size_t i = 0; i < part_count; ++i) shown[at++].number = kPartNames[i];
    shown[at++].number = kFromDeviation;
    if (request.band) {
      shown[at++].number = "lowest_exact";
      shown[at++].number = kFromDeviation;
      shown[at++].number = "highest_exact";
      shown[at++].number = kFromDeviation;
    }
    // The hidden columns come after all the shown ones, and their names must match those attached
    // above, or the number fields stay empty. The astable with a band adds 6 of them, so each of
    // its rows needs 16 cells.
    shown.push_back({"", "frequency_exact", true});
    for (std::size_t i = 0; i < part_count; ++i) shown.push_back({"", kPartNames[i], true});
    if (request.band) {
      shown.push_back({"", "lowest_exact", true});
      shown.push_back({"", "highest_exact", true});
    }
  }
  // Exactly one of the two writers is created, by the json flag, and the same flag guards each
  // later use. The JSON writer is given views into headers, so that vector must not change from
  // here on.
  std::optional<JsonRows> rows;
  std::optional<ColumnRows> table;
  if (json) {
    rows.emplace(out, answers.size(),
                 std::vector<std::string_view>(headers.begin(), headers.end()));
  } else {
    table.emplace(out, options.format, shown, answers.size());
  }
  // Each frequency with the digits that carry its deviation, as the pairs' answers.
  const std::vector<std::uint8_t> digits = TellingDigitsOfList(
      answers.size(), [&](std::size_t k) { return answers.Record(k).frequency; }, wanted);
  // The band's ends are not part of the list, so each gets its digits from its own distance to the
  // wanted frequency.
  const auto end_text = [&](const ExactRational& end) {
    return FormatWithDigits(end, TellingDigits(end, wanted), separator);
  };
  std::vector<std::string> parts;
  for (std::size_t k = 0; k < answers.size(); ++k) {
    const DesignRecord record = answers.Record(k);
    std::vector<std::string> cells = {FormatWithDigits(record.frequency, digits[k], separator)};
    // The duty cell depends on the record while its header depends on the task. The two must
    // agree, or the cells after it shift by one column.
    if (record.duty) cells.push_back(DutyText(*record.duty, separator));
    for (const ExactDecimal& part : record.parts) {
      cells.push_back(FormatWithPrefixExact(part, separator));
    }
    cells.push_back(TellingDeviationCell(record.frequency, wanted, separator));
    if (record.band) {
      cells.push_back(end_text(record.band->lowest));
      cells.push_back(TellingDeviationCell(record.band->lowest, wanted, separator));
      cells.push_back(end_text(record.band->highest));
      cells.push_back(TellingDeviationCell(record.band->highest, wanted, separator));
    }
    if (!json) {
      for (const std::string& cell : cells) table->Add(cell);
      // The exact texts fill the hidden columns in the order they were declared: frequency, parts,
      // then the lowest and highest ends. The other table formats declared no such columns and
      // must not receive them.
      if (csv) {
        table->Add(WriteExactValue(record.frequency));
        for (const ExactDecimal& part : record.parts) table->Add(WriteExactValue(part));
        if (record.band) {
          table->Add(WriteExactValue(record.band->lowest));
          table->Add(WriteExactValue(record.band->highest));
        }
      }
      continue;
    }
    // The vector is reused from one answer to the next, so it has to be emptied first.
    parts.clear();
    for (const ExactDecimal& part : record.parts) parts.push_back(WriteExactValue(part));
    rows->Field("parts", parts).Field("frequency", cells[0]);
    std::size_t at = 1;
    if (record.duty) {
      rows->Field("duty", cells[at++]).Field("duty_exact", WriteExactValue(*record.duty));
    }
    // JSON gives the parts as exact values, so their formatted cells are stepped over. For rc, at
    // goes from 1 to 3, the deviation; for astable, from 2 to 5.
    at += record.parts.size();
    rows->Field("deviation", cells[at++]);
    if (record.product) rows->Field(lc ? "lc_exact" : "rc_exact", WriteExactValue(*record.product));
    // A root's value is no fraction: only the exact frequencies are written as such.
    if (record.frequency_exact) rows->Field("frequency_exact", WriteExactValue(record.frequency));
    // By now at stands on the first of the four band cells, 4 for rc and lc or 6 for astable.
    if (record.band) {
      rows->Field("lowest", cells[at])
          .Field("lowest_deviation", cells[at + 1])
          .Field("highest", cells[at + 2])
          .Field("highest_deviation", cells[at + 3]);
      // The root in the LC formula affects the band's ends as well, so they are given only as
      // formatted text in JSON.
      if (!lc) {
        rows->Field("lowest_exact", WriteExactValue(record.band->lowest))
            .Field("highest_exact", WriteExactValue(record.band->highest));
      }
    }
    rows->EndRow();
  }
  if (json) {
    rows->Finish();
  } else {
    table->Finish();
  }
  return kExitFound;
}

}  // namespace brelune::cli
