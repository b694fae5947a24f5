#pragma once

// The parts a user has in stock, read from a plain text file: one value per line as
// engineers write them (4k7, 4.7k, 100n), optionally followed by how many there are.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/numbers/exact_decimal.h"

namespace brelune {

struct StockEntry {
  ExactDecimal value;                  // > 0
  std::optional<std::uint64_t> count;  // nothing: as many as needed
};

// Ascending, each value once, none with a count of 0.
using Stock = std::vector<StockEntry>;

inline constexpr std::uint64_t kMaxStockCount = 1000000000;
// The longest line a stock file may hold, its break aside; a longer one is refused as soon
// as it is met, so a huge line costs neither time nor a huge message.
inline constexpr std::size_t kMaxStockLineLength = 512;

// Reads a stock file. Each line: a value as ReadEngineeringValue reads it (with `separator`
// or a point as the decimal separator), then optionally spaces and a whole count 0 to
// kMaxStockCount; `#` starts a comment; blank lines are skipped; a value listed twice adds
// its counts (without a count it is as many as needed); a UTF-8 byte-order mark opening the
// file is skipped. Raises Error naming `path`, the line and what is wrong for the first bad
// line (a NUL is no part of any value; control bytes of the line show as \xHH), and reads
// nothing then; msg::CannotOpen(path) when reading fails part-way.
Stock ReadStock(std::istream& in, std::string_view path, char separator);

// The prefix a value shows under, as an index of PrefixIndex: p below 1n, M from 1M on,
// otherwise the one whose thousand it lies in (4.7k under k, 100n under n).
int ShownPrefix(const ExactDecimal& value);

}  // namespace brelune
