#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.h"

// rc, lc, astable and led from a terminal: answers a user can check by hand, the json
// fields scripts rely on, and the command-line mistakes.
namespace brelune::testing_cli {
namespace {

std::vector<std::string> Tsv(std::vector<std::string> args) {
  args.insert(args.end(), {"--format", "tsv"});
  return args;
}

TEST(DesignCommands, WorkedExamples) {
  const std::string band = "\tMin\t\u00C9cart min\tMax\t\u00C9cart max";
  ExpectRuns({
      // 1 / (2 pi 160 x 1u) = 994.72 Hz, met at four decades of one product, R ascending;
      // 994.7 is enough to read -0.53 %.
      {Tsv({"rc", "1k", "--closest", "3"}), 0,
       Lines({"Fr\u00E9quence\tR\tC\t\u00C9cart", "994.7\t160\t1\u00B5\t-0.53%",
              "994.7\t1.6k\t100n\t-0.53%", "994.7\t16k\t10n\t-0.53%"}),
       ""},
      // Ranges typed as values: R from 1k, C up to 1u.
      {Tsv({"rc", "1k", "--closest", "1", "--r-range", "1k:100k", "--c-range", "1n:1u"}), 0,
       Lines({"Fr\u00E9quence\tR\tC\t\u00C9cart", "994.7\t1.6k\t100n\t-0.53%"}), ""},
      // 5 % parts: 994.72 / 1.05^2 and 994.72 / 0.95^2, each end with its own digits.
      {Tsv({"rc", "1k", "--closest", "1", "--part-tolerance", "5"}), 0,
       Lines({"Fr\u00E9quence\tR\tC\t\u00C9cart" + band,
              "994.7\t160\t1\u00B5\t-0.53%\t902.2\t-9.78%\t1.1022k\t+10.22%"}),
       ""},
      // 1 / (2 pi sqrt(2.7n x 82n)) = 10.696 MHz.
      {Tsv({"lc", "10.7M", "--closest", "2"}), 0,
       Lines({"Fr\u00E9quence\tL\tC\t\u00C9cart", "10.696M\t2.7n\t82n\t-0.04%",
              "10.696M\t8.2n\t27n\t-0.04%"}),
       ""},
      // 1 / (ln 2 x 30.7k x 47n) = 999.858 Hz, high 17.7k / 30.7k of the time.
      {Tsv({"astable", "1k", "--duty", "50:60", "--closest", "1"}), 0,
       Lines({"Fr\u00E9quence\tCycle\tR1\tR2\tC\t\u00C9cart",
              "999.9\t57.65%\t4.7k\t13k\t47n\t-0.01%"}),
       ""},
      // A window of one duty: 60 % needs R2 = 2 R1 exactly.
      {Tsv({"astable", "1", "--duty", "60:60", "--closest", "1", "--r-range", "1k:100k",
            "--c-range", "100n:100u"}),
       0,
       Lines({"Fr\u00E9quence\tCycle\tR1\tR2\tC\t\u00C9cart",
              "986.5m\t60.00%\t7.5k\t15k\t39\u00B5\t-1.35%"}),
       ""},
      // 9.9 V / 15 mA = 660: 620 and 680 around it, 9.9^2 / 620 = 158 mW.
      {Tsv({"led", "--supply", "12", "--vf", "2.1", "--current", "15m"}), 0,
       Lines({"R\t\u00C9cart\tCourant\tPuissance\tCalibre", "620\t-6.06%\t15.97m\t158.08m\t1/4 W",
              "680\t+3.03%\t14.56m\t144.13m\t1/4 W"}),
       ""},
      // Without 620: 560 (8.4 / 9.9 - 1 = -15.15 %) below, 680 above.
      {Tsv({"led", "--supply", "12", "--vf", "2.1", "--current", "15m", "--exclude", "620"}), 0,
       Lines({"R\t\u00C9cart\tCourant\tPuissance\tCalibre", "560\t-15.15%\t17.68m\t175.02m\t1/4 W",
              "680\t+3.03%\t14.56m\t144.13m\t1/4 W"}),
       ""},
      // Without 1.6k nor 1n, the 1.6k x 100n answer goes and 16k x 10n is first.
      {Tsv({"rc", "1k", "--closest", "1", "--r-range", "1k:100k", "--c-range", "1n:1u", "--exclude",
            "1k6,1n"}),
       0, Lines({"Fr\u00E9quence\tR\tC\t\u00C9cart", "994.7\t16k\t10n\t-0.53%"}), ""},
      // 2 V / 20 mA = 100 exactly: one row.
      {Tsv({"led", "--supply", "5", "--vf", "3", "--current", "20m", "--series", "E12"}), 0,
       Lines({"R\t\u00C9cart\tCourant\tPuissance\tCalibre", "100\t0.00%\t20m\t40m\t1/8 W"}), ""},
      // No pair of E12 keeps 2 % under 5 % parts.
      {{"rc", "1k", "--tolerance", "2", "--part-tolerance", "5", "--guaranteed"},
       1,
       "",
       "Aucun r\u00E9sultat\n"},
  });
}

TEST(DesignCommands, JsonGivesTheExactValues) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> fields;
  } cases[] = {
      {{"rc", "1591.55", "--closest", "1"},
       {"\"parts\": [\"100\", \"0.000001\"]", "\"frequency\": \"1.59154943k\"",
        "\"deviation\": \"-0.000036%\"", "\"rc_exact\": \"0.0001\"",
        "\"frequency_exact\": \"5000000000000000000000000000000000000000000/"
        "3141592653589793238462643383279502884197\""}},
      {{"lc", "10.7M", "--closest", "1", "--part-tolerance", "5"},
       {"\"parts\": [\"0.0000000027\", \"0.000000082\"]", "\"lc_exact\": \"0.0000000000000002214\"",
        "\"lowest\": \"10.1869M\"", "\"highest_deviation\": \"+5.23%\""}},
      {{"astable", "1k", "--duty", "50:60", "--closest", "1"},
       {"\"parts\": [\"4700\", \"13000\", \"0.000000047\"]", "\"duty\": \"57.65%\"",
        "\"duty_exact\": \"177/307\""}},
      {{"led", "--supply", "5", "--vf", "2", "--current", "7m"},
       {"\"resistor\": \"390\"", "\"computed_exact\": \"3000/7\"", "\"current_exact\": \"3/430\"",
        "\"power_exact\": \"9/430\"", "\"rating\": \"1/8 W\""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "json"});
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 0);
    for (const std::string& field : c.fields) {
      EXPECT_NE(run.out.find(field), std::string::npos) << field << "\n" << run.out;
    }
  }
}

