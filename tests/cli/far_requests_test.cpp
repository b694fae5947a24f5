// Requests that once hung, grew without bound or answered beside the point: a wanted value
// beyond every answer, a million answers, ranges from 0 and zeros in a series, guaranteed
// networks. Each is the exact command with its status and what it says; a time ceiling,
// generous, only where the fault was a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace brelune::testing_cli {
namespace {

// Far above what any of these takes on a loaded machine; they once took minutes.
constexpr auto kCeiling = std::chrono::seconds(30);

std::string FirstLines(const std::string& text, int count) {
  std::size_t at = 0;
  for (int k = 0; k < count && at != std::string::npos; ++k) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? text : text.substr(0, at);
}

TEST(FarRequests, AWantedValueBeyondEveryAnswerAnswersAtOnce) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // the first two lines
    std::string err;
  };
  const Case cases[] = {
      {{"network", "1e30", "--series", "E192"},
       0,
       Lines({"Réseau                 Valeur  -Écart-", "10M + 10M + 10M        30M     -100.00%"}),
       ""},
      {{"network", "1e30", "--parts", "4"},
       0,
       Lines({"Réseau                     Valeur  -Écart-",
              "10M + 10M + 10M + 10M      40M     -100.00%"}),
       ""},
      {{"network", "1e21", "--series", "E192"},
       0,
       Lines({"Réseau                 Valeur  -Écart-", "10M + 10M + 10M        30M     -100.00%"}),
       ""},
      // Beyond double's range: the long double path.
      {{"network", "1e41", "--series", "E96"},
       0,
       Lines({"Réseau                 Valeur  -Écart-", "10M + 10M + 10M        30M     -100.00%"}),
       ""},
      {{"network", "1e4932", "--tolerance", "0", "--series", "E192"}, 1, "", "Aucun résultat\n"},
      // 3.3 V out of 1e-4950 V: a ratio beyond extended's range.
      {{"divider", "3.3", "--vin", "1e-4950"},
       0,
       Lines({"Vout  R1   R2    Écart     R1+R2", "0p    1    10M   -100.00%  10M"}),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto start = std::chrono::steady_clock::now();
    const CliRun run = RunCli(c.args);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kCeiling);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(FirstLines(run.out, 2), c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// The divider's load, the current limits and the ADJ pin's current, each far from every
// resistor or far from the source: every pair was once settled exactly (a minute for the
// first).
TEST(FarRequests, FarLoadsCurrentsAndAdjustCurrentsAnswerAtOnce) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // the first two lines
  };
  const Case cases[] = {
      {{"divider", "3.3", "--vin", "1e-4000", "--load", "1e4000"},
       0,
       Lines({"Vout  R1   R2    Écart     R1+R2", "0p    1    10M   -100.00%  10M"})},
      // R2 // 1e-300 is the load: every output lies a hair below 1e-300 x Vin / R1.
      {{"divider", "3.3", "--vin", "12", "--load", "1e-300"},
       0,
       Lines({"Vout  R1  R2    Écart     R1+R2", "0p    1   10M   -100.00%  10M"})},
      // As good as no load: 24 / 9.1 and 240 / 91 part only 1e-4900 apart.
      {{"divider", "3.3", "--vin", "12", "--load", "1e4900"},
       0,
       Lines({"Vout        R1    R2    Écart   R1+R2", "3.29909366  24    9.1   -0.03%  33.1"})},
      {{"divider", "3.3", "--vin", "12", "--max-current", "1e-4000"}, 1, ""},
      {{"divider", "3.3", "--vin", "12", "--max-current", "1e4000"},
       0,
       Lines({"Vout    R1    R2    Écart   R1+R2", "3.299   2.4k  910   -0.03%  3.31k"})},
      {{"feedback", "1e4000", "--vref", "1", "--adj", "--iadj", "1e-4000"},
       0,
       Lines({"Vout   R1   R2    Écart     R1+R2", "10M    1    10M   -100.00%  10M"})},
      {{"feedback", "3.3", "--vref", "0.8", "--adj", "--iadj", "1e4000"},
       0,
       Lines({"Vout     R1    R2  Écart        R1+R2", "1E3994M  10M   1   +3.03E4001%  10M"})},
      {{"feedback", "3.3", "--vref", "0.8", "--min-current", "1e-4000"},
       0,
       Lines({"Vout    R1    R2    Écart   R1+R2", "3.3     7.5k  2.4k  0.00%   9.9k"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto start = std::chrono::steady_clock::now();
    const CliRun run = RunCli(c.args);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kCeiling);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(FirstLines(run.out, 2), c.out);
    EXPECT_EQ(run.err, c.status == 0 ? "" : "Aucun résultat\n");
  }
}

// Beyond 1e-4800 (and, for the voltages and the ADJ current, above 1e4800) a load, an ADJ
// pin or a current limit is refused at once rather than settled exactly for minutes.
TEST(FarRequests, CircuitValuesBeyondTheirBoundsAreRefusedAtOnce) {
  const std::vector<std::string> cases[] = {
      {"divider", "3.3", "--vin", "12", "--load", "1e-4950"},
      {"divider", "3.3", "--vin", "1e4900", "--load", "1e-4890"},
      {"feedback", "3.3", "--vref", "1e-4900", "--adj", "--iadj", "1e4900"},
      {"feedback", "3.3", "--vref", "0.8", "--min-current", "1e-4900"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const auto start = std::chrono::steady_clock::now();
    const CliRun run = RunCli(args);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kCeiling);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "Avec une charge, une broche ADJ ou une limite de courant, les "
              "tensions et le courant ADJ restent entre 1e-4800 et 1e4800, la charge et les "
              "courants au-dessus de 1e-4800.\n");
  }
}

// The design tasks with a wanted frequency (or resistor) beyond every one their parts make:
// the nearest are the highest (lowest) frequencies, found at once; 1e4000 once ran for
// minutes.
TEST(FarRequests, DesignTasksBeyondEveryFrequencyAnswerAtOnce) {
  struct Case {
    std::vector<std::string> args;
    std::string out;  // the first two lines
  };
  const Case cases[] = {
      {{"astable", "1e4000"},
       Lines({"Fréquence  Cycle   R1    R2    C     Écart",
              "4.81M      66.67%  1k    1k    100p  -100.00%"})},
      {{"astable", "1e-4000"},
       Lines({"Fréquence  Cycle   R1    R2    C     Écart",
              "4.81m      66.67%  1M    1M    100µ  +4.81E3999%"})},
      {{"astable", "1e20"},
       Lines({"Fréquence  Cycle   R1    R2    C     Écart",
              "4.81M      66.67%  1k    1k    100p  -100.00%"})},
      {{"rc", "1e4000"}, Lines({"Fréquence  R    C     Écart", "15.9M      100  100p  -100.00%"})},
      {{"rc", "1e-4000"},
       Lines({"Fréquence  R     C     Écart", "15.9m      1M    10µ   +1.59E4000%"})},
      {{"lc", "1e4900"},
       Lines({"Fréquence    L     C     Écart", "5030M        1n    1p    -100.00%"})},
      {{"lc", "1e-4900"},
       Lines({"Fréquence  L     C     Écart", "503        10m   10µ   +5.03E4904%"})},
      {{"led", "--supply", "1e4000", "--vf", "1", "--current", "1e-4000"},
       Lines({"R    Écart     Courant  Puissance  Calibre",
              "10M  -100.00%  1E3987M  1E7987M    > 2 W"})},
      {{"led", "--supply", "12", "--vf", "2.1", "--current", "1e-4000"},
       Lines({"R    Écart     Courant  Puissance  Calibre",
              "10M  -100.00%  990n     9.8µ       1/8 W"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto start = std::chrono::steady_clock::now();
    const CliRun run = RunCli(c.args);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kCeiling);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(FirstLines(run.out, 2), c.out);
    EXPECT_EQ(run.err, "");
  }
}

// A million answers asked: every one given (a header, then a row each), one per decade
// family where fewer families exist.
TEST(FarRequests, AMillionAnswersAreAllGiven) {
  struct Case {
    std::vector<std::string> args;
    long rows;
  };
#ifdef __SANITIZE_ADDRESS__
  // A sanitizer build writes a million exact rows too slowly for the hang limit: a tenth.
  const std::string count = "100000";
  const long all_dividers = 100000, all_pairs = 100000;
#else
  const std::string count = "1000000";
  const long all_dividers = 479616, all_pairs = 1000000;
#endif
  const Case cases[] = {
      {{"divider", "3.3", "--vin", "12", "--series", "E192", "--closest", count}, all_dividers},
      {{"search", "10k", "--operation", "parallel", "--a", "E192", "--b", "E192", "--a-units",
        "p:M", "--b-units", "p:M", "--closest", count, "--part-tolerance", "1"},
       all_pairs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), c.rows + 1);
    EXPECT_EQ(run.err, "");
  }
}

TEST(FarRequests, RangesFromZeroAndZerosInASeries) {
  const std::string zero = kFixtures + "/zero";
  ExpectRuns({
      // R1 = 0 gives exactly 1 V; R2 from the smallest prefix's values up.
      {{"--liste", zero, "feedback", "1", "--vref", "1", "--series", "Z", "--range", "0:1k",
        "--closest", "3"},
       0,
       Lines({"Vout  R1  R2    Écart  R1+R2", "1     0p  1p    0.00%  1p",
              "1     0p  2.2p  0.00%  2.2p", "1     0p  10p   0.00%  10p"}),
       ""},
      // From 0: parts from 1p up, each family shown nearest the middle of 2p to 200k.
      {{"divider", "3.3", "--vin", "12", "--range", "0:100k", "--closest", "2"},
       0,
       Lines({"Vout    R1    R2   Écart   R1+R2", "3.299   240µ  91µ  -0.03%  331µ",
              "3.2903  180µ  68µ  -0.29%  248µ"}),
       ""},
      // The design tasks' parts from 0: from the smallest prefix's values up (16 before 160
      // at the same frequency, in loop order).
      {{"rc", "1k", "--r-range", "0:1M", "--closest", "2"},
       0,
       Lines({"Fréquence  R    C    Écart", "994.7      16   10µ  -0.53%",
              "994.7      160  1µ   -0.53%"}),
       ""},
      {{"lc", "1M", "--l-range", "0:1u", "--closest", "1"},
       0,
       Lines({"Fréquence  L     C     Écart", "981k       4.7n  5.6µ  -1.90%"}),
       ""},
      {{"astable", "1k", "--r-range", "0:1k", "--c-range", "0:1n", "--closest", "1"},
       0,
       Lines({"Fréquence  Cycle   R1  R2  C   Écart", "480.8983k  66.67%  1k  1k  1n  +47989.83%"}),
       ""},
      // A total from 0: near the middle of the sums offered, 2 to 10k.
      {{"divider", "3.3", "--vin", "12", "--total", "0:10k", "--closest", "2"},
       0,
       Lines({"Vout    R1   R2  Écart   R1+R2", "3.299   240  91  -0.03%  331",
              "3.2903  180  68  -0.29%  248"}),
       ""},
  });
}

// Ranked by the band's farther end: 120 // 560 (93.88 to 103.76, 5.12 from 99) before
// 100 // 12k (94.21 to 104.13, 5.13), which lies nearer by its value. 100 // 10k is left
// out: 10k moves it by 1 %, less than the parts' 5 %.
TEST(FarRequests, GuaranteedNetworksRankByTheWorstDeviation) {
  ExpectRuns({
      {{"network", "99", "--series", "E12", "--parts", "2", "--part-tolerance", "5", "--tolerance",
        "20", "--guaranteed", "--closest", "3"},
       0,
       Lines({"Réseau      Valeur  -Écart-  Min    Écart min  Max     Écart max",
              "180 // 220  99      0.00%    94.05  -5.00%     103.95  +5.00%",
              "120 // 560  98.82   -0.18%   93.88  -5.17%     103.76  +4.81%",
              "100         100     +1.01%   95     -4.04%     105     +6.06%"}),
       ""},
  });
}

}  // namespace
}  // namespace brelune::testing_cli
