/*
 * Searches for the networks of a few parts that come closest to a wanted value and writes them as
 * rows. RunNetwork turns the options into a NetworkRequest, then runs either one search or, with
 * per_count, one for each number of parts. Every search goes through SearchShowingProgress, which
 * uses a second thread when standard error is a terminal. WriteNetworks gets pointers to the
 * resulting lists and reads networks and parts from them while writing, so the lists must outlive
 * that call.
 */
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "cli/answer_rows.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/stock_sides.h"
#include "cli/text.h"
#include "core/answers/min_effect.h"
#include "core/answers/network.h"
#include "core/catalog/engineering_value.h"
#include "core/catalog/series.h"
#include "core/catalog/stock.h"
#include "core/catalog/wanted_value.h"
#include "core/numbers/error.h"
#include "core/numbers/exact_compare.h"
#include "core/requests/requests.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"
#include "core/text/telling_digits.h"

namespace brelune::cli {
namespace {

// The range and the excluded values apply to a stock as well as to a series, so the default range
// limits a stock too. When a stock is given, the series option is not looked at.
PartsSource LoadParts(const Options& options, const Setting& setting) {
  // Resistors from 1 to 10M by default; capacitors from 1p to 10m, where 1 to 10M would
  // mean farads.
  const ValueRange range = options.range
                               ? ReadRange(*options.range, setting.separator, "--range", true)
                           : options.network.capacitors ? DefaultCapacitorRange()
                                                        : DefaultResistorRange();
  const std::vector<ExactDecimal> excluded = ExcludedValues(options, setting.separator);
  if (options.stock)
    return FromStock{LoadStock(*options.stock, setting.separator), range, {}, excluded};
  const std::string typed = options.nearest.series.value_or(std::string(kDefaultSeries));
  const auto name = ResolveSeries(DiscoverSeries(setting.folder), typed);
  return FromSeries{LoadSerie(setting.folder, name, setting.separator).table, range, excluded};
}

std::string PartText(const ExactDecimal& value, char separator) {
  return FormatWithPrefixExact(ExactRational(value), separator);
}

// The written network with letters for its parts, in the written order: "A + (B // C)".
// `placeholders` holds "\x01" for each part.
std::string ShapeText(const Network& network, const PartList& parts, bool capacitors,
                      std::span<const std::string> placeholders) {
  // Every part is first written as the same byte, then the bytes are replaced from left to right.
  // The letters thus follow the written order and not the parts' indices: "47n // 100n" becomes "A
  // // B".
  std::string text = NetworkText(network, parts, capacitors, placeholders);
  char letter = 'A';
  for (char& c : text) {
    if (c == '\x01') c = letter++;
  }
  return text;
}

// The search, and on a terminal "Recherche : 42 %" on standard error once it has run for a
// second, wiped when it ends: the search runs on a thread of its own while this one reads
// its progress.
AnswerList SearchShowingProgress(const NetworkRequest& request, std::ostream& err) {
  // Asks about descriptor 2, not about err. Without a terminal the search runs on the calling
  // thread and its exceptions pass straight through.
  if (::isatty(2) != 1) return FindAnswers(request);
  SearchProgress progress;
  std::optional<AnswerList> found;
  // An exception that left the thread's function would end the program, so it is kept here and
  // thrown again on the calling thread.
  std::exception_ptr fault;
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  // Declared after everything it captures by reference: if this function leaves by an exception,
  // the thread's destructor joins it before those variables are gone.
  std::jthread worker([&] {
    try {
      found = FindAnswers(request, {}, &progress);
    } catch (...) {
      fault = std::current_exception();
    }
    // The flag changes under the mutex, so the change cannot slip in between the waiting thread's
    // test and its sleep, where the notification would be lost.
    const std::lock_guard lock(mutex);
    finished = true;
    done.notify_one();
  });
  const auto start = std::chrono::steady_clock::now();
  bool shown = false;
  int shown_percent = -1;
  {
    std::unique_lock lock(mutex);
    // Wakes as soon as the search ends, or every 50 ms to look at the progress. The mutex is held
    // while the text is written, so a search that ends at that moment waits for the write.
    while (!done.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; })) {
      if (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) continue;
      // done counts from 0 to 1 and the cast cuts the fraction: 0.429 shows as 42.
      const int percent = static_cast<int>(progress.done.load() * 100);
      // Nothing is written again until the percentage changes.
      if (shown && percent == shown_percent) continue;
      shown = true;
      shown_percent = percent;
      // Returns to the start of the line instead of ending it, hence the explicit flush.
      err << "\rRecherche : " << percent << " %" << std::flush;
    }
  }
  // found and fault are read only after this.
  worker.join();
  // The longest text, "Recherche : 100 %", has 17 characters, so 20 spaces cover it. This comes
  // before the rethrow, so that an error message starts on an empty line.
  if (shown) err << "\r" << std::string(20, ' ') << "\r" << std::flush;
  if (fault) std::rethrow_exception(fault);
  // Without a fault the worker has set found.
  return std::move(*found);
}

