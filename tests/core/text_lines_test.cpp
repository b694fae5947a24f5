/*
 * Checks how bytes are cut into lines, in memory and from a stream, and how Windows-1252 bytes
 * become UTF-8. One table of inputs runs through both SplitLines and ReadLines, so the two must
 * keep the same rules for breaks, NULs and long lines. The line limit is tested apart, lastly on a
 * source without end.
 */
#include "core/text/text_lines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace brelune {
namespace {

using Lines = std::vector<std::string>;

std::string Bytes(std::string_view s) { return std::string(s); }

struct SplitCase {
  std::string bytes;
  Lines lines;
};

const std::vector<SplitCase>& SplitCases() {
  // A NUL ends the whole text, and at the start of a line it adds no empty line. A line keeps its
  // first 4096 bytes and drops the rest up to its break, so "8" still follows 5000 sevens.
  static const std::vector<SplitCase> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r", {"a"}},
      {"\n", {""}},
      {"\n\n", {"", ""}},
      {"a\n\n", {"a", ""}},
      {"a\rb\r\nc\nd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {Bytes({"a\0b\nc", 5}), {"a"}},
      {Bytes({"a\nb\0\nc", 6}), {"a", "b"}},
      {Bytes({"a\n\0b", 4}), {"a"}},
      {Bytes({"\0a\n", 3}), {}},
      {std::string(5000, '7') + "\n8", {std::string(4096, '7'), "8"}},
      {std::string(4096, '7') + "\r\n", {std::string(4096, '7')}},
  };
  return cases;
}

TEST(SplitLines, BreaksNulAndLongLines) {
  for (const auto& c : SplitCases()) {
    EXPECT_EQ(SplitLines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(SplitLines, StopsOnceMoreThanTheLimit) {
  // The extra line tells too many from just enough: four lines under a limit of 3 give four, one
  // over, while a limit of 4 is not exceeded.
  struct Case {
    std::string bytes;
    std::size_t max_lines;
    Lines lines;
  } cases[] = {
      {"1\n2\n3\n4\n", 2, {"1", "2", "3"}},
      {"1\n2\n3\n4\n", 3, {"1", "2", "3", "4"}},
      {"1\n2\n3\n4", 3, {"1", "2", "3", "4"}},
      {"1\n2\n3\n4\n", 4, {"1", "2", "3", "4"}},
      {"1\n2\n3\n4\n", 0, {"1"}},
      {"\n\n\n", 1, {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.bytes, c.max_lines), c.lines) << c.bytes;
}

TEST(ReadLines, SplitsAStreamAsTheWholeBytesAre) {
  for (const auto& c : SplitCases()) {
    std::istringstream in(c.bytes);
    EXPECT_EQ(ReadLines(in, 1000), c.lines) << testing::PrintToString(c.bytes);
  }
  // A CR LF pair straddling whatever chunk size the reader uses is still one break.
  for (std::size_t at = 4095; at < (1u << 18); at = at * 2 + 1) {
    // The CR sits at 4095, 8191 and so on to 262143, the last byte of a power-of-two chunk, with
    // the LF opening the next.
    const std::string bytes = std::string(at, 'x') + "\r\ny\r\n";
    std::istringstream in(bytes);
    const auto lines = ReadLines(in, 1000);
    EXPECT_TRUE(lines == (Lines{std::string(std::min<std::size_t>(at, 4096), 'x'), "y"})) << at;
  }
}

// An endless source of "1\n": only a reader that stops at the limit ever returns.
class EndlessLines : public std::streambuf {
 public:
  EndlessLines() {
    for (std::size_t i = 0; i < sizeof chunk_; i += 2) {
      chunk_[i] = '1';
      chunk_[i + 1] = '\n';
    }
  }

 protected:
  // Rewinds to the same 128 lines and never reports an end, so 1001 lines take eight fills.
  int_type underflow() override {
    setg(chunk_, chunk_, chunk_ + sizeof chunk_);
    return traits_type::to_int_type(*gptr());
  }

 private:
  char chunk_[256];
};

TEST(ReadLines, StopsReadingOnceMoreThanTheLimit) {
  EndlessLines source;
  std::istream in(&source);
  const auto lines = ReadLines(in, 1000);
  EXPECT_EQ(lines.size(), 1001u);
  EXPECT_EQ(lines.back(), "1");
}

TEST(Cp1252ToUtf8, MapsEveryRangeOfTheCodePage) {
  struct Case {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"abc 123", "abc 123"},       {"\x80", "\u20AC"},
      {"\x81", "\u0081"},           {"\x8A\x9C\x9F", "\u0160\u0153\u0178"},
      {"\x93\x94", "\u201C\u201D"}, {"\xA0", "\u00A0"},
      {"\xB5", "\u00B5"},           {"\xE9t\xE9", "\u00E9t\u00E9"},
      {"\xFF", "\u00FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp1252ToUtf8(c.bytes), c.utf8) << c.bytes;
}

}  // namespace
}  // namespace brelune
