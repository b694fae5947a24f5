#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "cli_process.h"
#include "support/temp_folder.h"

namespace brelune::testing_cli {
namespace {

namespace fs = std::filesystem;

const std::string kTrois = kFixtures + "/trois";

// A fresh folder per test, in which series folders are made.
class TempTree : public testing_support::TempFolder {
 protected:
  // A series folder of its own holding one file x.lst with these bytes.
  std::string SeriesWith(const std::string& bytes) {
    const fs::path folder = root_ / ("s" + std::to_string(++made_));
    fs::create_directory(folder);
    std::ofstream(folder / "x.lst", std::ios::binary) << bytes;
    return folder.string();
  }
  int made_ = 0;
};

std::string CannotOpen(const std::string& path) {
  return "Impossible d'ouvrir le fichier " + path + ".\n";
}

std::string NotAnInteger(const std::string& text) {
  return "'" + text + "' n'est pas une valeur enti\u00E8re correcte.\n";
}

std::string NotANumber(const std::string& text) {
  return "'" + text + "' n'est pas une valeur en virgule flottante correcte.\n";
}

const std::string kOverflow = "D\u00E9bordement en virgule flottante.\n";

using Command = std::vector<std::string>;
const std::vector<Command> kReadingCommands = {
    {"series"}, {"candidates", "x.lst"}, {"search", "1k"}};
// "series" only lists x.lst; these open it.
const std::vector<Command> kOpeningCommands = {{"candidates", "x.lst"}, {"search", "1k"}};

// Every one of `commands` run on the folder gives the same error and status 2.
void ExpectEveryCommandFails(const std::string& folder, const std::string& err,
                             const std::vector<Command>& commands = kReadingCommands) {
  for (const Command& command : commands) {
    std::vector<std::string> args = {"--liste", folder};
    args.insert(args.end(), command.begin(), command.end());
    SCOPED_TRACE(testing::PrintToString(args));
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, err);
  }
}

using BadSeriesFolder = TempTree;

TEST_F(BadSeriesFolder, AFolderThatCannotBeListedNamesItsPath) {
  std::ofstream(root_ / "file") << "100\n";
  const std::string cases[] = {(root_ / "absent").string(), (root_ / "file").string(),
                               (root_ / "absent").string() + "/"};
  for (const auto& folder : cases) {
    const std::string shown = folder.back() == '/' ? folder : folder + "/";
    ExpectEveryCommandFails(folder, CannotOpen(shown));
  }
}

TEST_F(BadSeriesFolder, AnUnreadableFolderOrFileIsNoEmptyOne) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder and file";
  const fs::path closed = root_ / "closed";
  fs::create_directory(closed);
  std::ofstream(closed / "x.lst") << "100\n";
  fs::permissions(closed, fs::perms::none);
  ExpectEveryCommandFails(closed.string(), CannotOpen(closed.string() + "/"));

  const std::string folder = SeriesWith("100\n");
  fs::permissions(fs::path(folder) / "x.lst", fs::perms::none);
  EXPECT_EQ(RunCli({"--liste", folder, "series"}).out, "x.lst\n");
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"candidates", "x.lst"}, {"search", "1k"}}) {
    std::vector<std::string> args = {"--liste", folder};
    args.insert(args.end(), command.begin(), command.end());
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, CannotOpen(folder + "/x.lst"));
  }
}

