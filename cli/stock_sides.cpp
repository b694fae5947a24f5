#include "cli/stock_sides.h"

#include <algorithm>

#include "cli/command_support.h"
#include "core/catalog/wanted_value.h"
#include "core/numbers/error.h"
#include "core/text/exact_text.h"
#include "core/text/prefix.h"
#include "core/text/read_number.h"
#include "platform/platform.h"

namespace brelune::cli {
namespace {

// The prefix a value shows under in the answers, chosen after rounding: 999.995 shows as 1k.
int ShownPrefix(const ExactDecimal& value) {
  const std::optional<PrefixEnding> ending =
      PrefixAtEnd(FormatWithPrefixExact(ExactRational(value), '.'));
  return ending ? PrefixIndex(ending->prefix) : PrefixIndex(Prefix::None);
}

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

CandidateList StockCandidates(const Stock& stock, const SideOptions& side, char separator) {
  CandidateList list;
  for (const StockEntry& entry : stock) {
    const int prefix = ShownPrefix(entry.value);
    if (side.units_given && (prefix < side.unit_low || prefix > side.unit_high)) continue;
    list.push_back(Text(entry.value, separator));
  }
  return list;
}

SideRange StockRange(const CandidateList& list) {
  SideRange range;
  range.unit_low = range.unit_high = PrefixIndex(Prefix::None);
  range.candidate_low = list.empty() ? -1 : 0;
  range.candidate_high = static_cast<int>(list.size()) - 1;
  range.candidates = &list;
  return range;
}

std::optional<int> EmptyStock(const Options& options, char separator,
                              std::initializer_list<const CandidateList*> lists, std::ostream& out,
                              std::ostream& err) {
  if (std::none_of(lists.begin(), lists.end(), [](const CandidateList* l) { return l->empty(); })) {
    return std::nullopt;
  }
  const bool rejected = ParseWantedValue(options.operand, separator).rejected;
  return Unfound(rejected ? SearchOutcome::Rejected : SearchOutcome::NoMatch, options, out, err);
}

std::vector<Match> WithinStock(std::span<const Match> matches, const Stock& stock) {
  std::vector<long double> single;
  for (const StockEntry& entry : stock) {
    if (entry.count == std::uint64_t{1}) single.push_back(ReadNumber(Text(entry.value, '.'), '.'));
  }
  std::vector<Match> kept;
  for (const Match& match : matches) {
    const bool twice = match.a() == match.b() &&
                       std::find(single.begin(), single.end(), match.a()) != single.end();
    if (!twice) kept.push_back(match);
  }
  return kept;
}

bool HeldOnce(const Stock& stock, const ExactDecimal& a, const ExactDecimal& b) {
  if (!(a == b)) return false;
  return std::any_of(stock.begin(), stock.end(), [&](const StockEntry& entry) {
    return entry.count == std::uint64_t{1} && entry.value == a;
  });
}

void KeepWithinStock(std::vector<ExactMatch>& matches, const Stock& stock) {
  std::erase_if(matches, [&](const ExactMatch& match) {
    return HeldOnce(stock, match.parts[0], match.parts[1]);
  });
}

std::size_t HeldOnce(const Stock& stock) {
  return static_cast<std::size_t>(std::count_if(
      stock.begin(), stock.end(), [](const StockEntry& e) { return e.count == std::uint64_t{1}; }));
}

}  // namespace brelune::cli
