#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/temp_folder.h"

// A stock file is read as a series file is: only a plain file opens, and no line, however
// long or odd its bytes, costs time or a huge message.
namespace brelune::testing_cli {
namespace {

using namespace std::string_literals;
using StockFile = testing_support::TempFolder;

// For the faults that used to hang: far above the milliseconds they now take.
constexpr std::chrono::seconds kCeiling{30};

CliRun TimedRun(const std::vector<std::string>& args) {
  const auto start = std::chrono::steady_clock::now();
  CliRun run = RunCli(args);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kCeiling);
  return run;
}

TEST_F(StockFile, OnlyAPlainFileOpens) {
  const std::string fifo = (root_ / "tiroir.txt").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO without a writer, a device without end, one without bytes.
  for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    const CliRun run = TimedRun({"nearest", "1k", "--stock", path});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Impossible d'ouvrir le fichier " + path + ".\n");
  }
}

TEST_F(StockFile, ALongLineIsRefusedAtOnceWithItsNumber) {
  const std::string path = Write("tiroir.txt", "4k7\n" + std::string(10000000, '1') + "\n");
  const CliRun run = TimedRun({"nearest", "1k", "--stock", path});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Fichier de stock " + path + ", ligne 2 : la ligne d\u00E9passe 512 octets.\n");
}

TEST_F(StockFile, ControlBytesShowEscaped) {
  const std::string nul = Write("nul.txt",
                                "10k\n4\0"
                                "7\n"s);
  const std::string escape = Write("escape.txt", "4k7\x1B]0;titre\x07\n");
  ExpectRuns({
      {{"nearest", "5k", "--stock", nul},
       2,
       "",
       "Fichier de stock " + nul +
           ", ligne 2 : \u00AB 4\\x007 \u00BB n'est pas une valeur (4k7, 4.7k, 100n)\n"},
      {{"nearest", "5k", "--stock", escape},
       2,
       "",
       "Fichier de stock " + escape +
           ", ligne 1 : \u00AB 4k7\\x1B]0;titre\\x07 \u00BB n'est pas une valeur (4k7, 4.7k, "
           "100n)\n"},
  });
}

TEST_F(StockFile, AByteOrderMarkIsSkipped) {
  const std::string path = Write("tiroir.txt",
                                 "\xEF\xBB\xBF"
                                 "4k7\r\n10k 2\r\n");
  ExpectRuns({{{"nearest", "5k", "--stock", path},
               0,
               Lines({"Valeur  \u00C9cart", "4.7k    -6.00%", "10k     +100.00%"}),
               ""}});
}

// --units keeps the values that show under its prefixes once rounded: 999.995 shows as 1k.
TEST_F(StockFile, UnitsTakeTheValuesAsTheyShow) {
  const std::string path = Write("tiroir.txt", "999.995\n999.994\n4k7\n");
  ExpectRuns({
      {{"nearest", "1k", "--stock", path, "--units", "k"},
       0,
       Lines({"Valeur  \u00C9cart", "1k      -0.00%", "4.7k    +370.00%"}),
       ""},
      {{"nearest", "1k", "--stock", path, "--units", "1"},
       0,
       Lines({"Valeur  \u00C9cart", "999.99  -0.00%"}),
       ""},
  });
}

}  // namespace
}  // namespace brelune::testing_cli
