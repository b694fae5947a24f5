/*
 * Checks how the platform layer meets the real system: listing and opening series files on disk,
 * finding the user's decimal separator and locating the shipped series. The folder tests build
 * files, directories, pipes and links under root_, then look at them through DiskSeriesFolder. The
 * separator tests change the process environment, which EnvironmentGuard restores when its scope
 * ends. The last tests load the files beside the executable and compare them with each other and
 * with the formula for preferred numbers.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "core/catalog/series.h"
#include "core/numbers/error.h"
#include "support/french_locale.h"
#include "support/temp_folder.h"

namespace brelune::platform {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The temporary stream closes at the end of the statement, so the bytes can be read back at once;
// binary mode keeps newlines as given.
void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Stream buffer iterators skip no whitespace, so newlines can be compared too.
std::string ReadAll(std::istream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using DiskSeriesFolderTest = testing_support::TempFolder;

TEST_F(DiskSeriesFolderTest, ListsLstEntriesCaseInsensitivelyOrdered) {
  for (const char* name : {"b.lst", "a.lst", "A.lst", "C.LST", "z.Lst", "notes.txt", "lst",
                           "E12.lst.bak", "_x.lst", "10.lst", "\xC3\xA9.lst"}) {
    WriteFile(root_ / name, "100\n");
  }
  fs::create_directory(root_ / "d.lst");
  fs::create_directory(root_ / "other");
  // A directory and a pipe with the right ending are listed as well: List goes by name, and
  // refusing them is left to Open.
  ASSERT_EQ(::mkfifo((root_ / "p.lst").c_str(), 0600), 0);
  // Letters compare without case, so b comes before C, and A before a settles the tie. The
  // underscore follows z, as it does when letters are compared as capitals, and bytes beyond ASCII
  // come last.
  const Lines expected = {"10.lst", "A.lst", "a.lst", "b.lst",  "C.LST",
                          "d.lst",  "p.lst", "z.Lst", "_x.lst", "\xC3\xA9.lst"};
  EXPECT_EQ(DiskSeriesFolder(root_).List(), expected);
}

TEST_F(DiskSeriesFolderTest, OpensOnlyReadableRegularFilesOfTheFolder) {
  const auto series = root_ / "liste";
  fs::create_directory(series);
  WriteFile(series / "E3.lst", "100\n220\n470\n");
  // This file exists, so a null result for "../outside.lst" comes from refusing the path, not from
  // a missing file.
  WriteFile(root_ / "outside.lst", "999\n");
  fs::create_directory(series / "x.lst");
  // A plain blocking open of a pipe without a writer would wait forever, so Open has to turn it
  // down without hanging the test.
  ASSERT_EQ(::mkfifo((series / "pipe.lst").c_str(), 0600), 0);
  // The target is relative to the link's own folder, so it leads to the E3.lst beside it.
  fs::create_symlink("E3.lst", series / "link.lst");

  const DiskSeriesFolder folder(series);
  const auto in = folder.Open("E3.lst");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(ReadAll(*in), "100\n220\n470\n");
  const auto linked = folder.Open("link.lst");
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(ReadAll(*linked), "100\n220\n470\n");

  // The empty name and "." lead to the folder itself, and an absolute name would replace the
  // folder when joined as a path.
  for (const char* name :
       {"x.lst", "missing.lst", "", ".", "..", "pipe.lst", "../outside.lst", "/etc/passwd"}) {
    EXPECT_EQ(folder.Open(name), nullptr) << name;
  }
  EXPECT_EQ(DiskSeriesFolder(root_ / "absent").Open("E3.lst"), nullptr);
}

TEST_F(DiskSeriesFolderTest, AnUnreadableFileDoesNotOpen) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteFile(root_ / "secret.lst", "100\n");
  fs::permissions(root_ / "secret.lst", fs::perms::none);
  EXPECT_EQ(DiskSeriesFolder(root_).Open("secret.lst"), nullptr);
}

// Only a folder that can be read may list nothing; any other raises what the window shows
// for a folder without series.
TEST_F(DiskSeriesFolderTest, AFolderThatCannotBeListedRaises) {
  WriteFile(root_ / "file", "100\n");
  fs::create_directory(root_ / "closed");
  fs::permissions(root_ / "closed", fs::perms::none);
  // Permission bits do not stop root, so for that user the closed folder lists as empty.
  const bool root_user = ::geteuid() == 0;
  // The first folder holds entries, but none ending in .lst, so it lists nothing without raising.
  struct Case {
    fs::path folder;
    bool lists;
  } cases[] = {
      {root_, true},
      {root_ / "absent", false},
      {root_ / "file", false},
      {root_ / "closed", root_user},
  };
  for (const auto& c : cases) {
    const DiskSeriesFolder folder(c.folder);
    // Each outcome is checked against c.lists: returning when it should raise fails in the try
    // block, raising when it should return fails in the handler.
    try {
      EXPECT_TRUE(folder.List().empty()) << c.folder;
      EXPECT_TRUE(c.lists) << c.folder;
    } catch (const Error& e) {
      EXPECT_FALSE(c.lists) << c.folder;
      EXPECT_EQ(e.what(), "Impossible d'ouvrir le fichier " + c.folder.string() + "/");
    }
  }
}

TEST_F(DiskSeriesFolderTest, LoadingNamesTheFullPathThatFailed) {
  fs::create_directory(root_ / "x.lst");
  const DiskSeriesFolder folder(root_);
  for (const std::string name : {"x.lst", ""}) {
    try {
      LoadSerie(folder, name, '.');
      // Without this, a load that raised nothing would pass unnoticed.
      ADD_FAILURE() << name;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "Impossible d'ouvrir le fichier " + root_.string() + "/" + name);
    }
  }
}

TEST(DiskSeriesFolder, PathOfJoinsWithOneSlash) {
  struct Case {
    const char* folder;
    const char* name;
    const char* path;
  } cases[] = {
      {"/opt/brelune/liste", "E12.lst", "/opt/brelune/liste/E12.lst"},
      {"/opt/brelune/liste", "", "/opt/brelune/liste/"},
      {"/opt/brelune/liste/", "E12.lst", "/opt/brelune/liste/E12.lst"},
      {"liste", "E6.lst", "liste/E6.lst"},
  };
  // An empty name leaves the trailing slash that the error messages above end with.
  for (const auto& c : cases) EXPECT_EQ(DiskSeriesFolder(c.folder).PathOf(c.name), c.path);
}

// Sets environment variables for one test and puts them back afterwards.
class EnvironmentGuard {
 public:
  void Set(const char* name, const char* value) {
    // Only the first Set of a name records the old value, so setting it twice still restores the
    // original.
    if (saved_.find(name) == saved_.end()) {
      const char* old = std::getenv(name);
      // Copied into a string because setenv may invalidate the pointer from getenv; nullopt keeps
      // unset apart from empty.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentGuard() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// The locale variables (nullptr: unset) and the separator they should give.
struct LocaleCase {
  const char* lc_all;
  const char* lc_numeric;
  const char* lang;
  char separator;
};

void ExpectSeparators(const std::vector<LocaleCase>& cases) {
  for (const auto& c : cases) {
    // A guard per case, so that no case sees the variables of the one before.
    EnvironmentGuard env;
    env.Set("LC_ALL", c.lc_all);
    env.Set("LC_NUMERIC", c.lc_numeric);
    env.Set("LANG", c.lang);
    EXPECT_EQ(UserDecimalSeparator(), c.separator) << (c.lc_all ? c.lc_all : "(unset)");
  }
}

TEST(UserDecimalSeparator, FollowsLcAllThenLcNumericThenLang) {
  // An empty variable counts as unset and passes the choice on, while a set LC_ALL wins even over
  // French in the others. Names that give no usable locale fall back to the point.
  ExpectSeparators({
      {nullptr, nullptr, nullptr, '.'},
      {"C", nullptr, nullptr, '.'},
      {"C.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8", '.'},
      {"", "", "C.UTF-8", '.'},
      {"xx_NOWHERE.UTF-8", nullptr, nullptr, '.'},
      {"../../etc/passwd", nullptr, nullptr, '.'},
  });
}

TEST(UserDecimalSeparator, ReadsACommaLocaleWithoutTouchingTheCLocale) {
  const auto& french = testing_support::FrenchLocaleFolder();
  // Something missing for the French locale skips the test, whereas a reported failure makes it
  // fail.
  if (!french.missing.empty()) GTEST_SKIP() << french.missing;
  ASSERT_EQ(french.failure, "");
  const char* comma_locale = testing_support::kFrenchLocale;
  // With nullptr setlocale only queries; the result is copied because a later call may overwrite
  // it.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  {
    EnvironmentGuard env;
    // glibc looks for locales under LOCPATH, so this guard must outlive the cases, whose own
    // guards nest inside it.
    env.Set("LOCPATH", french.path.c_str());
    ExpectSeparators({
        {comma_locale, nullptr, nullptr, ','},
        {"", comma_locale, "C", ','},
        {nullptr, nullptr, comma_locale, ','},
        {"C", comma_locale, comma_locale, '.'},
    });
  }
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
}

TEST(DefaultSeriesFolder, IsTheListeFolderBesideTheExecutable) {
  EXPECT_EQ(DefaultSeriesFolder(), ExecutableFolder() / "liste");
  EXPECT_TRUE(fs::is_directory(DefaultSeriesFolder()));
}

// The series files shipped with the program, as the build puts them beside it.
class ShippedSeries : public testing::Test {
 protected:
  std::vector<std::uint16_t> Load(const std::string& name) {
    const SeriesTable table = LoadSerie(folder_, name, '.').table;
    // Only the first count entries of the table are in use.
    return {table.values.begin(), table.values.begin() + table.count};
  }
  // Keeps indexes 0, 2, 4 and so on: 100, 150, 220, 330, 470, 680 gives 100, 220, 470.
  static std::vector<std::uint16_t> EverySecond(const std::vector<std::uint16_t>& v) {
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i < v.size(); i += 2) out.push_back(v[i]);
    return out;
  }
  // round(base * 10^(i/n)): where IEC 60063 keeps an older value, it departs from this.
  static std::vector<std::size_t> DeparturesFromTheFormula(const std::vector<std::uint16_t>& v,
                                                           long double base) {
    std::vector<std::size_t> out;
    // A floating count keeps i / n from being an integer division, which would give 0 for every
    // index.
    const auto n = static_cast<long double>(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      // Rounds at the precision of base, then scales to three digits. For E24 with base 10, index
      // 10 gives 26.1, then 26, then 260; the file holds 270, so 10 is reported.
      const long double f = std::round(base * std::pow(10.0L, i / n)) * (100 / base);
      if (f != v[i]) out.push_back(i);
    }
    return out;
  }
  DiskSeriesFolder folder_{DefaultSeriesFolder()};
};

TEST_F(ShippedSeries, SevenSeriesOfThreeDigitsAscendingOnePerLine) {
  EXPECT_EQ(folder_.List(),
            (Lines{"E12.lst", "E192.lst", "E24.lst", "E3.lst", "E48.lst", "E6.lst", "E96.lst"}));
  // The whole text must match, so the last line needs its newline too, and blank lines or leading
  // zeros fail.
  const std::regex format("([1-9][0-9][0-9]\n)+");
  for (const auto& [name, size] :
       std::vector<std::pair<std::string, std::size_t>>{{"E3.lst", 3},
                                                        {"E6.lst", 6},
                                                        {"E12.lst", 12},
                                                        {"E24.lst", 24},
                                                        {"E48.lst", 48},
                                                        {"E96.lst", 96},
                                                        {"E192.lst", 192}}) {
    const auto in = folder_.Open(name);
    ASSERT_NE(in, nullptr) << name;
    EXPECT_TRUE(std::regex_match(ReadAll(*in), format)) << name;
    const auto values = Load(name);
    EXPECT_EQ(values.size(), size) << name;
    EXPECT_EQ(values.front(), 100) << name;
    // Looks for a neighbour pair whose left value is greater or equal, so a repeated value fails
    // as well.
    EXPECT_TRUE(std::adjacent_find(values.begin(), values.end(), std::greater_equal<>()) ==
                values.end())
        << name << " is not strictly ascending";
  }
}

TEST_F(ShippedSeries, EachSeriesHalvesTheNextAndKeepsTheStandardsOwnValues) {
  const auto e192 = Load("E192.lst");
  const auto e96 = Load("E96.lst");
  const auto e48 = Load("E48.lst");
  const auto e24 = Load("E24.lst");
  const auto e12 = Load("E12.lst");
  // Two separate chains: E192 to E96 to E48, and E24 down to E3. Checking E192 and E24 against the
  // formula below therefore covers the rest.
  EXPECT_EQ(EverySecond(e192), e96);
  EXPECT_EQ(EverySecond(e96), e48);
  EXPECT_EQ(EverySecond(e24), e12);
  EXPECT_EQ(EverySecond(e12), Load("E6.lst"));
  EXPECT_EQ(EverySecond(Load("E6.lst")), Load("E3.lst"));
  EXPECT_EQ(e12, (std::vector<std::uint16_t>{100, 120, 150, 180, 220, 270, 330, 390, 470, 560, 680,
                                             820}));

  // E192 keeps 920 where the formula gives 919; E24 keeps 270 … 470, 820 and two digits.
  EXPECT_EQ(DeparturesFromTheFormula(e192, 100), (std::vector<std::size_t>{185}));
  EXPECT_EQ(e192[185], 920);
  // Base 10, since E24 values have two significant digits; base 100 would report values that
  // differ only by that rounding.
  const auto departures = DeparturesFromTheFormula(e24, 10);
  std::vector<std::uint16_t> kept;
  for (const auto i : departures) kept.push_back(e24[i]);
  EXPECT_EQ(kept, (std::vector<std::uint16_t>{270, 300, 330, 360, 390, 430, 470, 820}));
  // The formula agrees here: 10 * 10^(23/24) is about 90.9, which rounds to 91 and scales to 910.
  EXPECT_EQ(e24.back(), 910);
}

}  // namespace
}  // namespace brelune::platform
