#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brelune {

inline constexpr std::size_t kSeriesCapacity = 1000;

// One side's series values, in file order.
struct SeriesTable {
  std::array<std::uint16_t, kSeriesCapacity> values{};
  std::uint16_t count = 0;
};

// The 3 x N texts a side's value selectors list: value x 0.01, value x 0.1 (both at three
// significant digits), then the value itself. The search reads these texts back.
using CandidateList = std::vector<std::string>;

// Where the series files are. The platform layer gives the folder on disk; tests feed
// their own listing and contents.
class SeriesFolder {
 public:
  virtual ~SeriesFolder() = default;
  // Names of the entries matching "*.lst", in the order the listing gives them.
  virtual std::vector<std::string> List() const = 0;
  // The full path of the named series as quoted in messages (the folder with a trailing
  // separator for an empty name).
  virtual std::string PathOf(std::string_view name) const = 0;
  // The named file opened for reading; null when it cannot be opened (missing, a folder,
  // no permission, empty name).
  virtual std::unique_ptr<std::istream> Open(std::string_view name) const = 0;
};

// Every series name the folder lists, in listing order, unsorted and unfiltered.
std::vector<std::string> DiscoverSeries(const SeriesFolder& folder);

// The candidate texts of a table, written with the given decimal separator.
CandidateList BuildCandidateList(const SeriesTable& table, char separator);

// A side's series as read from its file, and the candidate texts built from it.
struct LoadedSerie {
  SeriesTable table;
  CandidateList candidates;
};

// Reads the named series. Raises Error, and builds nothing, with msg::CannotOpen(path) when
// the file cannot be opened or read, msg::TooManyLines(path) beyond 1000 lines, and
// msg::NotAnInteger(line) for a line that is not an integer in 0..65535 (the line's bytes
// shown as Windows-1252 in UTF-8).
LoadedSerie LoadSerie(const SeriesFolder& folder, std::string_view name, char separator);

}  // namespace brelune
