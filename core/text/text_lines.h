#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// Bytes of a text file as lines, and the file's single-byte code page as UTF-8.
namespace brelune {

inline constexpr std::size_t kMaxLineLength = 4096;

// Splits bytes into lines: CR LF, lone CR and lone LF each end a line, a break at the very
// end starts no further line, the text ends at the first NUL, and each line is cut to its
// first 4096 bytes. Reading stops once more than `max_lines` lines are found, so a huge or
// binary input costs bounded memory; the result then holds max_lines + 1 lines.
std::vector<std::string> SplitLines(std::string_view bytes,
                                    std::size_t max_lines = static_cast<std::size_t>(-1));
// The same, read from a stream in chunks.
std::vector<std::string> ReadLines(std::istream& in, std::size_t max_lines);

// Windows-1252 bytes as UTF-8, the five unassigned bytes kept as their C1 code points.
std::string Cp1252ToUtf8(std::string_view bytes);

}  // namespace brelune
