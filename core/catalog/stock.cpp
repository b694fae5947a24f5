#include "core/catalog/stock.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/catalog/engineering_value.h"
#include "core/numbers/error.h"
#include "core/numbers/exact_rational.h"
#include "core/text/exact_text.h"
#include "core/text/prefix.h"

namespace brelune {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A last word made only of what numbers are made of is a count, never part of the value:
// "4k7 10", "100n 2".
bool LooksLikeCount(std::string_view word) {
  return !word.empty() && word.find_first_not_of("0123456789+-.,eE") == std::string_view::npos;
}

std::optional<std::uint64_t> ReadCount(std::string_view word) {
  std::uint64_t count = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + static_cast<std::uint64_t>(c - '0');
    if (count > kMaxStockCount) return std::nullopt;
  }
  return count;
}

// A line's text as a message quotes it: control bytes as \xHH, so that a NUL neither ends the
// message nor reaches a terminal.
std::string Cited(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

enum class LineRead { kLine, kEnd, kTooLong };

// The next line without its LF, read byte by byte so that a line past the limit is refused
// within a few bytes beyond it, however long it is. The CR of a CR LF does not count.
LineRead ReadLine(std::istream& in, std::string& line) {
  line.clear();
  bool any = false;
  char c = 0;
  while (in.get(c)) {
    any = true;
    if (c == '\n') return LineRead::kLine;
    const bool full = line.size() >= kMaxStockLineLength;
    if (full && !(line.size() == kMaxStockLineLength && c == '\r')) return LineRead::kTooLong;
    line += c;
  }
  return any ? LineRead::kLine : LineRead::kEnd;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::optional<std::uint64_t> Added(std::optional<std::uint64_t> x, std::optional<std::uint64_t> y) {
  if (!x || !y) return std::nullopt;
  return *x + *y;
}

}  // namespace

Stock ReadStock(std::istream& in, std::string_view path, char separator) {
  Stock stock;
  std::string line;
  std::size_t number = 0;
  auto fail = [&](const std::string& what) {
    throw Error("Fichier de stock " + std::string(path) + ", ligne " + std::to_string(number) +
                " : " + what);
  };
  for (LineRead read; (read = ReadLine(in, line)) != LineRead::kEnd;) {
    if (in.bad()) break;
    ++number;
    if (read == LineRead::kTooLong) {
      fail("la ligne dépasse " + std::to_string(kMaxStockLineLength) + " octets");
    }
    std::string_view text = line;
    if (number == 1 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    text = Trimmed(text.substr(0, text.find('#')));
    if (text.empty()) continue;
    std::optional<std::uint64_t> count;
    const auto space = text.find_last_of(" \t");
    if (space != std::string_view::npos && LooksLikeCount(text.substr(space + 1))) {
      const std::string_view word = text.substr(space + 1);
      count = ReadCount(word);
      if (!count) {
        fail("« " + std::string(word) + " » n'est pas un nombre de pièces (un entier de 0 à " +
             std::to_string(kMaxStockCount) + ")");
      }
      text = Trimmed(text.substr(0, space));
    }
    // The value readers stop at a NUL as at the end of the text: "4\0" "7" must not read as 4.
    std::optional<ExactDecimal> value;
    if (text.find('\0') == std::string_view::npos) {
      value = ReadEngineeringValue(text, separator);
      if (!value && separator != '.') value = ReadEngineeringValue(text, '.');
    }
    if (!value) fail("« " + Cited(text) + " » n'est pas une valeur (4k7, 4.7k, 100n)");
    if (value->Sign() <= 0) fail("« " + Cited(text) + " » n'est pas une valeur positive");
    stock.push_back({std::move(*value), count});
  }
  if (in.bad()) throw Error(msg::CannotOpen(path));
  std::stable_sort(stock.begin(), stock.end(),
                   [](const StockEntry& x, const StockEntry& y) { return x.value < y.value; });
  Stock merged;
  for (StockEntry& entry : stock) {
    if (!merged.empty() && merged.back().value == entry.value) {
      merged.back().count = Added(merged.back().count, entry.count);
    } else {
      merged.push_back(std::move(entry));
    }
  }
  std::erase_if(merged, [](const StockEntry& entry) { return entry.count == std::uint64_t{0}; });
  return merged;
}

int ShownPrefix(const ExactDecimal& value) {
  // Chosen after rounding, as the answers write it: 999.995 shows as 1k.
  const std::optional<PrefixEnding> ending =
      PrefixAtEnd(FormatWithPrefixExact(ExactRational(value), '.'));
  return ending ? PrefixIndex(ending->prefix) : PrefixIndex(Prefix::None);
}

}  // namespace brelune
