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
inline constexpr std::size_t kMaxLineLength = 4096;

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

// Splits bytes into lines: CR LF, lone CR and lone LF each end a line, a break at the very
// end starts no further line, the text ends at the first NUL, and each line is cut to its
// first 4096 bytes. Reading stops once more than `max_lines` lines are found, so a huge or
// binary input costs bounded memory; the result then holds max_lines + 1 lines.
std::vector<std::string> SplitLines(std::string_view bytes,
                                    std::size_t max_lines = static_cast<std::size_t>(-1));
std::vector<std::string> ReadLines(std::istream& in, std::size_t max_lines);

// The candidate texts of a table, written with the given decimal separator.
CandidateList BuildCandidateList(const SeriesTable& table, char separator);

// Reads the named series into the side's table and candidate list. On any error both are
// left empty and Error is raised: msg::CannotOpen(path) when the file cannot be opened,
// msg::TooManyLines(path) beyond 1000 lines, msg::NotAnInteger(line) for a line that is
// not an integer in 0..65535 (the line's bytes shown as Windows-1252 in UTF-8).
void LoadSerie(const SeriesFolder& folder, std::string_view name, char separator,
               SeriesTable& table, CandidateList& candidates);

// Windows-1252 bytes as UTF-8, the five unassigned bytes kept as their C1 code points.
std::string Cp1252ToUtf8(std::string_view bytes);

}  // namespace brelune
