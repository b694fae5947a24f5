/*
 * Finds the resistor for an LED from the supply, the forward voltage and the current, and writes a
 * row for each value found. CheckLed has to pass before RunLed, which dereferences the three
 * options without testing them. RunLed reads them as exact decimals, builds a LedRequest over a
 * stock or a series, and turns the records of FindAnswers into rows.
 */
#include <string>
#include <vector>

#include "cli/answer_rows.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/stock_sides.h"
#include "cli/text.h"
#include "core/catalog/series.h"
#include "core/requests/design_requests.h"
#include "core/text/exact_text.h"

namespace brelune::cli {
namespace {

// No rating means that the power is above the largest one listed. Otherwise the exact text is
// looked up, so 0.25 becomes "1/4 W"; a value outside the list is written as its own decimal.
std::string RatingText(const std::optional<ExactRational>& rating) {
  if (!rating) return "> 2 W";
  // Paired by index with kValues, and the loop's 5 is the length of both: the three change
  // together.
  static const char* const kTexts[] = {"1/8 W", "1/4 W", "1/2 W", "1 W", "2 W"};
  static const char* const kValues[] = {"0.125", "0.25", "0.5", "1", "2"};
  const std::string exact = WriteExactValue(*rating);
  for (int i = 0; i < 5; ++i) {
    if (exact == kValues[i]) return kTexts[i];
  }
  return exact + " W";
}

}  // namespace

void CheckLed(const Options& options) {
  const auto& d = options.design;
  if (!d.supply) throw UsageError("led attend --supply TENSION");
  if (!d.forward) throw UsageError("led attend --vf TENSION");
  if (!d.current) throw UsageError("led attend --current COURANT");
  // Giving neither is accepted: RunLed then uses the default series.
  if (options.nearest.series && options.stock) {
    throw UsageError("--stock remplace --series : l'un ou l'autre");
  }
}

int RunLed(const Options& options, std::ostream& out, std::ostream& err) {
  const Setting setting = MakeSetting(options);
  const char separator = setting.separator;
  const DesignOptions& d = options.design;
  LedRequest request;
  request.supply = ReadValue(*d.supply, separator, "tension d'alimentation");
  request.forward = ReadValue(*d.forward, separator, "tension directe");
  request.current = ReadValue(*d.current, separator, "courant");
  // A forward voltage of zero passes, but the current and the drop must be above zero, as R = drop
  // / current needs: 12 V, 2.1 V and 15 mA leave 9.9 V, hence 660 ohms.
  if (request.current.Sign() <= 0 || request.forward.Sign() < 0 ||
      !(request.forward < request.supply)) {
    throw UsageError(
        "led attend un courant positif et une alimentation au-dessus de la "
        "tension directe : " +
        Quoted(*d.supply) + ", " + Quoted(*d.forward) + ", " + Quoted(*d.current));
  }
  // Bounds the stock and the series alike.
  const ValueRange range = DefaultResistorRange();
  const std::vector<ExactDecimal> excluded = ExcludedValues(options, separator);
  if (options.stock) {
    request.resistors =
        FromStock{LoadStock(*options.stock, separator), range, std::nullopt, excluded};
  } else {
    const auto listing = DiscoverSeries(setting.folder);
    const std::string name =
        ResolveSeries(listing, options.nearest.series ? *options.nearest.series
                                                      : std::string(kDefaultSeries) + ".lst");
    request.resistors =
        FromSeries{LoadSerie(setting.folder, name, separator).table, range, excluded};
  }
  const std::vector<LedRecord> records = FindAnswers(request);
  // Each R x current is compared with this drop: 620 x 0.015 = 9.3 against 9.9 gives -6.06 %, with
  // no quotient to round.
  const ExactDecimal drop = request.supply - request.forward;
  if (records.empty()) return *Unfound(SearchOutcome::NoMatch, options, out, err);

  // Cells are added by position, so the nine Add calls below must keep this order.
  static const Column kColumns[] = {{"R", "resistor", false, "resistor_exact"},
                                    {"Écart", "deviation", false, kFromDeviation},
                                    {"Courant", "current", false, "current_exact"},
                                    {"Puissance", "power", false, "power_exact"},
                                    {"Calibre", "rating"},
                                    {"", "resistor_exact", true},
                                    {"", "computed_exact", true},
                                    {"", "current_exact", true},
                                    {"", "power_exact", true}};
  ColumnRows cells(out, options.format, kColumns, records.size());
  const bool json = cells.Json();
  for (const LedRecord& record : records) {
    cells.Add(FormatWithPrefixExact(record.resistor, separator));
    // R / computed - 1 = R x current / drop - 1, both decimals.
    cells.Add(TellingDeviationCell(record.resistor * request.current, drop, separator));
    cells.Add(FormatWithPrefixExact(record.current, separator));
    cells.Add(FormatWithPrefixExact(record.power, separator));
    cells.Add(RatingText(record.rating));
    // The exact texts are worked out for json only; other formats get an empty cell, which keeps
    // nine cells in each row.
    cells.Add(json ? WriteExactValue(record.resistor) : std::string());
    cells.Add(json ? WriteExactValue(record.computed) : std::string());
    cells.Add(json ? WriteExactValue(record.current) : std::string());
    cells.Add(json ? WriteExactValue(record.power) : std::string());
  }
  cells.Finish();
  return kExitFound;
}

}  // namespace brelune::cli