// Each row worked out and written or kept as text in turn: a million rows keep only their
// texts, never their exact values.
void WriteNetworks(std::ostream& out, const Options& options, const NetworkRequest& request,
                   const std::vector<const AnswerList*>& lists, char separator) {
  // The rows of every list in turn, each network over its list's parts.
  std::vector<std::pair<const AnswerList*, std::size_t>> at;
  // Row k is at[k] from here on; the digits and the estimates use the same index.
  for (const AnswerList* list : lists) {
    for (std::size_t k = 0; k < list->size(); ++k) at.emplace_back(list, k);
  }
  // The captions follow the option and the band's cells follow request.part_tolerance: both must
  // be set or unset together, or rows and captions would differ in length.
  const bool band = options.part_tolerance.has_value();
  const bool json = options.format == Format::Json;
  std::vector<std::string> cells = {"Réseau", "Valeur", "-Écart-"};
  if (band) {
    for (const char* caption : {"Min", "Écart min", "Max", "Écart max"}) cells.push_back(caption);
  }
  // Only one of rows and table is ever set: rows for json, table for the other formats.
  std::optional<JsonRows> rows;
  // A table or tsv keeps its texts packed, not as a string each.
  std::vector<Column> shown;
  for (const std::string& header : cells) shown.push_back({header, ""});
  // CSV: each value's plain number from its exact value, which it keeps beside.
  const bool csv = options.format == Format::Csv;
  // The indices follow the captions above: 1 and 2 are the value and its deviation, 3 to 6 the
  // band. With the exact columns appended, a row has 4 cells, or 10 with a band.
  if (csv) {
    shown[1].number = "value_exact";
    shown[2].number = kFromDeviation;
    if (band) {
      shown[3].number = "low_exact";
      shown[4].number = kFromDeviation;
      shown[5].number = "high_exact";
      shown[6].number = kFromDeviation;
    }
    for (const std::string_view name : {"value_exact", "low_exact", "high_exact"}) {
      if (band || name == "value_exact") shown.push_back({"", name, true});
    }
  }
  std::optional<ColumnRows> table;
  if (json) {
    rows.emplace(out, at.size(), std::vector<std::string_view>(cells.begin(), cells.end()));
  } else {
    table.emplace(out, options.format, shown, at.size());
  }
  // Filled by NetworkText for each row with the parts' indices in written order; the json parts
  // are listed from it.
  std::vector<std::uint16_t> order;
  std::vector<std::string> parts;
  // A network's estimate from its parts' (network.h): the exact values are only worked
  // where the estimates cannot tell, or where the row shows them.
  const auto estimate_at = [&](std::size_t k) {
    return NetworkEstimate(*at[k].first->NetworkAt(at[k].second), *at[k].first->NetworkParts(),
                           request.capacitors);
  };
  // Worked out for the whole list before the first row is written, one count of digits per row.
  const std::vector<std::uint8_t> digits = TellingDigitsOfList(
      at.size(), [&](std::size_t k) { return at[k].first->Value(at[k].second); }, request.wanted,
      estimate_at);
  // An end of the band and its deviation.
  const auto end_texts = [&](const ExactRational& end) {
    return TellingCells(end, request.wanted, separator);
  };
  // Each list's parts written once: a million networks share a few thousand parts.
  const PartList* texts_of = nullptr;
  std::vector<std::string> part_texts, placeholders;
  for (std::size_t k = 0; k < at.size(); ++k) {
    const Network& network = *at[k].first->NetworkAt(at[k].second);
    const PartList& list_parts = *at[k].first->NetworkParts();
    // Compares addresses, not contents. The rows of a list follow one another, so its texts are
    // written once and not for each row.
    if (texts_of != &list_parts) {
      texts_of = &list_parts;
      part_texts.clear();
      for (const ExactDecimal& value : list_parts.values)
        part_texts.push_back(PartText(value, separator));
      // Only ShapeText needs these, and only json shows the shape.
      if (json) placeholders.assign(list_parts.size(), "\x01");
    }
    std::optional<ExactRational> held;
    // Works the exact value at most once per row, and only if something asks for it. The return
    // type is spelled out because a lambda would otherwise return a copy, and the reference handed
    // on would dangle.
    const std::function<const ExactRational&()> exact_value = [&]() -> const ExactRational& {
      if (!held) held = NetworkValue(network, list_parts, request.capacitors);
      return *held;
    };
    std::string written = NetworkText(network, list_parts, request.capacitors, part_texts, &order);
    auto [value, deviation] =
        TellingCells(exact_value, estimate_at(k), request.wanted, separator, digits[k]);
    std::optional<NetworkBand> band_ends;
    // The band comes from the network's value alone: when every part is 5 % high, a series or
    // parallel network of them is 5 % high too.
    if (request.part_tolerance) band_ends = BandOf(exact_value(), *request.part_tolerance);
    std::optional<std::pair<std::string, std::string>> low, high;
    if (band_ends) {
      low = end_texts(band_ends->low);
      high = end_texts(band_ends->high);
    }
    // The order of these cells must match the columns built above, with the exact values last and
    // for csv only.
    if (!json) {
      table->Add(written);
      table->Add(value);
      table->Add(deviation);
      if (band_ends) {
        table->Add(low->first);
        table->Add(low->second);
        table->Add(high->first);
        table->Add(high->second);
      }
      if (csv) {
        table->Add(WriteExactValue(exact_value()));
        if (band_ends) {
          table->Add(WriteExactValue(band_ends->low));
          table->Add(WriteExactValue(band_ends->high));
        }
      }
      // What follows is for json, where table is not set.
      continue;
    }
    parts.clear();
    for (const std::uint16_t part : order) {
      parts.push_back(WriteExactValue(ExactRational(list_parts.values[part])));
    }
    rows->Field("network", written)
        .Field("shape", ShapeText(network, list_parts, request.capacitors, placeholders))
        .Field("parts", parts)
        .Field("value", value)
        .Field("deviation", deviation)
        .Field("value_exact", WriteExactValue(exact_value()));
    if (band_ends) {
      rows->Field("low", low->first)
          .Field("low_deviation", low->second)
          .Field("high", high->first)
          .Field("high_deviation", high->second);
      rows->Field("low_exact", WriteExactValue(band_ends->low))
          .Field("high_exact", WriteExactValue(band_ends->high));
    }
    rows->EndRow();
  }
  if (json) {
    rows->Finish();
  } else {
    table->Finish();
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
  // Read exactly as typed; the other reading below only decides how a failure is reported.
  std::optional<ExactDecimal> wanted = ReadEngineeringValue(options.operand, setting.separator);
  if (!wanted) {
    // The windows' reading then refuses the suffix or raises the error.
    if (ParseWantedValue(options.operand, setting.separator).rejected) {
      // A rejected suffix ends with the status of Unfound, whereas a text that is no number raises
      // an Error.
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
  // Zero stands for no count given.
  request.count = options.closest > 0 ? options.closest : kDefaultAnswerCount;
  if (options.tolerance.has_value()) request.tolerance = ReadTolerance(*options.tolerance)->exact;
  if (options.part_tolerance) {
    // Tried with a decimal point, then with a comma, whatever separator the output uses.
    request.part_tolerance = ReadExactNumber(*options.part_tolerance, '.');
    if (!request.part_tolerance)
      request.part_tolerance = ReadExactNumber(*options.part_tolerance, ',');
  }
  request.guaranteed = options.guaranteed;

  // Negligible parts: the parts' tolerance, or 1 %, unless --min-effect says (0 keeps all).
  if (options.min_effect) {
    request.min_effect = ReadExactNumber(*options.min_effect, '.');
    if (!request.min_effect) request.min_effect = ReadExactNumber(*options.min_effect, ',');
  } else {
    // A part tolerance of 0 takes the default as well: kept as it is, it would switch the filter
    // off below.
    request.min_effect = request.part_tolerance && request.part_tolerance->Sign() > 0
                             ? *request.part_tolerance
                             : ExactDecimal::FromInteger(kDefaultMinEffectPercent);
  }
  // A zero becomes no minimum at all, which is how an explicit 0 keeps every network.
  if (request.min_effect && request.min_effect->Sign() == 0) request.min_effect.reset();

  if (!options.network.per_count) {
    const AnswerList networks = SearchShowingProgress(request, err);
    if (networks.empty()) return *Unfound(SearchOutcome::NoMatch, options, out, err);
    WriteNetworks(out, options, request, {&networks}, setting.separator);
    return kExitFound;
  }
  // The best network of each count of parts, up to an exact hit.
  std::vector<AnswerList> best;
  // From here the request asks for the single best network of exactly the given number of parts,
  // whatever --exactly and --closest said.
  request.exactly = true;
  request.count = 1;
  // Saved first because the loop overwrites max_parts.
  const int most = request.max_parts;
  for (int parts = 1; parts <= most; ++parts) {
    request.max_parts = parts;
    best.push_back(SearchShowingProgress(request, err));
    // Emptiness is tested first because Record(0) needs a record. The comparison is exact: for
    // 150n, a single part of 150n ends the loop after the first round, while a value that merely
    // rounds to it does not.
    if (!best.back().empty() && best.back().Record(0).value == ExactRational(request.wanted)) {
      // Said only when larger counts are really skipped, and on err, so that the rows on out stay
      // free of it.
      if (parts < most) {
        err << "Valeur exacte avec " << parts << (parts == 1 ? " composant" : " composants")
            << " : les réseaux de plus de composants ne sont pas cherchés.\n";
      }
      break;
    }
  }
  // The addresses are taken once best is complete, since push_back may move its elements.
  std::vector<const AnswerList*> lists;
  for (const AnswerList& list : best) lists.push_back(&list);
  // A count without a network leaves an empty list, which adds no rows; only when all are empty is
  // nothing found.
  if (std::all_of(best.begin(), best.end(), [](const AnswerList& l) { return l.empty(); }))
    return *Unfound(SearchOutcome::NoMatch, options, out, err);
  // The request now holds the last round's limits, which does no harm: WriteNetworks reads only
  // its wanted value, part tolerance and kind of part.
  WriteNetworks(out, options, request, lists, setting.separator);
  return kExitFound;
}

}  // namespace brelune::cli