TEST(DesignCommands, Mistakes) {
  ExpectMistakes({
      {{"rc"}, "rc attend la fréquence voulue"},
      {{"rc", "0"}, "la fréquence doit être positive"},
      {{"lc", "1M", "--l-series", "E12", "--l-stock", "x.txt"}, "--l-stock remplace --l-series"},
      {{"rc", "1k", "--l-series", "E12"}, "l'option --l-series ne sert qu'avec lc"},
      {{"lc", "1M", "--duty", "50:60"}, "l'option --duty ne sert qu'avec astable"},
      {{"astable", "1k", "--duty", "50:120"}, "rapport cyclique incorrect pour --duty"},
      {{"astable", "1k", "--duty", "60:50"}, "plage incorrecte pour --duty"},
      {{"rc", "1k", "--r-range", "1M:1k"}, "plage incorrecte pour --r-range"},
      {{"rc", "1k", "--c-tolerance", "100"}, "tolérance de composant incorrecte"},
      {{"rc", "1k", "--guaranteed", "--tolerance", "1"},
       "--guaranteed attend la tolérance des composants"},
      {{"led", "--vf", "2", "--current", "1m"}, "led attend --supply TENSION"},
      {{"led", "--supply", "2", "--vf", "3", "--current", "1m"},
       "une alimentation au-dessus de la tension directe"},
      {{"led", "--supply", "5", "--vf", "2", "--current", "0"}, "un courant positif"},
  });
}

}  // namespace
}  // namespace brelune::testing_cli
