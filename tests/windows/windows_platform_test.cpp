// The Windows side of the platform layer, run under Wine: wide-character series folders,
// the listing's names and order, the decimal symbol, the x87 precision of computing threads,
// and the search's digits, which must not go through a double-precision conversion.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "core/catalog/series.h"
#include "core/circuits/operation.h"
#include "core/numbers/error.h"
#include "core/scan/search.h"
#include "core/text/prefix.h"
#include "core/text/read_number.h"
#include "platform/platform.h"
#include "platform/windows/wide_text.h"

namespace brelune::platform {
namespace {

namespace fs = std::filesystem;

// A folder under a user name with accents, as a profile folder may be.
class AccentedFolder : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / PathFromUtf8("Brelune \xC3\x89lodie M\xC3\xBCller") /
            PathFromUtf8("s\xC3\xA9ries \xCE\xBC");
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_.parent_path(), ec);
  }
  void Write(const std::string& utf8_name, const std::string& bytes) {
    std::ofstream(root_ / PathFromUtf8(utf8_name), std::ios::binary) << bytes;
  }
  fs::path root_;
};

TEST_F(AccentedFolder, ListsTheSameNamesInTheSameOrderAsLinux) {
  for (const char* name : {"b.lst", "a.lst", "C.LST", "z.Lst", "notes.txt", "lst", "E12.lst.bak",
                           "_x.lst", "10.lst", "\xC3\xA9.lst", "\xC3\x89t\xC3\xA9.lst"}) {
    Write(name, "100\n");
  }
  fs::create_directory(root_ / "d.lst");
  fs::create_directory(root_ / "other");
  // What the Linux layer gives for the same folder (a case-insensitive file system holds
  // one of "a.lst" and "A.lst").
  const std::vector<std::string> expected = {
      "10.lst",      "a.lst", "b.lst", "C.LST", "d.lst", "z.Lst", "_x.lst", "\xC3\x89t\xC3\xA9.lst",
      "\xC3\xA9.lst"};
  EXPECT_EQ(DiskSeriesFolder(root_).List(), expected);
}

TEST_F(AccentedFolder, LoadsASeriesWithAnAccentedName) {
  Write("s\xC3\xA9rie.lst", "100\r\n220\r\n470\r\n");
  const DiskSeriesFolder folder(root_);
  const auto serie = LoadSerie(folder, "s\xC3\xA9rie.lst", '.');
  EXPECT_EQ(serie.candidates,
            (CandidateList{"1", "2.2", "4.7", "10", "22", "47", "100", "220", "470"}));
  EXPECT_EQ(folder.PathOf("x.lst"), Utf8Of(root_) + "\\x.lst");
}

TEST_F(AccentedFolder, OpensOnlyPlainFilesOfTheFolder) {
  Write("E3.lst", "100\n");
  fs::create_directory(root_ / "x.lst");
  const DiskSeriesFolder folder(root_);
  EXPECT_NE(folder.Open("E3.lst"), nullptr);
  for (const char* name : {"x.lst", "missing.lst", "", ".", "..", "..\\E3.lst", "../E3.lst",
                           "C:E3.lst", "E3.lst:stream", "NUL", "CON", "nul.lst"}) {
    EXPECT_EQ(folder.Open(name), nullptr) << name;
  }
  // Any path, as --stock gives it: the folder itself and a device do not open either.
  EXPECT_NE(OpenPlainFile(root_ / "E3.lst"), nullptr);
  for (const fs::path& path : {root_, root_ / "x.lst", fs::path(L"NUL"), fs::path()}) {
    EXPECT_EQ(OpenPlainFile(path), nullptr) << Utf8Of(path);
  }
}

TEST_F(AccentedFolder, AFolderThatCannotBeListedRaises) {
  Write("file", "100\n");
  for (const auto& missing : {root_ / "absent", root_ / "file"}) {
    const DiskSeriesFolder folder(missing);
    try {
      folder.List();
      ADD_FAILURE() << Utf8Of(missing);
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "Impossible d'ouvrir le fichier " + Utf8Of(missing) + "\\");
    }
  }
  EXPECT_TRUE(DiskSeriesFolder(root_).List().empty());
}

TEST(ExecutableFolder, HoldsThisProgram) {
  wchar_t name[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, name, MAX_PATH), 0u);
  EXPECT_EQ(ExecutableFolder(), fs::path(name).parent_path());
  EXPECT_TRUE(fs::exists(ExecutableFolder() / fs::path(name).filename()));
}

TEST(Utf8Paths, RoundTrip) {
  const std::string text = "C:\\Users\\\xC3\x89lodie\\\xE2\x82\xAC \xCE\xBC\\liste";
  EXPECT_EQ(Utf8Of(PathFromUtf8(text)), text);
  EXPECT_EQ(PathFromUtf8(text).native(), L"C:\\Users\\\u00C9lodie\\\u20AC \u03BC\\liste");
}

