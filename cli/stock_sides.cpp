/*
 * Turns a stock of parts into the two sides a pair search walks, and back. The stock is loaded,
 * cut down to the values shown under a side's prefixes, written as candidate texts and wrapped in
 * an index range. EmptyStock has to come before those ranges are used, and WithinStock filters the
 * pairs once they are found. SideAsStock goes the other way, from a range to a stock.
 */
#include "cli/stock_sides.h"

#include <algorithm>

#include "cli/command_support.h"
#include "core/catalog/wanted_value.h"
#include "core/numbers/error.h"
#include "core/text/exact_number.h"
#include "core/text/exact_text.h"
#include "core/text/prefix.h"
#include "core/text/read_number.h"
#include "platform/platform.h"

namespace brelune::cli {
namespace {

// Points become the separator because the candidates are read back with it.
std::string Text(const ExactDecimal& value, char separator) {
  std::string text = WriteExactValue(ExactRational(value));
  std::replace(text.begin(), text.end(), '.', separator);
  return text;
}

}  // namespace

Stock LoadStock(const std::string& path, char separator) {
  // The path is UTF-8: through the platform, so that a Windows name with accents opens.
  // Only a plain file, as for a series: a folder, a FIFO or a device (/dev/zero) is refused.
  const auto in = platform::OpenPlainFile(platform::PathFromUtf8(path));
  if (!in) throw Error(msg::CannotOpen(path));
  return ReadStock(*in, path, separator);
}

std::vector<ExactDecimal> StockShown(const Stock& stock, const SideOptions& side) {
  std::vector<ExactDecimal> values;
  for (const StockEntry& entry : stock) {
    const int prefix = ShownPrefix(entry.value);
    // Both ends of the prefix range are kept.
    if (side.units_given && (prefix < side.unit_low || prefix > side.unit_high)) continue;
    values.push_back(entry.value);
  }
  return values;
}

// One text per value in the same order, so a candidate index also finds its value in the list
// given here.
CandidateList StockCandidates(std::span<const ExactDecimal> values, char separator) {
  CandidateList list;
  list.reserve(values.size());
  for (const ExactDecimal& value : values) list.push_back(Text(value, separator));
  return list;
}

// The texts hold full values, so the only prefix is None. Three values give 0 to 2, an empty list
// -1 to -1. The range points at the list, which must outlive it.
SideRange StockRange(const CandidateList& list) {
  SideRange range;
  range.unit_low = range.unit_high = PrefixIndex(Prefix::None);
  range.candidate_low = list.empty() ? -1 : 0;
  range.candidate_high = static_cast<int>(list.size()) - 1;
  range.candidates = &list;
  return range;
}

std::optional<int> EmptyStock(const Options& options, char separator,
                              std::initializer_list<std::size_t> sizes, std::ostream& out,
                              std::ostream& err) {
  if (std::none_of(sizes.begin(), sizes.end(), [](std::size_t size) { return size == 0; })) {
    return std::nullopt;
  }
  // A rejected wanted value is reported as such even when a side is empty.
  const bool rejected = ParseWantedValue(options.operand, separator).rejected;
  return Unfound(rejected ? SearchOutcome::Rejected : SearchOutcome::NoMatch, options, out, err);
}

std::vector<Match> WithinStock(std::span<const Match> matches, const Stock& stock) {
  std::vector<long double> single;
  for (const StockEntry& entry : stock) {
    // An entry without a count never equals 1, so it is not limited.
    if (entry.count == std::uint64_t{1}) single.push_back(ReadNumber(Text(entry.value, '.'), '.'));
  }
  std::vector<Match> kept;
  for (const Match& match : matches) {
    // With one 100 and two 220, the pair 100 and 100 is dropped, while 220 and 220 stays.
    const bool twice = match.a() == match.b() &&
                       std::find(single.begin(), single.end(), match.a()) != single.end();
    if (!twice) kept.push_back(match);
  }
  return kept;
}

Stock SideAsStock(const SideRange& side, char separator) {
  std::vector<ExactDecimal> values;
  if (side.candidates != nullptr) {
    for (int unit = side.unit_low; unit <= side.unit_high; ++unit) {
      const Prefix prefix = kPrefixes[static_cast<std::size_t>(unit)].prefix;
      for (int k = side.candidate_low; k <= side.candidate_high; ++k) {
        const auto index = static_cast<std::size_t>(k);
        // Outside the list the search reads an empty text, which raises.
        const bool listed = k >= 0 && index < side.candidates->size();
        values.push_back(
            CandidateValue(listed ? (*side.candidates)[index] : "", prefix, separator));
      }
    }
  }
  // Sorting puts equal values side by side, so comparing with the last one kept removes duplicates
  // such as 1000 and 1 k.
  std::sort(values.begin(), values.end());
  Stock stock;
  for (ExactDecimal& value : values) {
    if (stock.empty() || !(stock.back().value == value))
      stock.push_back({std::move(value), std::nullopt});
  }
  return stock;
}

}  // namespace brelune::cli
