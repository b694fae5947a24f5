#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/temp_folder.h"

// divider and feedback on the parts of a stock file: R1 = R2 needs two of that value.
namespace brelune::testing_cli {
namespace {

class PairStock : public testing_support::TempFolder {
 protected:
  static std::vector<std::string> Tsv(std::vector<std::string> args) {
    args.insert(args.end(), {"--format", "tsv"});
    return args;
  }
};

TEST_F(PairStock, NeverMoreOfAValueThanItHas) {
  // One 1k, two 10k, one 4.7k, no 22k.
  const std::string stock = Write("tiroir.txt", "# tiroir\n1k 1\n10k 2\n4k7 1\n\n22k 0\n");
  const std::string head = "Vout\tR1\tR2\t\u00C9cart\tR1+R2";
  ExpectRuns({
      // 1k/1k and 10k/10k halve 10 V alike and are one ratio, which would show 1k/1k (both
      // sums as far from the middle of 2 to 20M); with one 1k, 10k/10k shows it. Next come
      // 10 x 10 / 14.7 and 10 x 4.7 / 14.7.
      {Tsv({"divider", "5", "--vin", "10", "--stock", stock, "--closest", "3"}), 0,
       Lines({head, "5\t10k\t10k\t0.00%\t20k", "6.8027\t4.7k\t10k\t+36.05%\t14.7k",
              "3.1973\t10k\t4.7k\t-36.05%\t14.7k"}),
       ""},
      {Tsv({"divider", "5", "--vin", "10", "--stock", stock, "--closest", "1", "--every-decade"}),
       0, Lines({head, "5\t10k\t10k\t0.00%\t20k"}), ""},
      // Guaranteed within 2 % with 1 % parts: only the equal pair, and of the 10k.
      {Tsv({"divider", "5", "--vin", "10", "--stock", stock, "--part-tolerance", "1", "--tolerance",
            "2", "--guaranteed"}),
       0,
       Lines({head + "\tMin\t\u00C9cart min\tMax\t\u00C9cart max",
              "5\t10k\t10k\t0.00%\t20k\t4.95\t-1.00%\t5.05\t+1.00%"}),
       ""},
      // R1 = 4.7k only: 4.7k/4.7k would give 2 V exactly, but there is one 4.7k.
      {Tsv({"feedback", "2", "--vref", "1", "--stock", stock, "--a-range", "4k7:4k7", "--closest",
            "2"}),
       0, Lines({head, "1.47\t4.7k\t10k\t-26.50%\t14.7k", "5.7\t4.7k\t1k\t+185.00%\t5.7k"}), ""},
      // --range keeps no value of the stock.
      {{"divider", "5", "--vin", "10", "--stock", stock, "--range", "20k:30k"},
       1,
       "",
       "Aucun r\u00E9sultat\n"},
  });
  ExpectMistakes({
      {{"divider", "5", "--vin", "10", "--stock", stock, "--series", "E12"},
       "--stock remplace --series"},
      {{"feedback", "5", "--vref", "1", "--stock", stock, "--b", "E12"},
       "--stock remplace --a et --b"},
  });
}

TEST_F(PairStock, BadFilesSayWhereAndSearchNothing) {
  const std::string bad = Write("bad.txt", "10k 2\n4k7 -1\n");
  const std::string missing = (root_ / "absent.txt").string();
  ExpectRuns({
      {{"divider", "5", "--vin", "10", "--stock", bad},
       2,
       "",
       "Fichier de stock " + bad +
           ", ligne 2 : « -1 » n'est pas un nombre de pièces (un entier de 0 à 1000000000)\n"},
      {{"feedback", "5", "--vref", "1", "--stock", missing},
       2,
       "",
       "Impossible d'ouvrir le fichier " + missing + ".\n"},
  });
}

}  // namespace
}  // namespace brelune::testing_cli
