#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/answer_rows.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/stock_sides.h"
#include "cli/text.h"
#include "core/answers/network.h"
#include "core/answers/network_parts.h"
#include "core/catalog/engineering_value.h"
#include "core/catalog/series.h"
#include "core/catalog/stock.h"
#include "core/catalog/wanted_value.h"
#include "core/numbers/error.h"
#include "core/numbers/exact_compare.h"
#include "core/requests/closest.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"

namespace brelune::cli {
namespace {

constexpr std::string_view kDefaultSeries = "E24";

NetworkParts LoadParts(const Options& options, const Setting& setting) {
  // Resistors from 1 to 10M by default; capacitors from 1p to 10m, where 1 to 10M would
  // mean farads.
  const auto [low, high] =
      options.range ? ReadValueRange(*options.range, setting.separator, "--range", true)
      : options.network.capacitors
          ? std::pair(ScaledByPowerOfTen(ExactDecimal::FromInteger(1), -12),
                      ScaledByPowerOfTen(ExactDecimal::FromInteger(1), -2))
          : std::pair(ExactDecimal::FromInteger(1), ExactDecimal::FromInteger(10000000));
  if (options.stock) return StockParts(LoadStock(*options.stock, setting.separator), low, high);
  const std::string typed = options.nearest.series.value_or(std::string(kDefaultSeries));
  const auto name = ResolveSeries(DiscoverSeries(setting.folder), typed);
  const SeriesTable table = LoadSerie(setting.folder, name, setting.separator).table;
  return SeriesParts(std::span(table.values.data(), table.count), low, high);
}

std::string PartText(const ExactDecimal& value, char separator) {
  return FormatWithPrefixExact(ExactRational(value), separator);
}

std::string Placeholder(const ExactDecimal&, char) { return "\x01"; }

// The written network with letters for its parts, in the written order: "A + (B // C)".
std::string ShapeText(const Network& network, const NetworkParts& parts, bool capacitors) {
  std::string text = NetworkText(network, parts, capacitors, &Placeholder, '.');
  char letter = 'A';
  for (char& c : text) {
    if (c == '\x01') c = letter++;
  }
  return text;
}

// "Recherche : 42 %" on a terminal's standard error once a search has run for a second,
// wiped when it ends.
class Progress {
 public:
  explicit Progress(std::ostream& err) : err_(err), terminal_(::isatty(2) == 1) {}
  ~Progress() {
    if (shown_) err_ << "\r" << std::string(20, ' ') << "\r" << std::flush;
  }
  static void Report(void* context, double done) {
    auto* self = static_cast<Progress*>(context);
    if (!self->terminal_ ||
        std::chrono::steady_clock::now() - self->start_ < std::chrono::seconds(1)) {
      return;
    }
    const int percent = static_cast<int>(done * 100);
    if (self->shown_ && percent == self->percent_) return;
    self->shown_ = true;
    self->percent_ = percent;
    self->err_ << "\rRecherche : " << percent << " %" << std::flush;
  }

 private:
  std::ostream& err_;
  bool terminal_;
  bool shown_ = false;
  int percent_ = -1;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Each row worked out and written or kept as text in turn: a million rows keep only their
// texts, never their exact values.
void WriteNetworks(std::ostream& out, const Options& options, const NetworkRequest& request,
                   const std::vector<Network>& networks, char separator) {
  const bool band = options.part_tolerance.has_value();
  const bool json = options.format == Format::Json;
  const std::size_t columns = band ? 5 : 3;
  std::vector<std::string> cells = {"Réseau", "Valeur", "-Écart-"};
  if (band) {
    cells.push_back("Min");
    cells.push_back("Max");
  }
  std::optional<JsonRows> rows;
  if (json) {
    rows.emplace(out, networks.size(), std::vector<std::string_view>(cells.begin(), cells.end()));
  } else {
    cells.reserve(columns * (networks.size() + 1));
  }
  std::vector<std::uint16_t> order;
  std::vector<std::string> parts;
  for (const Network& network : networks) {
    std::string written =
        NetworkText(network, request.parts, request.capacitors, &PartText, separator, &order);
    const ExactRational value = NetworkValue(network, request.parts, request.capacitors);
    std::string shown = FormatWithPrefixExact(value, separator);
    std::string deviation = DeviationCell(value, request.wanted, separator);
    std::optional<NetworkBand> ends;
    if (band) ends = BandOf(value, *request.part_tolerance);
    if (!json) {
      cells.push_back(std::move(written));
      cells.push_back(std::move(shown));
      cells.push_back(std::move(deviation));
      if (ends) {
        cells.push_back(FormatWithPrefixExact(ends->low, separator));
        cells.push_back(FormatWithPrefixExact(ends->high, separator));
      }
      continue;
    }
    parts.clear();
    for (const std::uint16_t part : order) {
      parts.push_back(WriteExactValue(ExactRational(request.parts[part].value)));
    }
    rows->Field("network", written)
        .Field("shape", ShapeText(network, request.parts, request.capacitors))
        .Field("parts", parts)
        .Field("value", shown)
        .Field("deviation", deviation)
        .Field("value_exact", WriteExactValue(value));
    if (ends) {
      rows->Field("low_exact", WriteExactValue(ends->low))
          .Field("high_exact", WriteExactValue(ends->high));
    }
    rows->EndRow();
  }
  if (json) {
    rows->Finish();
  } else {
    WriteTextRows(out, options.format, cells, columns);
  }
}

}  // namespace

void CheckNetwork(const Options& options) {
  CheckGuaranteed(options, options.part_tolerance.has_value(), "--part-tolerance");
  CheckStock(options);
}

int RunNetwork(const Options& options, std::ostream& out, std::ostream& err) {
  const Setting setting = MakeSetting(options);
  NetworkRequest request;
  std::optional<ExactDecimal> wanted = ReadEngineeringValue(options.operand, setting.separator);
  if (!wanted) {
    // The windows' reading then refuses the suffix or raises the error.
    if (ParseWantedValue(options.operand, setting.separator).rejected) {
      return *Unfound(SearchOutcome::Rejected, options, out, err);
    }
    throw Error(msg::NotANumber(options.operand));
  }
  request.wanted = std::move(*wanted);
  request.parts = LoadParts(options, setting);
  request.max_parts = options.network.parts;
  request.exactly = options.network.exactly;
  request.families = options.network.families;
  request.capacitors = options.network.capacitors;
  request.count = options.closest > 0 ? options.closest : 10;
  if (options.tolerance.has_value()) request.tolerance = ReadTolerance(*options.tolerance)->exact;
  if (options.part_tolerance) {
    request.part_tolerance = ReadExactNumber(*options.part_tolerance, '.');
    if (!request.part_tolerance)
      request.part_tolerance = ReadExactNumber(*options.part_tolerance, ',');
  }
  request.guaranteed = options.guaranteed;

  std::vector<Network> networks;
  {
    Progress progress(err);
    request.progress = &Progress::Report;
    request.progress_context = &progress;
    networks = SearchNetworks(request);
  }
  if (networks.empty()) return *Unfound(SearchOutcome::NoMatch, options, out, err);
  WriteNetworks(out, options, request, networks, setting.separator);
  return kExitFound;
}

}  // namespace brelune::cli
