/*
 * Runs the network command, and search and nearest where they share its options, and compares
 * status, standard output and standard error with answers worked out by hand. Each case lists its
 * arguments, the exit status and the two expected texts; status 0 goes with answers, 1 with none
 * found and 2 with rejected input. Trois builds arguments on a three-value series, while the
 * NetworkStock fixture writes stock files into a temporary folder and passes their path with
 * --stock. The mistake tables pair arguments with a piece of the expected message.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/temp_folder.h"

namespace brelune::testing_cli {
namespace {

// The series 100, 220, 470 between 100 and 470: three values, so every answer can be
// checked by hand.
std::vector<std::string> Trois(const std::string& wanted, const std::vector<std::string>& more) {
  // The extra options come last, so a case can repeat one given here: the mistakes below pass a
  // second --range, and the message names that later one.
  std::vector<std::string> args = {"--liste",  kTrois,  "network", wanted,
                                   "--series", "trois", "--range", "100:470"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Deviations are relative to the wanted value: 470 // 470 is 235, and (235 - 320) / 320 = -26.56%.
// For capacitors, 470 + (470 // 470) is 470 x 940 / 1410 = 313.33. With 5 % parts the band of 320
// runs from 304 to 336. --guaranteed needs the whole band inside --tolerance: 2 % parts stay
// within 3 %, but 4 % parts reach 332.8, past 329.6, so nothing is found and the status is 1.
TEST(NetworkCommand, NearestFirstWithTheExactDeviation) {
  ExpectRuns({
      // 200 and 440 lie as far from 320: same count of parts and shape, smaller parts first.
      {Trois("320", {"--parts", "2", "--closest", "6"}), 0,
       Lines({"Réseau      Valeur  -Écart-", "100 + 220   320     0.00%",
              "470 // 470  235     -26.56%", "220         220     -31.25%",
              "100 + 100   200     -37.50%", "220 + 220   440     +37.50%",
              "470         470     +46.88%"}),
       ""},
      // Capacitors: + still means series, now the product over the sum.
      {Trois("320", {"--capacitors", "--closest", "2", "--format", "tsv"}), 0,
       Lines({"Réseau\tValeur\t-Écart-", "100 // 220\t320\t0.00%",
              "470 + (470 // 470)\t313.33\t-2.08%"}),
       ""},
      {Trois("320",
             {"--parts", "2", "--closest", "1", "--format", "json", "--part-tolerance", "5"}),
       0,
       "{\n  \"outcome\": \"found\",\n  \"count\": 1,\n"
       "  \"headers\": [\"Réseau\", \"Valeur\", \"-Écart-\", \"Min\", \"Écart min\", \"Max\", "
       "\"Écart max\"],\n  \"rows\": [\n"
       "    {\"network\": \"100 + 220\", \"shape\": \"A + B\", \"parts\": [\"100\", \"220\"], "
       "\"value\": \"320\", \"deviation\": \"0.00%\", \"value_exact\": \"320\", \"low\": \"304\", "
       "\"low_deviation\": \"-5.00%\", \"high\": \"336\", \"high_deviation\": \"+5.00%\", "
       "\"low_exact\": \"304\", \"high_exact\": \"336\"}\n  ]\n}\n",
       ""},
      // Within 3 % only the exact hit; guaranteed with parts at 2 % it still is.
      {Trois("320", {"--tolerance", "3", "--part-tolerance", "2", "--guaranteed"}), 0,
       Lines({"Réseau     Valeur  -Écart-  Min    Écart min  Max    Écart max",
              "100 + 220  320     0.00%    313.6  -2.00%     326.4  +2.00%"}),
       ""},
      {Trois("320", {"--tolerance", "3", "--part-tolerance", "4", "--guaranteed"}), 1, "",
       "Aucun résultat\n"},
      {Trois("320", {"--parts", "3", "--exactly", "--shapes", "series", "--closest", "1"}), 0,
       Lines({"Réseau           Valeur  -Écart-", "100 + 100 + 100  300     -6.25%"}), ""},
      // Capacitors without --range: from 1p to 10m, not farads.
      {{"--liste", kTrois, "network", "320p", "--series", "trois", "--capacitors", "--closest", "1",
        "--format", "tsv"},
       0,
       Lines({"Réseau\tValeur\t-Écart-", "100p // 220p\t320p\t0.00%"}),
       ""},
      {Trois("47x", {}), 2, "", "Erreur : 'x' n'est pas un suffixe reconnu\n"},
  });
}

// A part its tolerance (or 1 %) would swamp is left out unless --min-effect 0 keeps it: 10m
// in series with 47n moves it by 0.00047 %. --per-count: the best of each count of parts,
// stopping at an exact hit.
TEST(NetworkCommand, NegligiblePartsAndPerCount) {
  // The header of the second case only: 46.99978n is wider than the other values and pushes the
  // last column to the right.
  const std::string head = "Réseau      Valeur     -Écart-";
  const std::vector<std::string> caps = {"network",  "47n", "--capacitors", "--parts",
                                         "2",        "--closest", "4",      "--tolerance", "1"};
  // Differs from caps by --min-effect alone, so the change in the fourth row comes from that
  // option.
  std::vector<std::string> kept = caps;
  kept.insert(kept.end(), {"--min-effect", "0"});
  // The fourth place shows the filter: 82n + 110n gives 46.98n, but once negligible parts are
  // allowed 47n + 10m is nearer and takes its row. With --per-count the deviation shrinks with
  // each part added: 3.3k, then 3.3k // 68k = 3.1473k, then (680 + 3.9k) // 10k = 4580 x 10000 /
  // 14580 = 3.141289k. For 10k a single part is exact, so one row is printed and the note about
  // larger networks goes to standard error with status 0.
  ExpectRuns({
      {caps, 0,
       Lines({"Réseau      Valeur  -Écart-", "47n         47n     0.00%", "11n // 36n  47n     0.00%",
              "20n // 27n  47n     0.00%", "82n + 110n  46.98n  -0.04%"}),
       ""},
      {kept, 0,
       Lines({head, "47n         47n        0.00%", "11n // 36n  47n        0.00%",
              "20n // 27n  47n        0.00%", "47n + 10m   46.99978n  -0.00047%"}),
       ""},
      {{"network", "3.14159k", "--per-count", "--series", "E12", "--range", "100:100k"}, 0,
       Lines({"Réseau               Valeur     -Écart-", "3.3k                 3.3k       +5.04%",
              "3.3k // 68k          3.1473k    +0.18%",
              "(680 + 3.9k) // 10k  3.141289k  -0.0096%"}),
       ""},
      {{"network", "10k", "--per-count", "--parts", "4", "--series", "E96"}, 0,
       Lines({"Réseau  Valeur  -Écart-", "10k     10k     0.00%"}),
       "Valeur exacte avec 1 composant : les réseaux de plus de composants ne sont pas "
       "cherchés.\n"},
      // A pair too, when asked: 1 + 10k moves 10k by 0.01 %.
      {{"search", "10k", "--operation", "sum", "--range", "1:1M", "--closest", "3",
        "--min-effect", "1"},
       0,
       Lines({"Resultat  Val A  Val B  -Écart-", "10k       1.8k   8.2k   0.00%",
              "10k       8.2k   1.8k   0.00%", "10.01k    910    9.1k   +0.10%"}),
       ""},
  });
}

// Bounds are tested at the first refused value: 100 for --part-tolerance and --min-effect, 5 for
// --parts, 0 for --closest and for the low end of a range. Trois already passes --series, so
// adding --stock is a clash; the expected message is about that clash and not about x.txt, a file
// this test never creates.
TEST(NetworkCommand, Mistakes) {
  ExpectMistakes({
      {{"search", "10k", "--operation", "sum", "--a", "E12", "--b", "E12", "--min-effect", "1"},
       "--min-effect sert à search avec --closest N ou une tolérance de composant"},
      {Trois("1k", {"--min-effect", "100"}), "effet minimal incorrect pour --min-effect : '100'"},
      {{"network"}, "network attend la valeur voulue"},
      {Trois("1k", {"--guaranteed", "--part-tolerance", "1"}), "--guaranteed attend --tolerance"},
      {Trois("1k", {"--guaranteed", "--tolerance", "1"}),
       "--guaranteed attend la tolérance des composants : --part-tolerance"},
      {Trois("1k", {"--parts", "5"}), "nombre de composants incorrect : '5' (2, 3 ou 4)"},
      {Trois("1k", {"--shapes", "series,ring"}), "forme inconnue : 'ring'"},
      {Trois("1k", {"--part-tolerance", "100"}), "incorrecte pour --part-tolerance : '100'"},
      {Trois("1k", {"--range", "10k:1k"}), "plage incorrecte pour --range : '10k:1k'"},
      {Trois("1k", {"--range", "0:1k"}),
       "plage incorrecte pour --range : '0:1k' (BAS:HAUT, deux valeurs positives"},
      {Trois("1k", {"--range", "1k:2k:3k"}), "plage incorrecte pour --range : '1k:2k:3k'"},
      {Trois("1k", {"--closest", "0"}), "nombre de paires incorrect"},
      {Trois("1k", {"--stock", "x.txt"}), "--stock remplace --series"},
      {{"search", "1k", "--exactly"}, "l'option --exactly ne sert qu'avec network"},
  });
}

class NetworkStock : public testing_support::TempFolder {
 protected:
  // Passes no --series, since --stock refuses to stand beside it. The wanted value is fixed at
  // 440, twice 220, so that the count of 220s decides the answer.
  std::vector<std::string> Args(const std::string& path, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--liste", kTrois, "network", "440", "--stock", path};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
};

TEST_F(NetworkStock, NeverMoreOfAValueThanItHas) {
  // One 220 only: 220 + 220 is out of reach, 100 + 100 + 220 is not (two 100s); no 1k.
  const std::string stock = Write("tiroir.txt", "# tiroir\n220 1\n100 2\n\n1k 0\n470\n");
  // A line without a count, here 470, doesn't limit the value to one part: 220 + (470 // 470) =
  // 455 uses it twice. 100 + 100 + 220 = 420 uses up both 100s, and 1k with a count of 0 is never
  // offered.
  ExpectRuns({{Args(stock, {"--closest", "4"}), 0,
               Lines({"Réseau              Valeur  -Écart-", "220 + (470 // 470)  455     +3.41%",
                      "100 + 100 + 220     420     -4.55%", "470                 470     +6.82%",
                      "(100 // 100) + 470  520     +18.18%"}),
               ""}});
}

TEST_F(NetworkStock, BadFilesSayWhereAndSearchNothing) {
  const std::string bad = Write("bad.txt", "100\n4k7 x\n");
  const std::string zero = Write("zero.txt", "0 3\n");
  // Only the path is built and no file is written. The last case gives the folder itself as the
  // stock file and expects the same message as for an absent file.
  const std::string missing = (root_ / "absent.txt").string();
  ExpectRuns({
      {Args(bad, {}), 2, "",
       "Fichier de stock " + bad +
           ", ligne 2 : « 4k7 x » n'est pas une valeur (4k7, 4.7k, 100n)\n"},
      {Args(zero, {}), 2, "",
       "Fichier de stock " + zero + ", ligne 1 : « 0 » n'est pas une valeur positive.\n"},
      {Args(missing, {}), 2, "", "Impossible d'ouvrir le fichier " + missing + ".\n"},
      {Args(root_.string(), {}), 2, "", "Impossible d'ouvrir le fichier " + root_.string() + ".\n"},
  });
}

// search and nearest take the stock's values in place of the series, under no prefix.
TEST_F(NetworkStock, SearchAndNearestUseTheStockToo) {
  const std::string stock = Write("tiroir.txt", "4k7 1\n10k 2\n22k\n1k 0\n");
  // 4.7k // 22k = 103.4 / 26.7 = 3.8727k is listed in both orders, while 10k // 10k is listed once
  // and needs the two 10k parts. The 2350 search is repeated with a part tolerance, because the
  // count of parts must hold there too. nearest gives one value on each side of 5k, and 1k is out
  // of stock.
  ExpectRuns({
      {{"search", "5k", "--stock", stock, "--operation", "parallel", "--tolerance", "50",
        "--closest", "3"},
       0,
       Lines({"Resultat  Val A  Val B  -Écart-", "5k        10k    10k    0.00%",
              "3.8727k   4.7k   22k    -22.55%", "3.8727k   22k    4.7k   -22.55%"}),
       ""},
      // 4.7k // 4.7k would be 2350, but there is one 4.7k only.
      {{"search", "2350", "--stock", stock, "--operation", "parallel", "--tolerance", "1"},
       1,
       "",
       "Aucun résultat\n"},
      {{"search", "2350", "--stock", stock, "--operation", "parallel", "--tolerance", "1",
        "--part-tolerance", "1"},
       1,
       "",
       "Aucun résultat\n"},
      {{"nearest", "5k", "--stock", stock},
       0,
       Lines({"Valeur  Écart", "4.7k    -6.00%", "10k     +100.00%"}),
       ""},
      // No stock value shows without a prefix.
      {{"nearest", "5k", "--stock", stock, "--units", "1"}, 1, "", "Aucun résultat\n"},
  });
  // The stock file is valid here, so the messages can only come from the clash of options.
  ExpectMistakes({
      {{"nearest", "5k", "--stock", stock, "--series", "E12"}, "--stock remplace --series"},
      {{"search", "5k", "--stock", stock, "--a", "E12"}, "--stock remplace --a et --b"},
  });
}

}  // namespace
}  // namespace brelune::testing_cli
