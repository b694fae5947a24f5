// --exclude against what it means: leaving a value out of a stock gives what a stock
// without that value's lines gives, whatever the command; over a series, the parts one by
// one are the series' parts but those values. And search --one-per-decade groups as divider
// and feedback do.

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli_process.h"
#include "support/temp_folder.h"

namespace brelune::testing_cli {
namespace {

using Exclude = testing_support::TempFolder;

// A stock's lines, each a value written one way or another and maybe a count.
const std::vector<std::pair<std::string, std::string>> kDrawer = {
    {"4.7k", "4700"},  {"4k7", "4700"}, {"10k", "10000"}, {"2k2", "2200"},  {"2.2", "2.2"},
    {"1k", "1000"},    {"470", "470"},  {"3k3", "3300"},  {"33k", "33000"}, {"6.8k", "6800"},
    {"1M", "1000000"}, {"680", "680"},  {"22k", "22000"}, {"15k", "15000"}, {"100n", "0.0000001"}};

TEST_F(Exclude, LeavingValuesOutIsAStockWithoutThem) {
  std::mt19937_64 rng(27);
  std::uniform_int_distribution<int> coin(0, 2), count(0, 3);
  const std::vector<std::vector<std::string>> commands = {
      {"divider", "3.3", "--vin", "12", "--closest", "6"},
      {"feedback", "3.3", "--vref", "0.8", "--closest", "6", "--every-decade"},
      {"network", "3.14159k", "--closest", "6", "--parts", "3"},
      {"search", "10k", "--operation", "parallel", "--closest", "6"},
      {"search", "10k", "--operation", "sum", "--tolerance", "50"},
      {"search", "0.3", "--operation", "ratio", "--range", "1:10M", "--closest", "5",
       "--one-per-decade"},
      {"nearest", "4.65k"},
  };
  int differed = 0;
  for (int trial = 0; trial < 12; ++trial) {
    std::string full, kept, excluded;
    std::set<std::string> out;
    for (const auto& [text, value] : kDrawer) {
      if (coin(rng) == 0 && !out.count(value)) {
        // Left out, written another way than the stock writes it: 4700 for 4k7.
        excluded += (excluded.empty() ? "" : ",") + value;
        out.insert(value);
      }
    }
    for (const auto& [text, value] : kDrawer) {
      const int n = count(rng);
      const std::string line = text + (n > 0 ? " " + std::to_string(n) : "") + "\n";
      full += line;
      if (!out.count(value)) kept += line;
    }
    if (excluded.empty()) continue;
    const std::string with = Write("tiroir.txt", full);
    const std::string without = Write("sans.txt", kept);
    for (const auto& command : commands) {
      std::vector<std::string> a = command, b = command;
      a.insert(a.end(), {"--stock", with, "--exclude", excluded});
      b.insert(b.end(), {"--stock", without});
      const CliRun x = RunCli(a), y = RunCli(b);
      const std::string what = command[0] + " --exclude " + excluded;
      EXPECT_EQ(x.status, y.status) << what;
      EXPECT_EQ(x.out, y.out) << what;
      EXPECT_EQ(x.err, y.err) << what;
      std::vector<std::string> c = command;
      c.insert(c.end(), {"--stock", with});
      differed += RunCli(c).out != x.out;
    }
  }
  EXPECT_GT(differed, 20);  // leaving values out changed the answers often
}

// The exact values of side A in a search's json rows, each once.
std::set<std::string> Values(const std::string& json) {
  std::set<std::string> values;
  const std::regex field(R"re("a_exact": "([^"]*)")re");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), field);
       it != std::sregex_iterator(); ++it) {
    values.insert((*it)[1]);
  }
  return values;
}

// Every pair of the range: side A meets every part.
TEST(ExcludeSeries, ThePartsAreTheSeriesButThoseValues) {
  const std::vector<std::string> parts = {"search",    "1",    "--operation", "sum",
                                          "--series",  "E12",  "--range",     "1k:100k",
                                          "--closest", "1000", "--format",    "json"};
  const auto all = Values(RunCli(parts).out);
  ASSERT_EQ(all.size(), 25u);  // E12 from 1k to 100k
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"4k7", {"4700"}},
      {"4.70k,0R47,1M", {"4700"}},                  // those outside the range leave nothing out
      {"1k,100k,2k2", {"1000", "100000", "2200"}},  // both ends of the range
      {"4.75k", {}},                                // no such value
      {"0.0047M", {"4700"}},
  };
  for (const auto& [exclude, gone] : cases) {
    std::vector<std::string> args = parts;
    args.insert(args.end(), {"--exclude", exclude});
    std::set<std::string> expected = all;
    for (const std::string& value : gone) expected.erase(value);
    EXPECT_EQ(Values(RunCli(args).out), expected) << exclude;
  }
}

// Over the classic window's sides (prefixes and candidate texts), a value that none of them
// walks leaves the answers as they were, their order included; one they walk is gone.
TEST(ExcludeSeries, TheWindowsSidesAsTheyWere) {
  const std::vector<std::vector<std::string>> commands = {
      {"search", "10k", "--operation", "parallel", "--a", "E12", "--b", "E12", "--closest", "20"},
      {"search", "1m", "--a", "E12.lst", "--a-units", "k:M", "--b", "E6.lst", "--b-units", "p:u",
       "--closest", "12", "--sort", "b"},
      {"search", "3.3k", "--operation", "sum", "--a", "E24", "--a-units", "1:k", "--b", "E24",
       "--b-units", "1:k", "--tolerance", "1", "--part-tolerance", "1", "--closest", "15"},
      {"search", "7.5", "--a", "E96.lst", "--a-units", "1", "--a-values", "1.58", "--b", "E96.lst",
       "--b-units", "1", "--b-values", "4.75", "--closest", "1"},
      {"nearest", "4.65k", "--series", "E24", "--units", "1:k"},
      {"nearest", "0", "--series", "E12"},
  };
  for (const auto& command : commands) {
    std::vector<std::string> args = command;
    args.insert(args.end(), {"--exclude", "1.23456k,0R1234"});
    const CliRun plain = RunCli(command), excluded = RunCli(args);
    EXPECT_EQ(excluded.status, plain.status) << command[1];
    EXPECT_EQ(excluded.out, plain.out) << command[1];
  }
  const CliRun near = RunCli({"nearest", "4.65k", "--series", "E24", "--units", "1:k", "--exclude",
                              "4700,4.3k", "--format", "tsv"});
  EXPECT_EQ(near.out, "Valeur\t\u00C9cart\n3.9k\t-16.13%\n5.1k\t+9.68%\n");
}

// The pairs of divider and feedback over a wanted output of VIN x ratio: the same R1, R2.
TEST(OnePerDecade, SearchGroupsAsDividerAndFeedback) {
  const auto pairs = [](const std::string& tsv, std::size_t a, std::size_t b) {
    std::vector<std::string> rows;
    std::size_t start = tsv.find('\n') + 1;
    while (start < tsv.size()) {
      const auto end = tsv.find('\n', start);
      std::vector<std::string> cells;
      std::string line = tsv.substr(start, end - start);
      for (std::size_t s = 0;;) {
        const auto tab = line.find('\t', s);
        cells.push_back(line.substr(s, tab - s));
        if (tab == std::string::npos) break;
        s = tab + 1;
      }
      rows.push_back(cells.at(a) + "/" + cells.at(b));
      start = end + 1;
    }
    return rows;
  };
  const std::vector<std::vector<std::string>> cases = {
      {"0.275", "ratio", "divider", "--vin", "E24", "1:10M"},
      {"0.5", "ratio", "divider", "--vin", "E12", "10:1M"},
      {"4.3", "gain", "feedback", "--vref", "E96", "1k:100k"},
      {"2", "gain", "feedback", "--vref", "E6", "1:10M"},
  };
  for (const auto& c : cases) {
    const CliRun search = RunCli({"search", c[0], "--operation", c[1], "--series", c[4], "--range",
                                  c[5], "--closest", "8", "--one-per-decade", "--format", "tsv"});
    const CliRun circuit = RunCli({c[2], c[0], c[3], "1", "--series", c[4], "--range", c[5],
                                   "--closest", "8", "--format", "tsv"});
    ASSERT_EQ(search.status, 0) << search.err;
    ASSERT_EQ(circuit.status, 0) << circuit.err;
    EXPECT_EQ(pairs(search.out, 1, 2), pairs(circuit.out, 1, 2)) << c[0] << " " << c[1];
  }
  // Refused where a power of ten changes the combination, or without ranked answers.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"search", "10k", "--operation", "sum", "--range", "1:1M",
                                 "--closest", "3", "--one-per-decade"},
        {"search", "10k", "--closest", "3", "--one-per-decade"},
        {"search", "0.5", "--operation", "ratio", "--one-per-decade"},
        {"divider", "3.3", "--vin", "12", "--one-per-decade"}}) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 64) << args[1];
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--one-per-decade"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace brelune::testing_cli
