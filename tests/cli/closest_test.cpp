/*
 * Runs brelune-cli as a child process and compares exit status and output for ranked pair
 * searches, the deviation column, distinct pairs and the lookup of a value's neighbours in one
 * series. Several searches extend SumExample, whose candidates run from 1 to 470: the values 100,
 * 220 and 470 in three decades. Argument lists go to RunCli directly or in batches through
 * ExpectRuns, while command-line mistakes go through ExpectMistakes, which looks for a fragment of
 * the message and exit status 64. Expected rows are literal text, so a change in rounding, order,
 * padding or wording fails here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "support/temp_folder.h"

namespace brelune::testing_cli {
namespace {

// Deviation is (result - wanted) / wanted: 22 + 470 = 492 against 500 gives -8 / 500 = -1.60%.
// Ranking goes by its size without the sign, so -1.60% comes before +3.40%, and that before
// -4.00%.
TEST(ClosestPairs, NearestFirstThenAsHeaderPressesOrderThem) {
  // The count cuts before --sort reorders: with 3, the pair (470, 47) is already gone when the
  // rows are sorted by A. Sort keys act in turn like header presses, the last one deciding and
  // earlier ones settling ties: "a,value" puts 517 first, then the two 492 rows with A = 470
  // before 22. Pressing b twice still leaves the largest B first. A count of 1000000 simply
  // returns the three pairs that fit the window.
  struct Case {
    // Options placed after those of SumExample; the loop adds the format.
    std::vector<std::string> more;
    // Header line first, then the rows. Dashes around a header mark the column that orders them.
    std::vector<std::string> lines;
  } cases[] = {
      // Equal distances keep loop order: (22, 470) is met before (470, 22).
      {{"--closest", "5"},
       {"Resultat\tVal A\tVal B\t-\u00C9cart-", "492\t22\t470\t-1.60%", "492\t470\t22\t-1.60%",
        "517\t47\t470\t+3.40%", "517\t470\t47\t+3.40%", "480\t10\t470\t-4.00%"}},
      {{"--closest", "4", "--distinct"},
       {"Resultat\tVal A\tVal B\t-\u00C9cart-", "492\t22\t470\t-1.60%", "517\t47\t470\t+3.40%",
        "480\t10\t470\t-4.00%", "474.7\t4.7\t470\t-5.06%"}},
      {{"--closest", "1000000", "--distinct", "--a-values", "1:4.7", "--tolerance", "10"},
       {"Resultat\tVal A\tVal B\t-\u00C9cart-", "474.7\t4.7\t470\t-5.06%",
        "472.2\t2.2\t470\t-5.56%", "471\t1\t470\t-5.80%"}},
      {{"--closest", "3", "--sort", "a"},
       {"Resultat\t-Val A-\tVal B\t\u00C9cart", "492\t470\t22\t-1.60%", "517\t47\t470\t+3.40%",
        "492\t22\t470\t-1.60%"}},
      {{"--closest", "3", "--sort", "a,value"},
       {"-Resultat-\tVal A\tVal B\t\u00C9cart", "517\t47\t470\t+3.40%", "492\t470\t22\t-1.60%",
        "492\t22\t470\t-1.60%"}},
      {{"--closest", "3", "--sort", "b,b"},
       {"Resultat\tVal A\t-Val B-\t\u00C9cart", "492\t22\t470\t-1.60%", "517\t47\t470\t+3.40%",
        "492\t470\t22\t-1.60%"}},
      // The plain search with the column: ordered by value as always.
      {{"--deviation", "--a-values", "22:47", "--b-values", "470"},
       {"-Resultat-\tVal A\tVal B\t\u00C9cart", "517\t47\t470\t+3.40%", "492\t22\t470\t-1.60%"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.more));
    // A copy, since the cases are const here and the format still has to be appended.
    auto more = c.more;
    more.insert(more.end(), {"--format", "tsv"});
    const auto run = RunCli(SumExample(more));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Lines(c.lines));
    EXPECT_EQ(run.err, "");
  }
}

using DeviationColumn = testing_support::TempFolder;

// --deviation adds the column to the plain search's rows, in the plain search's order: the
// six pairs of 235.4 are equal exactly but not in 80 bits, whose order they keep.
TEST_F(DeviationColumn, KeepsThePlainRowsAndOrder) {
  const std::string folder = (root_ / "liste").string();
  std::filesystem::create_directory(folder);
  Write("liste/S.lst", "100\n107\n220\n");
  // These rows feed both expected outputs, so the two can differ only by the added column. The
  // products 1.07 x 220, 2.2 x 107 and 10.7 x 22 are each 235.4, and mirrored pairs count
  // separately without --distinct.
  const std::vector<std::string> rows = {"235.4\t1.07\t220", "235.4\t2.2\t107", "235.4\t107\t2.2",
                                         "235.4\t220\t1.07", "235.4\t10.7\t22", "235.4\t22\t10.7"};
  std::vector<std::string> plain = {"-Resultat-\tVal A\tVal B"};
  std::vector<std::string> deviation = {"-Resultat-\tVal A\tVal B\t\u00C9cart"};
  for (const std::string& row : rows) {
    plain.push_back(row);
    // The rounding differences that order the rows are far too small to show in two decimals.
    deviation.push_back(row + "\t0.00%");
  }
  // No --operation is given, and the expected rows are products. Prefixes 1 to k on both sides let
  // each pair appear in both orientations.
  const std::vector<std::string> args = {
      "--liste",   folder, "search", "235.4", "--tolerance", "1",   "--a",      "S.lst",
      "--a-units", "1:k",  "--b",    "S.lst", "--b-units",   "1:k", "--format", "tsv"};
  std::vector<std::string> with_column = args;
  with_column.push_back("--deviation");
  ExpectRuns({{args, 0, Lines(plain), ""}, {with_column, 0, Lines(deviation), ""}});
}

// The chosen separator reaches the percentages too, and JSON keeps the dashes in its headers.
// Ranking still respects the tolerance: at 0 no pair sums to exactly 500, so the run ends with
// status 1 instead of offering the nearest. In "4k7k" the last k is taken as the suffix, which
// leaves "4k7" to be refused as a number.
TEST(ClosestPairs, TableAndJsonCarryTheDeviation) {
  ExpectRuns({
      {SumExample({"--closest", "2", "--separator", ","}), 0,
       "Resultat  Val A  Val B  -\u00C9cart-\n"
       "492       22     470    -1,60%\n"
       "492       470    22     -1,60%\n",
       ""},
      {SumExample({"--closest", "1", "--format", "json"}), 0,
       "{\n  \"outcome\": \"found\",\n  \"count\": 1,\n"
       "  \"headers\": [\"Resultat\", \"Val A\", \"Val B\", \"-\u00C9cart-\"],\n"
       "  \"rows\": [\n"
       "    {\"value\": \"492\", \"a\": \"22\", \"b\": \"470\", \"deviation\": \"-1.60%\", "
       "\"value_exact\": \"492\", \"a_exact\": \"22\", \"b_exact\": \"470\"}\n"
       "  ]\n}\n",
       ""},
      {SumExample({"--closest", "3", "--tolerance", "0"}), 1, "", "Aucun r\u00E9sultat\n"},
      JsonEnding(SumExample({"--closest", "3", "--format", "json", "--tolerance", "0"}), 1,
                 "no_match", "Aucun r\u00E9sultat"),
      {{"search", "47nX", "--closest", "3"}, 2, "", "Erreur : 'X' n'est pas un suffixe reconnu\n"},
      {{"search", "4k7k", "--closest", "3"},
       2,
       "",
       "'4k7' n'est pas une valeur en virgule flottante correcte.\n"},
      {{"--liste", kFixtures + "/melange", "search", "1k", "--a", "vide.lst", "--closest", "1"},
       2,
       "",
       "'' n'est pas une valeur en virgule flottante correcte.\n"},
  });
}

// The documented example, as the README and the manual page show it.
TEST(ClosestPairs, DocumentedExample) {
  const auto run = RunCli({"search", "10k", "--operation", "parallel", "--a", "E12.lst", "--b",
                           "E12.lst", "--tolerance", "5", "--closest", "10", "--distinct"});
  EXPECT_EQ(run.status, 0) << run.err;
  // 18k and 22k in parallel give 396 / 40 = 9.9k, or -1.00%. The last row is 15k with 33k: 495 /
  // 48 = 10.3125k, shown as 10.313k and +3.13%. The +2.00% row stands between -1.75% and -2.08%
  // because the sign plays no part in the order.
  EXPECT_EQ(run.out,
            "Resultat  Val A  Val B  -\u00C9cart-\n"
            "9.9k      18k    22k    -1.00%\n"
            "9.882k    12k    56k    -1.18%\n"
            "9.88k     10k    820k   -1.20%\n"
            "9.855k    10k    680k   -1.45%\n"
            "9.825k    10k    560k   -1.75%\n"
            "10.2k     12k    68k    +2.00%\n"
            "9.792k    10k    470k   -2.08%\n"
            "9.75k     10k    390k   -2.50%\n"
            "9.706k    10k    330k   -2.94%\n"
            "10.313k   15k    33k    +3.13%\n");
}

// The store holds each pair of values once, in the orientation met first.
TEST(DistinctSearch, PlainSearchStoresEachPairOnce) {
  const auto run = RunCli(SumExample({"--distinct", "--format", "tsv"}));
  EXPECT_EQ(run.status, 0) << run.err;
  // Without --closest the rows run from the largest value down. Only sums with 470 fall within
  // [450, 550]: 470 + 100 = 570 is too high and 220 + 220 = 440 too low.
  EXPECT_EQ(run.out, Lines({"-Resultat-\tVal A\tVal B", "517\t47\t470", "492\t22\t470",
                            "480\t10\t470", "474.7\t4.7\t470", "472.2\t2.2\t470", "471\t1\t470"}));
}

// Expects the closest value below, then the closest above, each with its deviation: for 450 these
// are 220 at -51.11% and 470 at +4.44%. The difference is divided by the size of the wanted value,
// so 1p against -5k reads +100.00%, not -100.00%. Against 0 there is no ratio and the column shows
// "-".
TEST(NearestCommand, ValuesOnEitherSideWithTheirDeviation) {
  // Options go after the command name; "--" is needed before -5k so that it is read as a value and
  // not as an option.
  auto nearest = [](std::vector<std::string> more) {
    std::vector<std::string> args = {"--liste", kTrois, "nearest"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  ExpectRuns({
      {nearest({"450", "--series", "trois", "--units", "1"}), 0,
       "Valeur  \u00C9cart\n220     -51.11%\n470     +4.44%\n", ""},
      {nearest({"4,65k", "--series", "trois.lst", "--separator", ",", "--format", "tsv"}), 0,
       "Valeur\t\u00C9cart\n2,2k\t-52,69%\n4,7k\t+1,08%\n", ""},
      // An exact hit is one row; nothing below or above leaves that row out.
      {nearest({"470", "--series", "trois", "--units", "1", "--format", "tsv"}), 0,
       "Valeur\t\u00C9cart\n470\t0.00%\n", ""},
      {nearest({"1k", "--series", "trois", "--units", "1", "--format", "tsv"}), 0,
       "Valeur\t\u00C9cart\n470\t-53.00%\n", ""},
      {nearest({"--series", "trois", "--format", "tsv", "--", "-5k"}), 0,
       "Valeur\t\u00C9cart\n1p\t+100.00%\n", ""},
      {nearest({"0", "--series", "trois", "--format", "tsv"}), 0, "Valeur\t\u00C9cart\n1p\t-\n",
       ""},
      {nearest({"2.2", "--series", "trois", "--units", "1", "--format", "json"}), 0,
       "{\n  \"outcome\": \"found\",\n  \"count\": 1,\n"
       "  \"headers\": [\"Valeur\", \"\u00C9cart\"],\n  \"rows\": [\n"
       "    {\"value\": \"2.2\", \"deviation\": \"0.00%\", "
       "\"value_exact\": \"2.2\"}\n  ]\n}\n",
       ""},
      // Values as engineers write them.
      {nearest({"4k7", "--series", "trois"}), 0, "Valeur  \u00C9cart\n4.7k    0.00%\n", ""},
      {nearest({"47nF", "--series", "trois", "--format", "tsv"}), 0,
       "Valeur\t\u00C9cart\n47n\t0.00%\n", ""},
      JsonEnding(nearest({"47nX", "--series", "trois", "--format", "json"}), 2, "rejected",
                 "Erreur : 'X' n'est pas un suffixe reconnu"),
      {nearest({"4k7k", "--series", "trois"}), 2, "",
       "'4k7' n'est pas une valeur en virgule flottante correcte.\n"},
      {{"--liste", kFixtures + "/melange", "nearest", "1k", "--series", "vide.lst"},
       2,
       "",
       "'' n'est pas une valeur en virgule flottante correcte.\n"},
  });
}

// Counts are plain digits from 1 to 1000000: a sign, a space, a decimal or a "$" form is refused,
// and the message quotes the text as typed, even when it has 23 digits. "--closest=" carries an
// empty value and does not take the "3" that follows. Options belonging to another command are
// refused by name.
TEST(ClosestPairs, CommandLineMistakes) {
  // Shared start of the count messages. Most cases add just the quoted text, which is enough
  // because ExpectMistakes searches for a fragment.
  const std::string count = "nombre de paires incorrect : ";
  const std::vector<MistakeCase> cases = {
      {{"search", "1k", "--closest", "0"}, count + "'0' (un entier de 1 \u00E0 1000000)"},
      {{"search", "1k", "--closest", "1000001"}, count + "'1000001'"},
      {{"search", "1k", "--closest", "99999999999999999999999"},
       count + "'99999999999999999999999'"},
      {{"search", "1k", "--closest", "-3"}, count + "'-3'"},
      {{"search", "1k", "--closest", "+3"}, count + "'+3'"},
      {{"search", "1k", "--closest", "2.5"}, count + "'2.5'"},
      {{"search", "1k", "--closest", " 5"}, count + "' 5'"},
      {{"search", "1k", "--closest", "$10"}, count + "'$10'"},
      {{"search", "1k", "--closest=", "3"}, count + "''"},
      {{"search", "1k", "--closest"}, "l'option --closest attend une valeur"},
      {{"search", "1k", "--distinct=yes"}, "l'option --distinct ne prend pas de valeur"},
      {{"search", "1k", "--deviation="}, "l'option --deviation ne prend pas de valeur"},
      {{"series", "--closest", "3"}, "l'option --closest ne sert qu'avec search"},
      {{"candidates", "E12.lst", "--distinct"}, "l'option --distinct ne sert qu'avec search"},
      {{"nearest", "1k", "--series", "E12", "--deviation"},
       "l'option --deviation ne sert qu'avec search"},
      {{"nearest", "1k", "--series", "E12", "--tolerance", "5"},
       "l'option --tolerance ne sert qu'avec search"},
      {{"search", "1k", "--series", "E12"}, "--series ne sert \u00E0 search qu'avec --range"},
      {{"search", "1k", "--units", "k"}, "l'option --units ne sert qu'avec nearest"},
      {{"series", "--format", "tsv"},
       "l'option --format ne sert qu'avec search, nearest, divider, feedback, network, rc, lc, "
       "astable ou led"},
      {{"nearest", "--series", "E12"}, "nearest attend la valeur voulue"},
      {{"nearest", "1k"}, "nearest attend une s\u00E9rie : --series SERIE"},
      {{"nearest", "1k", "2k", "--series", "E12"}, "argument en trop : '2k'"},
      {{"nearest", "1k", "--series", "E13"}, "s\u00E9rie inconnue : 'E13'"},
      {{"nearest", "1k", "--series", "E12", "--units", "k:X"}, "pr\u00E9fixe inconnu : 'X'"},
      {{"nearest", "1k", "--series", "E12", "--units", "k:1"},
       "plage de pr\u00E9fixes invers\u00E9e : 'k:1' (BAS:HAUT, de p \u00E0 M)"},
      {{"search", "1k", "--closest", "3", "--sort", "deviation"},
       "cl\u00E9 de tri inconnue : 'deviation'"},
  };
  ExpectMistakes(cases);
}

}  // namespace
}  // namespace brelune::testing_cli
