#include "core/catalog/series.h"

#include <cstdint>
#include <optional>

#include "core/numbers/error.h"
#include "core/text/number_text.h"
#include "core/text/text_lines.h"

namespace brelune {
namespace {

// A series line as a 16-bit value, or nothing when the line is no integer in 0..65535.
std::optional<std::uint16_t> ReadSeriesValue(const std::string& line) {
  std::int32_t v = 0;
  try {
    v = ReadInteger(line);
  } catch (const Error&) {
    return std::nullopt;
  }
  // Keeping only the low 16 bits would offer values the file never held.
  if (v < 0 || v > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(v);
}

// WriteGeneral(value x 10^-places, 3, separator) for places 1 or 2. A value of three digits
// at most has all its digits within the three written, and value x 0.01 (or 0.1) lies
// within a few 2^-64 of value / 100, far from the half unit that would round it elsewhere:
// its text is value / 100 in plain decimals (0.01 to 99.9 need no exponent), without
// trailing zeros. Longer values take the general way.
std::string ScaledText(std::uint16_t value, int places, char separator) {
  if (value > 999) return WriteGeneral(value * (places == 2 ? 0.01L : 0.1L), 3, separator);
  const int scale = places == 2 ? 100 : 10;
  const int whole = value / scale;
  int fraction = value % scale;
  int digits = places;
  while (digits > 0 && fraction % 10 == 0) {
    fraction /= 10;
    --digits;
  }
  char text[8];  // at most "99.9" or "9.99"
  int length = 0;
  if (whole >= 10) text[length++] = static_cast<char>('0' + whole / 10);
  text[length++] = static_cast<char>('0' + whole % 10);
  if (digits > 0) {
    text[length++] = separator;
    if (digits == 2) text[length++] = static_cast<char>('0' + fraction / 10);
    text[length++] = static_cast<char>('0' + fraction % 10);
  }
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

std::vector<std::string> DiscoverSeries(const SeriesFolder& folder) { return folder.List(); }

CandidateList BuildCandidateList(const SeriesTable& table, char separator) {
  CandidateList list;
  list.reserve(3 * std::size_t{table.count});
  for (std::size_t i = 0; i < table.count; ++i) {
    list.push_back(ScaledText(table.values[i], 2, separator));
  }
  for (std::size_t i = 0; i < table.count; ++i) {
    list.push_back(ScaledText(table.values[i], 1, separator));
  }
  for (std::size_t i = 0; i < table.count; ++i) {
    list.push_back(WriteInteger(table.values[i]));
  }
  return list;
}

LoadedSerie LoadSerie(const SeriesFolder& folder, std::string_view name, char separator) {
  const auto in = folder.Open(name);
  if (!in) throw Error(msg::CannotOpen(folder.PathOf(name)));
  const auto lines = ReadLines(*in, kSeriesCapacity);
  // A read that fails part-way is as unreadable as one that never opened.
  if (in->bad()) throw Error(msg::CannotOpen(folder.PathOf(name)));
  if (lines.size() > kSeriesCapacity) throw Error(msg::TooManyLines(folder.PathOf(name)));

  LoadedSerie loaded;
  for (const auto& line : lines) {
    const auto value = ReadSeriesValue(line);
    if (!value) throw Error(msg::NotAnInteger(Cp1252ToUtf8(line)));
    loaded.table.values[loaded.table.count++] = *value;
  }
  loaded.candidates = BuildCandidateList(loaded.table, separator);
  return loaded;
}

}  // namespace brelune
