/*
 * Checks how a series of 16-bit values is read from a text file and expanded into the candidate
 * texts offered for it. FakeFolder stands behind the SeriesFolder interface and serves bytes from
 * memory, so LoadSerie runs without a disk and its failures come back as Error texts to compare.
 * BuildCandidateList is first checked against written lists and the general writer; the loading
 * tests then use it as the reference for the candidates LoadSerie returns.
 */
#include "core/catalog/series.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>

#include "core/numbers/error.h"
#include "core/text/number_text.h"

namespace brelune {
namespace {

using Lines = std::vector<std::string>;

// Series files as bytes in memory; a name without contents cannot be opened.
class FakeFolder : public SeriesFolder {
 public:
  FakeFolder(Lines listing, std::map<std::string, std::string, std::less<>> files)
      : listing_(std::move(listing)), files_(std::move(files)) {}
  std::vector<std::string> List() const override { return listing_; }
  std::string PathOf(std::string_view name) const override { return "/fake/" + std::string(name); }
  std::unique_ptr<std::istream> Open(std::string_view name) const override {
    const auto it = files_.find(name);
    if (it == files_.end()) return nullptr;
    return std::make_unique<std::istringstream>(it->second);
  }

 private:
  Lines listing_;
  // The transparent std::less<> lets Open look up a string_view without building a string first.
  std::map<std::string, std::string, std::less<>> files_;
};

// Callers may pass the folder as a temporary: it is gone once LoadSerie returns, so what was
// loaded must not refer to it.
FakeFolder OneFile(std::string bytes) {
  return FakeFolder({"x.lst"}, {{"x.lst", std::move(bytes)}});
}

// The first two blocks are cut to three significant digits, the last is written in full. 1005
// gives 10.05 as "10.1", 100.5 as "101", then "1005"; 9995 gives 999.5, which rounds up to four
// digits and so reads "1E3".
TEST(BuildCandidateList, HundredthsTenthsThenTheValues) {
  struct Case {
    std::vector<std::uint16_t> values;
    char separator;
    Lines texts;
  } cases[] = {
      {{100, 220, 470}, '.', {"1", "2.2", "4.7", "10", "22", "47", "100", "220", "470"}},
      {{1005}, '.', {"10.1", "101", "1005"}},
      {{9995}, '.', {"100", "1E3", "9995"}},
      {{1234}, '.', {"12.3", "123", "1234"}},
      {{976}, ',', {"9,76", "97,6", "976"}},
      {{0, 65535}, '.', {"0", "655", "0", "6.55E3", "0", "65535"}},
      {{}, '.', {}},
  };
  for (const auto& c : cases) {
    SeriesTable table;
    for (const auto v : c.values) table.values[table.count++] = v;
    EXPECT_EQ(BuildCandidateList(table, c.separator), c.texts) << c.texts.size();
  }
}

TEST(BuildCandidateList, EveryValueReadsAsTheGeneralFormatWritesIt) {
  // The short values take a shortcut: every 16-bit value, both separators, against the
  // general writer on the extended product.
  for (const char separator : {'.', ','}) {
    // The counter is 32 bits wide because a 16-bit one would wrap before passing 0xFFFF and the
    // loop would not end.
    for (std::uint32_t first = 0; first <= 0xFFFF; first += kSeriesCapacity) {
      SeriesTable table;
      for (std::uint32_t v = first; v <= 0xFFFF && table.count < kSeriesCapacity; ++v)
        table.values[table.count++] = static_cast<std::uint16_t>(v);
      const CandidateList list = BuildCandidateList(table, separator);
      for (std::size_t i = 0; i < table.count; ++i) {
        const std::uint16_t v = table.values[i];
        ASSERT_EQ(list[i], WriteGeneral(v * 0.01L, 3, separator)) << v;
        // The tenths start one table length in, so value i has its tenths at count + i.
        ASSERT_EQ(list[table.count + i], WriteGeneral(v * 0.1L, 3, separator)) << v;
      }
    }
  }
}

TEST(BuildCandidateList, TwelveValueSeriesUnderACommaSeparator) {
  SeriesTable table;
  for (const std::uint16_t v : {100, 120, 150, 180, 220, 270, 330, 390, 470, 560, 680, 820}) {
    table.values[table.count++] = v;
  }
  const Lines expected = {"1",   "1,2", "1,5", "1,8", "2,2", "2,7", "3,3", "3,9", "4,7",
                          "5,6", "6,8", "8,2", "10",  "12",  "15",  "18",  "22",  "27",
                          "33",  "39",  "47",  "56",  "68",  "82",  "100", "120", "150",
                          "180", "220", "270", "330", "390", "470", "560", "680", "820"};
  EXPECT_EQ(BuildCandidateList(table, ','), expected);
}

// The msg:: qualifier matters: without it the call would find this function itself and recurse.
std::string NotAnInteger(std::string_view line) { return msg::NotAnInteger(line); }

struct LoadCase {
  std::string bytes;
  std::vector<std::uint16_t> values;  // when it loads
  std::string error;                  // when it does not
};

TEST(LoadSerie, ValuesOrTheLineThatFails) {
  // An empty file holds no values, but an empty line is an error. The explicit length 14 keeps the
  // NUL byte inside the string; reading ends there, so 999x raises nothing. "4\xE9" is split from
  // "7" because the hex escape would otherwise swallow the 7. The error texts show the bytes E9
  // and 80 as Windows-1252 characters.
  const LoadCase cases[] = {
      {"100\n220\n470\n", {100, 220, 470}, ""},
      {"100\n220\n470", {100, 220, 470}, ""},
      {"100\r\n220\r470\r\n", {100, 220, 470}, ""},
      {"  47\n+8\n007\n", {47, 8, 7}, ""},
      {"$64\n0x64\nx64\nX64\n0X64\n", {100, 100, 100, 100, 100}, ""},
      {"0\n65535\n", {0, 65535}, ""},
      {std::string("100\n220\0\n999x", 14), {100, 220}, ""},
      {std::string(4096, '0') + "5\n", {0}, ""},
      {"", {}, ""},
      {"100\n\n220\n", {}, NotAnInteger("")},
      {"\n", {}, NotAnInteger("")},
      {"100\n47 \n", {}, NotAnInteger("47 ")},
      {"4.7\n", {}, NotAnInteger("4.7")},
      {"1e2\n", {}, NotAnInteger("1e2")},
      {"65536\n", {}, NotAnInteger("65536")},
      {"70000\n", {}, NotAnInteger("70000")},
      {"-1\n", {}, NotAnInteger("-1")},
      {"$FFFFFFFF\n", {}, NotAnInteger("$FFFFFFFF")},
      {"100\n4\xE9"
       "7\n",
       {},
       NotAnInteger("4\u00E97")},
      {"\x80\n", {}, NotAnInteger("\u20AC")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 40)));
    const auto folder = OneFile(c.bytes);
    LoadedSerie loaded;
    std::string error;
    try {
      loaded = LoadSerie(folder, "x.lst", '.');
    } catch (const Error& e) {
      error = e.what();
    }
    // Checked for every case: an unexpected failure shows up here as a text where "" was expected.
    EXPECT_EQ(error, c.error);
    if (!c.error.empty()) continue;
    const SeriesTable& table = loaded.table;
    // Must stop the test on a mismatch, since the next comparison runs over the expected length
    // and would read entries the load never filled.
    ASSERT_EQ(table.count, c.values.size());
    EXPECT_TRUE(std::equal(c.values.begin(), c.values.end(), table.values.begin()));
    EXPECT_EQ(loaded.candidates, BuildCandidateList(table, '.'));
  }
}

