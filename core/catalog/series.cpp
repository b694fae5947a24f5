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

}  // namespace

std::vector<std::string> DiscoverSeries(const SeriesFolder& folder) { return folder.List(); }

CandidateList BuildCandidateList(const SeriesTable& table, char separator) {
  CandidateList list;
  list.reserve(3 * std::size_t{table.count});
  for (std::size_t i = 0; i < table.count; ++i) {
    list.push_back(WriteGeneral(table.values[i] * 0.01L, 3, separator));
  }
  for (std::size_t i = 0; i < table.count; ++i) {
    list.push_back(WriteGeneral(table.values[i] * 0.1L, 3, separator));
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
