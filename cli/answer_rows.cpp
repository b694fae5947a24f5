/*
 * Reads the pair commands' typed values into exact numbers, checks which options go together, and
 * writes the answers as rows of cells. RunPairCommand fills one CircuitRequest from the options,
 * hands it to FindAnswers, then adds each answer's cells in the order of its column list. Cells
 * carry no name, so that shared order is what puts a text under its heading. A mistake in the
 * options leaves as a UsageError before any row is started. RunPairCommand does not call the Check
 * functions itself, so their rules hold only if they have run before it.
 */
#include "cli/answer_rows.h"

#include <vector>

#include "cli/command_support.h"
#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/stock_sides.h"
#include "cli/text.h"
#include "core/catalog/engineering_value.h"
#include "core/catalog/series.h"
#include "core/catalog/stock.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"
#include "core/text/telling_digits.h"

namespace brelune::cli {
namespace {

// The series of a side: its own, else --series, else E24.
std::string SeriesOf(const SideOptions& side, const Options& options) {
  if (side.series) return *side.series;
  if (options.nearest.series) return *options.nearest.series;
  // With its .lst the default can match a listed name exactly, ahead of ResolveSeries' comparison
  // without case, which refuses when two names are equally close.
  return std::string(kDefaultSeries) + ".lst";
}

}  // namespace

// In the order AddBandCells adds its cells: the four shown columns, then the two exact ones, which
// have no heading. A column moved here must move there too.
const Column kBandColumnList[kBandColumns] = {
    {"Min", "lowest", false, "lowest_exact"},
    {"Écart min", "lowest_deviation", false, kFromDeviation},
    {"Max", "highest", false, "highest_exact"},
    {"Écart max", "highest_deviation", false, kFromDeviation},
    {"", "lowest_exact", true},
    {"", "highest_exact", true},
};

// The sign is not judged here: a negative value that reads well is returned, and callers with a
// lower bound test it themselves.
ExactDecimal ReadValue(const std::string& text, char separator, const std::string& what) {
  if (const auto value = ReadEngineeringValue(text, separator)) return *value;
  throw UsageError(what + " incorrecte : " + Quoted(text) + " (par exemple 3.3, 3V3, 800m, 4k7)");
}

std::pair<ExactDecimal, ExactDecimal> ReadValueRange(const std::string& text, char separator,
                                                     const std::string& option, bool positive) {
  const auto colon = text.find(':');
  const auto fail = [&] {
    throw UsageError("plage incorrecte pour " + option + " : " + Quoted(text) +
                     (positive ? " (BAS:HAUT, deux valeurs positives, BAS au plus HAUT : 1:10M)"
                               : " (BAS:HAUT, valeurs de 0 ou plus, BAS au plus HAUT : 1k:1M)"));
  };
  // A value alone is that value alone.
  const auto low = ReadEngineeringValue(text.substr(0, colon), separator);
  // Without a colon, substr(0, npos) has already taken the whole text, so 4k7 gives the range 4k7
  // to 4k7.
  const auto high =
      colon == std::string::npos ? low : ReadEngineeringValue(text.substr(colon + 1), separator);
  // Both values must be known to exist before the later tests dereference them. The high one needs
  // no sign test: it is not below a low one that is already 0 or more. As fail() throws, the
  // return is reached with a good range only.
  if (!low || !high || low->Sign() < 0 || (positive && low->Sign() == 0) || *high < *low) fail();
  return {*low, *high};
}

ValueRange ReadRange(const std::string& text, char separator, const std::string& option,
                     bool positive) {
  auto [low, high] = ReadValueRange(text, separator, option, positive);
  return {std::move(low), std::move(high)};
}

std::optional<BandTolerances> PartTolerances(const Options& options) {
  // An option given as 0 still counts as given and makes a band.
  if (!options.part_tolerance && !options.a_tolerance && !options.b_tolerance &&
      !options.vref_tolerance && !options.vin_tolerance) {
    return std::nullopt;
  }
  // A side's own option comes before the common one: --part-tolerance 5 with --a-tolerance 1 gives
  // 1 for A, 5 for B and 0 for the voltage. The voltage never takes --part-tolerance; it goes from
  // --vref-tolerance to --vin-tolerance, then to Percent's 0.
  return BandTolerances{
      Percent(options.a_tolerance ? options.a_tolerance : options.part_tolerance),
      Percent(options.b_tolerance ? options.b_tolerance : options.part_tolerance),
      Percent(options.vref_tolerance ? options.vref_tolerance : options.vin_tolerance)};
}

void CheckStock(const Options& options) {
  if (!options.stock) return;
  if (options.nearest.series) throw UsageError("--stock remplace --series : l'un ou l'autre");
  if (options.a.series || options.b.series) {
    throw UsageError("--stock remplace --a et --b : l'un ou l'autre");
  }
}

void CheckGuaranteed(const Options& options, bool part_tolerance, std::string_view part_options) {
  if (!options.guaranteed) return;
  // Tested before the parts' tolerance, so when both are absent the message asks for --tolerance
  // first.
  if (!options.tolerance.has_value()) {
    throw UsageError("--guaranteed attend --tolerance : l'écart que toute la plage doit tenir");
  }
  if (!part_tolerance) {
    throw UsageError("--guaranteed attend la tolérance des composants : " +
                     std::string(part_options));
  }
}

void CheckBand(const Options& options) {
  // Rows with a band are ranked exactly; header presses would undo that order.
  if (PartTolerances(options) && !options.sort_columns.empty()) {
    throw UsageError(
        "--sort ne sert pas avec une tolérance de composant : les lignes vont "
        "de la plus proche à la moins proche");
  }
  // PartTolerances has a value for a voltage tolerance alone, which therefore also rules out
  // --sort and meets the need of --guaranteed.
  CheckGuaranteed(options, PartTolerances(options).has_value(),
                  "--part-tolerance, --a-tolerance ou --b-tolerance");
}

std::string PartTexts::operator()(const ExactDecimal& value) {
  // Values of more than one limb are written each time: no series or stock holds many.
  if (value.significand.LimbCount() > 1) return FormatWithPrefixExact(value, separator_);
  // Limb 0 stands for the whole significand only because larger values have returned above;
  // without that guard, two of them sharing their lowest limb would share a text. The separator is
  // not in the key, as it is fixed for the object's life.
  const Key key{value.significand.Limb(0), value.exponent, value.negative};
  const auto found = texts_.find(key);
  if (found != texts_.end()) return found->second;
  return texts_.emplace(key, FormatWithPrefixExact(value, separator_)).first->second;
}

void AddBandCells(ColumnRows& cells, const ToleranceBand& band, const ExactDecimal& wanted,
                  char separator) {
  // Two cells for each end, so the loop gives lowest, its deviation, highest, its deviation.
  for (const ExactRational* end : {&band.lowest, &band.highest}) {
    const auto [value, deviation] = TellingCells(*end, wanted, separator);
    cells.Add(value);
    cells.Add(deviation);
  }
  // The exact ends only JSON shows.
  cells.Add(cells.Json() ? WriteExactValue(band.lowest) : std::string());
  // Outside JSON an empty text is added all the same, which keeps the band at six cells, one for
  // each of kBandColumnList's entries.
  cells.Add(cells.Json() ? WriteExactValue(band.highest) : std::string());
}

int RunPairCommand(const Options& options, std::ostream& out, std::ostream& err,
                   Circuit circuit) {
  const Setting setting = MakeSetting(options);
  const char separator = setting.separator;
  const bool divider = circuit == Circuit::Divider;
  const ExactDecimal wanted = ReadValue(options.operand, separator, "tension voulue");
  // The source is dereferenced without a test, so the options must hold one by the time this runs.
  const ExactDecimal source =
      ReadValue(*options.source, separator, divider ? "tension d'entrée" : "tension de référence");
  if (wanted.Sign() <= 0 || source.Sign() <= 0) {
    throw UsageError("les tensions doivent être positives : " + Quoted(options.operand) + ", " +
                     Quoted(*options.source));
  }
  // Each side falls back on its own: with --a-range and --range both given, R1 takes the first and
  // R2 the second. The name passed in is the option a bad range is reported under.
  const auto range_of = [&](const std::optional<std::string>& own, const char* name) {
    if (own) return ReadRange(*own, separator, name);
    if (options.range) return ReadRange(*options.range, separator, "--range");
    return DefaultResistorRange();
  };
  const ValueRange range_a = range_of(options.a_range, "--a-range");
  const ValueRange range_b = range_of(options.b_range, "--b-range");

  CircuitRequest request;
  request.circuit = circuit;
  request.source = source;
  request.wanted = wanted;
  // The result is dereferenced untested: the text must be one ReadTolerance accepts.
  if (options.tolerance.has_value()) request.tolerance = ReadTolerance(*options.tolerance)->exact;
  if (options.total) request.total = ReadRange(*options.total, separator, "--total");
  request.band = PartTolerances(options);
  request.guaranteed = options.guaranteed;
  request.every_decade = options.every_decade;
  // A count of 0 or less means the default number of answers.
  request.count = options.closest > 0 ? options.closest : kDefaultAnswerCount;
  const std::vector<ExactDecimal> excluded = ExcludedValues(options, separator);
  // Currents and a load: values as engineers write them, above 0 (Iadj 0 or more).
  const auto positive = [&](const std::optional<std::string>& text, const char* option,
                            bool zero) -> std::optional<ExactDecimal> {
    // An option left out is no mistake: the empty result goes into the request as it is.
    if (!text) return std::nullopt;
    const ExactDecimal value = ReadValue(*text, separator, std::string("valeur de ") + option);
    if (value.Sign() < 0 || (!zero && value.Sign() == 0)) {
      throw UsageError(
          std::string(option) +
          (zero ? " attend une valeur de 0 ou plus : " : " attend une valeur positive : ") +
          Quoted(*text));
    }
    return value;
  };
  request.adjust = options.adjust;
  // The condition tests presence, not value, so --iadj 0 is assigned too. When it is absent the
  // request keeps the value it started with.
  if (const auto iadj = positive(options.adjust_current, "--iadj", true))
    request.adjust_current = *iadj;
  request.load = positive(options.load, "--load", false);
  request.min_current = positive(options.min_current, "--min-current", false);
  request.max_current = positive(options.max_current, "--max-current", false);
  if (options.stock) {
    // Both parts are drawn from the same stock, each within its own range and with the same
    // exclusions.
    const Stock stock = LoadStock(*options.stock, separator);
    request.a = FromStock{stock, range_a, std::nullopt, excluded};
    request.b = FromStock{stock, range_b, std::nullopt, excluded};
  } else {
    const auto listing = DiscoverSeries(setting.folder);
    const std::string name_a = ResolveSeries(listing, SeriesOf(options.a, options));
    const std::string name_b = ResolveSeries(listing, SeriesOf(options.b, options));
    const SeriesTable table_a = LoadSerie(setting.folder, name_a, separator).table;
    // The comparison is on resolved names, so e12 and E12.lst count as one series when both lead
    // to the same file, and the second load is spared.
    const SeriesTable table_b =
        name_b == name_a ? table_a : LoadSerie(setting.folder, name_b, separator).table;
    request.a = FromSeries{table_a, range_a, excluded};
    request.b = FromSeries{table_b, range_b, excluded};
  }

  const AnswerList answers = FindAnswers(request);
  // Dereferencing is sound here because Unfound is empty for Found alone, and NoMatch is what it
  // gets.
  if (answers.empty()) return *Unfound(SearchOutcome::NoMatch, options, out, err);

  // The row loop below adds its cells in exactly this order; the entries without a heading carry
  // the exact values for JSON.
  std::vector<Column> columns = {{"Vout", "output", false, "output_exact"},
                                 {"R1", "r1", false, "r1_exact"},
                                 {"R2", "r2", false, "r2_exact"},
                                 {"Écart", "deviation", false, kFromDeviation},
                                 {"R1+R2", "total", false, "total_exact"},
                                 {"", "output_exact", true},
                                 {"", "r1_exact", true},
                                 {"", "r2_exact", true},
                                 {"", "total_exact", true}};
  // The power columns come before the band's, as their cells do in the loop.
  if (options.power) {
    columns.insert(columns.end(), {{"I", "current", false, "current_exact"},
                                   {"P R1", "power_r1", false, "power_r1_exact"},
                                   {"P R2", "power_r2", false, "power_r2_exact"},
                                   {"", "current_exact", true},
                                   {"", "power_r1_exact", true},
                                   {"", "power_r2_exact", true}});
  }
  if (request.band)
    columns.insert(columns.end(), std::begin(kBandColumnList), std::end(kBandColumnList));
  // Each row worked out in turn: a million rows keep only their texts.
  ColumnRows cells(out, options.format, columns, answers.size());
  const bool json = cells.Json();
  // One digit count for each answer, worked out over the whole list before the first row; row k
  // then passes digits[k] to TellingCells, unlike the band's ends, which go in without one.
  const std::vector<std::uint8_t> digits = TellingDigitsOfList(
      answers.size(), [&](std::size_t k) { return answers.Value(k); }, wanted);
  PartTexts part_text(separator);
  for (std::size_t k = 0; k < answers.size(); ++k) {
    const AnswerRecord answer = answers.RecordWithoutDeviation(k);
    const ExactDecimal& r1 = answer.parts[0];
    const ExactDecimal& r2 = answer.parts[1];
    const ExactDecimal sum = r1 + r2;
    const auto [value, deviation] = TellingCells(answer.value, wanted, separator, digits[k]);
    cells.Add(value);
    cells.Add(part_text(r1));
    cells.Add(part_text(r2));
    cells.Add(deviation);
    // The sum is written directly rather than through part_text: there can be as many different
    // sums as rows, and the map would keep every one.
    cells.Add(FormatWithPrefixExact(sum, separator));
    // The exact values only JSON shows.
    cells.Add(json ? WriteExactValue(answer.value) : std::string());
    cells.Add(json ? WriteExactValue(r1) : std::string());
    cells.Add(json ? WriteExactValue(r2) : std::string());
    cells.Add(json ? WriteExactValue(sum) : std::string());
    if (options.power) {
      // Worked out once for the row, then read twice: first the three shown texts, then the three
      // exact ones, as the columns are laid out.
      const CircuitCurrents currents = CircuitCurrentsOf(request, answer);
      for (const ExactRational* x : {&currents.current, &currents.power_r1, &currents.power_r2})
        cells.Add(FormatWithPrefixExact(*x, separator));
      for (const ExactRational* x : {&currents.current, &currents.power_r1, &currents.power_r2})
        cells.Add(json ? WriteExactValue(*x) : std::string());
    }
    // The band's columns were declared from request.band, so an answer must have a band exactly
    // when the request does, or later cells would slip under the wrong headings.
    if (answer.band) AddBandCells(cells, *answer.band, wanted, separator);
  }
  cells.Finish();
  return kExitFound;
}

}  // namespace brelune::cli