TEST(LoadSerie, ThreeValuesGiveTheirNineCandidates) {
  const LoadedSerie loaded = LoadSerie(OneFile("100\n220\n470\n"), "x.lst", ',');
  EXPECT_EQ(loaded.candidates, (Lines{"1", "2,2", "4,7", "10", "22", "47", "100", "220", "470"}));
}

// The last line counts with or without its newline: 999 lines plus a bare "999" make 1000. An
// extra empty line is the 1001st and is refused for the count, not as a bad integer.
TEST(LoadSerie, AThousandLinesLoadOneMoreIsRefused) {
  auto numbered = [](int n, std::string_view tail) {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += std::to_string(i) + "\n";
    return bytes + std::string(tail);
  };
  struct Case {
    std::string bytes;
    std::size_t count;  // 0: refused
  } cases[] = {
      {numbered(1000, ""), 1000}, {numbered(999, "999"), 1000}, {numbered(1001, ""), 0},
      {numbered(1000, "\n"), 0},  {numbered(5000, ""), 0},
  };
  for (const auto& c : cases) {
    if (c.count == 0) {
      try {
        LoadSerie(OneFile(c.bytes), "x.lst", '.');
        ADD_FAILURE() << "loaded " << c.bytes.size() << " bytes";
      } catch (const Error& e) {
        // Both sides are C strings, so EXPECT_EQ would compare addresses instead of contents.
        EXPECT_STREQ(e.what(), "Le fichier /fake/x.lst contient plus de 1000 lignes");
      }
    } else {
      const LoadedSerie loaded = LoadSerie(OneFile(c.bytes), "x.lst", '.');
      EXPECT_EQ(loaded.table.count, c.count);
      EXPECT_EQ(loaded.table.values[999], 999);
      EXPECT_EQ(loaded.candidates.size(), 3 * c.count);
    }
  }
}