// The shell starts whatever it is given; only web addresses may reach it.
TEST(OpenWebAddress, RefusesAnythingButAWebAddress) {
  for (const char* text : {"", "calc.exe", "C:\\Windows\\notepad.exe", "file:///C:/Windows/",
                           "javascript:alert(1)", "HTTP:/x", "ftp://brelune.example/"}) {
    EXPECT_FALSE(OpenWebAddress(text)) << text;
  }
}

// The decimal symbol Wine derives from the locale it was started under; scripts/windows
// runs this test under a French and an English locale and says which it expects.
TEST(UserDecimalSeparator, FollowsTheRegionalSettings) {
  const char* expected = std::getenv("BRELUNE_EXPECTED_SEPARATOR");
  if (expected == nullptr || expected[0] == '\0') GTEST_SKIP() << "no expected separator given";
  EXPECT_EQ(UserDecimalSeparator(), expected[0]);
}

// 1 + 2^-63 exists only at 64-bit precision; at 53 bits the sum rounds to 1.
bool ComputesAtSixtyFourBits() {
  volatile long double one = 1.0L;
  volatile long double tiny = 0x1p-63L;
  return one + tiny != one;
}

void SetPrecisionBits(unsigned short bits) {
  unsigned short word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  word = static_cast<unsigned short>((word & ~0x0300) | bits);
  __asm__ volatile("fldcw %0" : : "m"(word));
}

TEST(ExtendedPrecision, AThreadStartedAtFiftyThreeBitsComputesAtSixtyFour) {
  bool before = true, flag = false, after = false;
  std::thread worker([&] {
    SetPrecisionBits(0x0200);  // what real Windows may give a new thread
    before = ComputesAtSixtyFourBits();
    UseExtendedPrecision();
    flag = ExtendedPrecisionActive();
    after = ComputesAtSixtyFourBits();
  });
  worker.join();
  EXPECT_FALSE(before);
  EXPECT_TRUE(flag);
  EXPECT_TRUE(after);
}

TEST(ExtendedPrecision, TheSearchGivesTheSameAnswersOnAComputingThread) {
  const CandidateList list = {"1", "1.0000000000000000001", "3.3", "4.7"};
  const int none = PrefixIndex(Prefix::None);
  SearchRequest request;
  request.wanted = "1.0000000000000000001";
  request.tolerance = 0;
  request.operation = Operation::Product;
  request.a = {none, none, 0, 3, &list};
  request.b = request.a;
  ResultStore main_store;
  const auto main_outcome = SearchPairs(request, main_store);
  ResultStore thread_store;
  SearchOutcome thread_outcome = SearchOutcome::Rejected;
  std::thread worker([&] {
    SetPrecisionBits(0x0200);
    UseExtendedPrecision();
    thread_outcome = SearchPairs(request, thread_store);
  });
  worker.join();
  // 1 x (1 + 2^-63) and its mirror, and nothing that only 53 bits would round onto it.
  EXPECT_EQ(main_outcome, SearchOutcome::Found);
  EXPECT_EQ(main_store.ResultCount, 2);
  EXPECT_EQ(thread_outcome, main_outcome);
  ASSERT_EQ(thread_store.ResultCount, main_store.ResultCount);
  for (int i = 0; i < main_store.ResultCount; ++i) {
    EXPECT_EQ(thread_store.entries[i].value, main_store.entries[i].value);
  }
}

// The reading of number texts is the core's own, exact at 64 bits: a conversion at double
// precision would give 1 here, and 0.1 would lose its last 11 bits.
TEST(SearchDigits, NumberTextsReadAtSixtyFourBits) {
  EXPECT_EQ(ReadNumber("1.0000000000000000001", '.'), 1.0L + 0x1p-63L);
  EXPECT_EQ(ReadNumber("0.1", '.'), 0xc.ccccccccccccccdp-7L);
  EXPECT_NE(ReadNumber("0.1", '.'), static_cast<long double>(0.1));
  EXPECT_EQ(ReadNumber("4,7", ','), 0x9.6666666666666666p-1L);
}

TEST(SearchDigits, AnExactHitAtSixtyFourBitsOnly) {
  // 1 x 1 is 1; the wanted value lies 2^-63 above it, outside a window of 0 %.
  const CandidateList list = {"1"};
  SearchRequest request;
  request.tolerance = 0;
  request.operation = Operation::Product;
  const int none = PrefixIndex(Prefix::None);
  request.a = {none, none, 0, 0, &list};
  request.b = request.a;
  ResultStore store;
  request.wanted = "1.0000000000000000001";
  EXPECT_EQ(SearchPairs(request, store), SearchOutcome::NoMatch);
  request.a = {none, none, 0, 0, &list};
  request.b = request.a;
  request.wanted = "1";
  EXPECT_EQ(SearchPairs(request, store), SearchOutcome::Found);
}

}  // namespace
}  // namespace brelune::platform
