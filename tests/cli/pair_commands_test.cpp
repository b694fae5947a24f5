#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.h"

// divider, feedback and the tolerance band from a terminal: answers a user can check by
// hand, and the command-line mistakes.
namespace brelune::testing_cli {
namespace {

std::vector<std::string> Tsv(std::vector<std::string> args) {
  args.insert(args.end(), {"--format", "tsv"});
  return args;
}

TEST(PairCommands, WorkedExamples) {
  const std::string head = "Vout\tR1\tR2\t\u00C9cart\tR1+R2";
  const std::string band = "\tMin\t\u00C9cart min\tMax\t\u00C9cart max";
  ExpectRuns({
      // 12 V x 910 / 3310 = 3.2991 V; 24 x 9.1 ... 24k x 9.1k are one answer, shown with
      // the pair nearest the middle of 1 to 10M on both sides.
      {Tsv({"divider", "3.3", "--vin", "12", "--closest", "2"}), 0,
       Lines({head, "3.299\t2.4k\t910\t-0.03%\t3.31k", "3.2903\t1.8k\t680\t-0.29%\t2.48k"}), ""},
      {Tsv({"divider", "3V3", "--vin", "12V", "--every-decade", "--closest", "4", "--range",
            "10:100k"}),
       0,
       Lines({head, "3.299\t240\t91\t-0.03%\t331", "3.299\t2.4k\t910\t-0.03%\t3.31k",
              "3.299\t24k\t9.1k\t-0.03%\t33.1k", "3.2903\t180\t68\t-0.29%\t248"}),
       ""},
      // --total picks among the whole search, not among the first answers.
      {Tsv({"divider", "3.3", "--vin", "12", "--closest", "1", "--total", "20k:40k"}), 0,
       Lines({head, "3.299\t24k\t9.1k\t-0.03%\t33.1k"}), ""},
      // 0.8 V x (1 + 7.5k / 2.4k) = 3.3 V exactly.
      {Tsv({"feedback", "3.3", "--vref", "800m", "--closest", "2"}), 0,
       Lines({head, "3.3\t7.5k\t2.4k\t0.00%\t9.9k", "3.3067\t4.7k\t1.5k\t+0.20%\t6.2k"}), ""},
      // 1 + 10 / 1 = 11, met first in loop order.
      {Tsv({"search", "11", "--operation", "gain", "--a", "E24", "--b", "E24", "--a-units", "1:k",
            "--b-units", "1:k", "--tolerance", "0", "--closest", "2"}),
       0, Lines({"Resultat\tVal A\tVal B\t-\u00C9cart-", "11\t10\t1\t0.00%", "11\t11\t1.1\t0.00%"}),
       ""},
      // 1 % parts: 12 x 5177.7 / (13837 + 5177.7) = 3.2676 V at the low corner.
      {Tsv({"divider", "3.3", "--vin", "12", "--series", "E96", "--part-tolerance", "1",
            "--tolerance", "2", "--guaranteed", "--closest", "2"}),
       0,
       Lines({head + band, "3.3154\t13.7k\t5.23k\t+0.47%\t18.93k\t3.2676\t-0.98%\t3.3636\t+1.93%",
              "3.3162\t3.09k\t1.18k\t+0.49%\t4.27k\t3.2684\t-0.96%\t3.3644\t+1.95%"}),
       ""},
      // 1 % parts cannot keep a 3.3 V divider within 1 %.
      {{"divider", "3.3", "--vin", "12", "--series", "E96", "--part-tolerance", "1", "--tolerance",
        "1", "--guaranteed"},
       1,
       "",
       "Aucun r\u00E9sultat\n"},
      // The reference's own tolerance widens the band: 0.784 x 4.125 and 0.816 x 4.125.
      {Tsv({"feedback", "3.3", "--vref", "0.8", "--closest", "1", "--vref-tolerance", "2"}), 0,
       Lines({head + band, "3.3\t7.5k\t2.4k\t0.00%\t9.9k\t3.234\t-2.00%\t3.366\t+2.00%"}), ""},
      // The window's operations take the band too: 180 + 820 with 5 % parts.
      {Tsv({"search",
            "1k",
            "--operation",
            "sum",
            "--a",
            "E12",
            "--b",
            "E12",
            "--a-units",
            "1",
            "--b-units",
            "1",
            "--part-tolerance",
            "5",
            "--tolerance",
            "5",
            "--guaranteed",
            "--closest",
            "1",
            "--distinct"}),
       0,
       Lines({"Resultat\tVal A\tVal B\t-\u00C9cart-" + band,
              "1k\t180\t820\t0.00%\t950\t-5.00%\t1.05k\t+5.00%"}),
       ""},
  });
}

// search over value ranges takes each side's series values within its range, as divider
// does: the pairs a person checks by hand.
TEST(PairCommands, SearchOverValueRanges) {
  const std::string head = "Resultat\tVal A\tVal B\t-\u00C9cart-";
  ExpectRuns({
      // 10k // 30k, 12k // 20k and 15k // 15k are 7.5k exactly, 15k // 15k first (one value);
      // 30k // 10k is left out.
      {Tsv({"search", "7k5", "--operation", "parallel", "--range", "1k:1M", "--closest", "3",
            "--distinct"}),
       0, Lines({head, "7.5k\t15k\t15k\t0.00%", "7.5k\t10k\t30k\t0.00%", "7.5k\t12k\t20k\t0.00%"}),
       ""},
      // R from 1k to 1M, C from 1n to 10µ: 1 ms four times exactly, A ascending.
      {Tsv({"search", "1m", "--a-range", "1k:1M", "--b-range", "1n:10u", "--series", "E12",
            "--closest", "4"}),
       0,
       Lines({head, "1m\t1k\t1\u00B5\t0.00%", "1m\t10k\t100n\t0.00%", "1m\t100k\t10n\t0.00%",
              "1m\t1M\t1n\t0.00%"}),
       ""},
  });
  ExpectMistakes({
      {{"search", "1m", "--range", "1k:1M"},
       "--range, --a-range et --b-range demandent --closest N ou une tolérance de composant"},
      {{"search", "1m", "--range", "1k:1M", "--closest", "1", "--a-units", "k"},
       "--range, --a-range et --b-range remplacent --a-units"},
      {{"search", "1m", "--a-range", "1M:1k", "--closest", "1"}, "plage incorrecte pour --a-range"},
  });
}

TEST(PairCommands, JsonNamesTheColumns) {
  const auto run = RunCli({"feedback", "3.3", "--vref", "0.8", "--closest", "1", "--format", "json",
                           "--part-tolerance", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* field :
       {"\"output\": \"3.3\"", "\"r1\": \"7.5k\"", "\"r2\": \"2.4k\"", "\"deviation\": \"0.00%\"",
        "\"total\": \"9.9k\"", "\"output_exact\": \"3.3\"",
        "\"lowest\": ", "\"highest_deviation\": ", "\"lowest_exact\": ", "\"highest_exact\": "}) {
    EXPECT_NE(run.out.find(field), std::string::npos) << field << "\n" << run.out;
  }
}

TEST(PairCommands, Mistakes) {
  ExpectMistakes({
      {{"divider", "3.3"}, "divider attend --vin VIN"},
      {{"feedback", "3.3"}, "feedback attend --vref VREF"},
      {{"divider", "--vin", "12"}, "divider attend la tension de sortie voulue"},
      {{"divider", "3.3", "--vref", "12"}, "l'option --vref ne sert qu'avec feedback"},
      {{"divider", "3.3", "--vin", "12", "--vref-tolerance", "1"},
       "--vref-tolerance ne sert qu'avec feedback"},
      {{"search", "1k", "--every-decade"}, "--every-decade ne sert qu'avec divider ou feedback"},
      {{"divider", "3.3", "--vin", "12", "--guaranteed", "--part-tolerance", "1"},
       "--guaranteed attend --tolerance"},
      {{"divider", "3.3", "--vin", "12", "--guaranteed", "--tolerance", "1"},
       "--guaranteed attend la tolérance des composants"},
      {{"search", "1k", "--guaranteed", "--part-tolerance", "5"},
       "--guaranteed attend --tolerance"},
      {{"search", "1k", "--part-tolerance", "5", "--sort", "a"},
       "--sort ne sert pas avec une tolérance de composant"},
      {{"divider", "3.3", "--vin", "12", "--part-tolerance", "100"},
       "tolérance de composant incorrecte"},
      {{"divider", "3.3", "--vin", "12", "--a-tolerance", "-1"},
       "tolérance de composant incorrecte"},
      {{"divider", "3.3", "--vin", "12", "--b-tolerance", "cinq"},
       "tolérance de composant incorrecte"},
      {{"divider", "3.3", "--vin", "12", "--range", "10k:1k"}, "plage incorrecte pour --range"},
      {{"divider", "3.3", "--vin", "12", "--a-range", "1k:"}, "plage incorrecte pour --a-range"},
      {{"divider", "3.3", "--vin", "12", "--total", "1k:x"}, "plage incorrecte pour --total"},
      {{"divider", "3.3", "--vin", "douze"}, "tension d'entrée incorrecte"},
      {{"feedback", "3.3", "--vref", "0"}, "les tensions doivent être positives"},
      {{"divider", "3.3x", "--vin", "12"}, "tension voulue incorrecte"},
      {{"divider", "3.3", "--vin", "12", "--series", "E7"}, "série inconnue"},
      {{"divider", "3.3", "--vin", "12", "--closest", "0"}, "nombre de paires incorrect"},
  });
}

}  // namespace
}  // namespace brelune::testing_cli