// A stream that fails part-way, as a disk read error would.
class FailingRead : public std::streambuf {
 protected:
  // The buffer starts empty, so the very first read lands here. An istream's own extraction
  // functions catch the exception and just set badbit, unless its exception mask asks for a
  // rethrow.
  int_type underflow() override { throw std::ios_base::failure("read"); }
};

class FailingFolder : public FakeFolder {
 public:
  FailingFolder() : FakeFolder({"x.lst"}, {}) {}
  std::unique_ptr<std::istream> Open(std::string_view) const override {
    // An istream does not own the buffer it is given, so the buffer is a member and is freed with
    // the stream through the returned pointer.
    struct Stream : std::istream {
      Stream() : std::istream(&buf) {}
      FailingRead buf;
    };
    return std::make_unique<Stream>();
  }
};

// A failed open and a failed read must give the same message, with the path from PathOf; an empty
// name leaves the bare folder path.
TEST(LoadSerie, AFileThatCannotBeReadNamesItsPath) {
  const FakeFolder folder({"x.lst"}, {{"x.lst", "100\n"}});
  const FailingFolder failing;
  struct Case {
    const SeriesFolder* folder;
    std::string name;
    std::string error;
  } cases[] = {
      {&folder, "absent.lst", "Impossible d'ouvrir le fichier /fake/absent.lst"},
      {&folder, "", "Impossible d'ouvrir le fichier /fake/"},
      {&failing, "x.lst", "Impossible d'ouvrir le fichier /fake/x.lst"},
  };
  for (const auto& c : cases) {
    try {
      LoadSerie(*c.folder, c.name, '.');
      ADD_FAILURE() << c.name;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
}

// Names are neither sorted nor merged, and none needs to open: A.lst stays twice although the
// folder has no contents.
TEST(DiscoverSeries, KeepsTheListingOrder) {
  const FakeFolder folder({"b.lst", "A.lst", "c.lst", "A.lst"}, {});
  EXPECT_EQ(DiscoverSeries(folder), (Lines{"b.lst", "A.lst", "c.lst", "A.lst"}));
}

}  // namespace
}  // namespace brelune
