#include "core/text/text_lines.h"

#include <algorithm>
#include <cstdint>

namespace brelune {
namespace {

// Splits bytes fed in pieces, so a stream can be read in chunks and a line break split
// across two chunks (CR at the end of one, LF at the start of the next) still counts once.
class LineSplitter {
 public:
  explicit LineSplitter(std::size_t max_lines) : max_lines_(max_lines) {}

  // False once no more input is wanted: a NUL was met or the line limit was passed.
  bool Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && !done_) {
      const char c = bytes[i];
      if (after_cr_) {
        after_cr_ = false;
        if (c == '\n') {
          ++i;
          continue;
        }
      }
      if (c == '\0') {
        done_ = true;
      } else if (c == '\r' || c == '\n') {
        EndLine();
        after_cr_ = (c == '\r');
        ++i;
      } else {
        std::size_t end = i;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n' &&
               bytes[end] != '\0') {
          ++end;
        }
        if (current_.size() < kMaxLineLength) {
          current_.append(bytes.substr(i, std::min(end - i, kMaxLineLength - current_.size())));
        }
        in_line_ = true;
        i = end;
      }
    }
    return !done_;
  }

  // A break at the very end starts no further line; an unfinished last line counts.
  std::vector<std::string> Finish() {
    if (in_line_ && lines_.size() <= max_lines_) EndLine();
    return std::move(lines_);
  }

 private:
  void EndLine() {
    lines_.push_back(std::move(current_));
    current_.clear();
    in_line_ = false;
    if (lines_.size() > max_lines_) done_ = true;
  }

  std::size_t max_lines_;
  std::vector<std::string> lines_;
  std::string current_;
  bool in_line_ = false;
  bool after_cr_ = false;
  bool done_ = false;
};

// What Windows-1252 puts in 0x80..0x9F; the five unassigned bytes stay C1 controls.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view bytes, std::size_t max_lines) {
  LineSplitter splitter(max_lines);
  splitter.Feed(bytes);
  return splitter.Finish();
}

std::vector<std::string> ReadLines(std::istream& in, std::size_t max_lines) {
  LineSplitter splitter(max_lines);
  char chunk[1 << 16];
  while (in) {
    in.read(chunk, sizeof chunk);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0 || !splitter.Feed(std::string_view(chunk, got))) break;
  }
  return splitter.Finish();
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else if (b < 0xA0) {
      AppendUtf8(out, kCp1252High[b - 0x80]);
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

}  // namespace brelune