// Listed like any series, but opening them fails at once (a FIFO must not block).
TEST_F(BadSeriesFolder, AFolderOrFifoNamedLikeASeriesIsListedButNotOpened) {
  const std::function<void(const fs::path&)> makers[] = {
      [](const fs::path& p) { fs::create_directory(p); },
      [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
  };
  for (const auto& make : makers) {
    const fs::path folder = root_ / ("s" + std::to_string(++made_));
    fs::create_directory(folder);
    make(folder / "x.lst");
    const auto listed = RunCli({"--liste", folder.string(), "series"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "x.lst\n");
    ExpectEveryCommandFails(folder.string(), CannotOpen(folder.string() + "/x.lst"),
                            kOpeningCommands);
  }
}

TEST_F(BadSeriesFolder, BadContentsGiveTheirErrorThroughEveryCommand) {
  std::string lines1001;
  for (int i = 0; i < 1001; ++i) lines1001 += std::to_string(100 + i % 900) + "\n";
  struct Case {
    std::string bytes;
    std::string err;  // with "@" standing for the file's path
  } cases[] = {
      // A PNG signature: the first line is 0x89 "PNG", shown as the code page shows it.
      {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), NotAnInteger("\u2030PNG")},
      // Control bytes are shown escaped, not sent to the terminal.
      {"\x1B[2J100\n", NotAnInteger("\\x1B[2J100")},
      {"100\n1\t2\n", NotAnInteger("1\\x092")},
      {lines1001, "Le fichier @ contient plus de 1000 lignes.\n"},
  };
  for (const auto& c : cases) {
    const std::string folder = SeriesWith(c.bytes);
    std::string err = c.err;
    if (const auto at = err.find('@'); at != std::string::npos) {
      err.replace(at, 1, folder + "/x.lst");
    }
    ExpectEveryCommandFails(folder, err, kOpeningCommands);
  }
}

// A series holding 0: the product over the sum of 0 and 0 is 0/0.
TEST_F(BadSeriesFolder, ZeroAgainstZeroInParallelIsAnInvalidOperation) {
  const std::string folder = SeriesWith("0\n");
  const auto run = RunCli({"--liste", folder, "search", "1k", "--operation", "parallel"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Op\u00E9ration en virgule flottante incorrecte.\n");
}

// Candidates 1, 0, 10, 0, 100, 0 under k: (1k, 1k) lies nearest 500 and is found first,
// then 0 against 0 faults. The ranked search reports the fault and prints no pair.
TEST_F(BadSeriesFolder, AFaultAfterTheNearestPairStillEndsTheRankedSearch) {
  const std::string folder = SeriesWith("100\n0\n");
  const std::string fault = "Op\u00E9ration en virgule flottante incorrecte.";
  struct Case {
    Command more;
    std::string out;
  } cases[] = {{{"--closest", "1"}, ""},
               {{"--closest", "1", "--distinct"}, ""},
               {{"--closest", "9", "--format", "json"}, OutcomeJson("error", fault)}};
  for (const auto& c : cases) {
    Command args = {"--liste", folder, "search", "500", "--operation", "parallel"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    SCOPED_TRACE(testing::PrintToString(args));
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, fault + "\n");
  }
}

// Writes `size` bytes made of `pattern` repeated, in large blocks.
void WriteRepeated(const fs::path& path, const std::string& pattern, std::size_t size) {
  std::string block;
  while (block.size() < (1u << 20)) block += pattern;
  std::ofstream out(path, std::ios::binary);
  for (std::size_t written = 0; written < size; written += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - written)));
  }
}

using LargeSeriesFile = TempTree;

// 100 MB series files: refused (or, after a NUL, cut short) without holding the file in
// memory. The memory bound is a generous sanity check, many times what the program needs.
TEST_F(LargeSeriesFile, IsRefusedWithBoundedMemory) {
  constexpr std::size_t kSize = 100u << 20;
  constexpr long kMemoryBoundKib = 200 * 1024;
  struct Case {
    std::function<void(const fs::path&)> write;
    int status;
    std::string out;
    std::string err;  // with "@" standing for the file's path
  } cases[] = {
      {[](const fs::path& p) { WriteRepeated(p, "100\n", kSize); }, 2, "",
       "Le fichier @ contient plus de 1000 lignes.\n"},
      // One endless line: kept to its first 4096 bytes, then refused.
      {[](const fs::path& p) { WriteRepeated(p, "1", kSize); }, 2, "",
       NotAnInteger(std::string(4096, '1'))},
      // Sparse: the text ends at the first NUL of the hole.
      {[](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << "100\n";
         fs::resize_file(p, kSize);
       },
       0, "1\n10\n100\n", ""},
  };
  for (const auto& c : cases) {
    const fs::path folder = root_ / "big";
    fs::create_directory(folder);
    c.write(folder / "x.lst");
    ASSERT_EQ(fs::file_size(folder / "x.lst"), kSize);
    std::string err = c.err;
    if (const auto at = err.find('@'); at != std::string::npos) {
      err.replace(at, 1, folder.string() + "/x.lst");
    }
    const auto run = RunCli({"--liste", folder.string(), "candidates", "x.lst"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, err);
    EXPECT_LT(run.max_rss_kib, kMemoryBoundKib);
    fs::remove_all(folder);
  }
}

// The sum example's folder (100, 220, 470 on both sides), no prefix on either side.
std::vector<std::string> Sum(std::vector<std::string> more) {
  std::vector<std::string> args = {"--liste", kTrois,      "search", "--operation",
                                   "sum",     "--a-units", "1",      "--b-units",
                                   "1",       "--format",  "tsv"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(BadWantedValue, EachEndsInItsOwnWay) {
  const std::string ones(10000, '1');
  const std::string padded = std::string(9995, '0') + "474.7";
  ASSERT_EQ(padded.size(), 10000u);
  ExpectRuns({
      // A space is no suffix, whatever comes before it.
      {Sum({" "}), 2, "", "Erreur : ' ' n'est pas un suffixe reconnu\n"},
      {Sum({"   "}), 2, "", "Erreur : ' ' n'est pas un suffixe reconnu\n"},
      // A lone suffix leaves nothing to read.
      {Sum({"k"}), 2, "", NotANumber("")},
      {Sum({"\u00B5"}), 2, "", NotANumber("")},
      {Sum({"M"}), 2, "", NotANumber("")},
      // Beyond the extended range, and an exponent that stops growing at 500.
      {Sum({"1e4933"}), 2, "", NotANumber("1e4933")},
      {Sum({"1e5000"}), 2, "", NotANumber("1e5000")},
      {Sum({"1e5000k"}), 2, "", NotANumber("1e5000")},
      // In range, but not once the prefix or the tolerance multiplies it.
      {Sum({"1e4930k"}), 2, "", kOverflow},
      {Sum({"1e4932"}), 2, "", kOverflow},
      // 10,000 characters: leading zeros read as the number they pad, ones overflow.
      {Sum({padded, "--tolerance", "1", "--a-values", "4.7", "--b-values", "470"}), 0,
       "-Resultat-\tVal A\tVal B\n474.7\t4.7\t470\n", ""},
      {Sum({ones}), 2, "", NotANumber(ones)},
      // Bytes that are no UTF-8 are quoted escaped; valid text as it is.
      {Sum({"\xFF\xFE"
            "1"}),
       2, "", NotANumber("\\xFF\\xFE1")},
      {Sum({"1\xC3"}), 2, "", "Erreur : '\\xC3' n'est pas un suffixe reconnu\n"},
      {Sum({"4.7\xB5"}), 2, "", "Erreur : '\\xB5' n'est pas un suffixe reconnu\n"},
      {Sum({"1\x1B"}), 2, "", "Erreur : '\\x1B' n'est pas un suffixe reconnu\n"},
      {Sum({"\u00E9"
            "1"}),
       2, "",
       NotANumber("\u00E9"
                  "1")},
      {Sum({"1\xC2\x85"}), 2, "", "Erreur : '\\x85' n'est pas un suffixe reconnu\n"},
  });
}

std::string BadTolerance(const std::string& text) {
  return "brelune-cli : tol\u00E9rance incorrecte : '" + text +
         "' (un nombre de pour cent, 0 ou plus, comme 5 ou 0.5)\nVoir brelune-cli --help.\n";
}

TEST(BadTolerance, EachEndsInItsOwnWay) {
  const std::vector<std::string> one_pair = {"--a-values", "47", "--b-values", "470"};
  // The pair first: a "--" among `more` ends the options.
  auto with = [&](const std::vector<std::string>& more) {
    std::vector<std::string> args = one_pair;
    args.insert(args.end(), more.begin(), more.end());
    return Sum(args);
  };
  ExpectRuns({
      // Zero keeps only exact hits.
      {with({"517", "--tolerance", "0"}), 0, "-Resultat-\tVal A\tVal B\n517\t47\t470\n", ""},
      {with({"517.001", "--tolerance", "0"}), 1, "", "Aucun r\u00E9sultat\n"},
      // Negative: a command-line mistake, whatever the value's sign, also as a 32-bit pattern.
      {with({"517", "--tolerance", "-5"}), 64, "", BadTolerance("-5")},
      {with({"--tolerance", "-200", "--", "-5k"}), 64, "", BadTolerance("-200")},
      {with({"--tolerance", "$FFFFFFFF", "--", "-5k"}), 64, "", BadTolerance("$FFFFFFFF")},
      // The largest tolerance: a window of +/- 21 million times the value.
      {with({"1", "--tolerance", "2147483647"}), 0, "-Resultat-\tVal A\tVal B\n517\t47\t470\n", ""},
      {with({"1e4930", "--tolerance", "2147483647"}), 2, "", kOverflow},
      {with({"1e4930", "--tolerance", "-2147483648"}), 64, "", BadTolerance("-2147483648")},
      {with({"1e4930", "--tolerance", "10"}), 1, "", "Aucun r\u00E9sultat\n"},
      // Decimals: the windows' formula with T in extended for the plain search.
      {with({"1k", "--tolerance", "2147483648"}), 0, "-Resultat-\tVal A\tVal B\n517\t47\t470\n",
       ""},
      {with({"520", "--tolerance", "0.57"}), 1, "", "Aucun r\u00E9sultat\n"},
      {with({"520", "--tolerance", "0.58"}), 0, "-Resultat-\tVal A\tVal B\n517\t47\t470\n", ""},
      {with({"520", "--tolerance", "0,6"}), 0, "-Resultat-\tVal A\tVal B\n517\t47\t470\n", ""},
      {with({"520", "--tolerance", "1e5000"}), 64, "", BadTolerance("1e5000")},
      {with({"520", "--tolerance", "5%"}), 64, "", BadTolerance("5%")},
  });
}

}  // namespace
}  // namespace brelune::testing_cli
