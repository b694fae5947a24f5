/*
 * Runs the search command and checks the order of its rows, its number formats, its JSON and its
 * messages. Most ordering and format cases use one small sum search on a three-value-list fixture,
 * built by SumExample with extra options added, whose twelve rows in kByValue serve as the shared
 * reference. Other cases use the shipped series or deliberately faulty folders. A search with
 * matches ends with status 0, one without any with 1 and rejected input with 2, the last two with
 * their text on standard error unless JSON is asked for.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <regex>

#include "cli_process.h"
#include "core/text/number_text.h"
#include "support/french_locale.h"

namespace brelune::testing_cli {
namespace {

// Six sums, each in both orders: 47 + 470 and 470 + 47 both give 517. Results descend, and of two
// equal results the one with the smaller A comes first.
const std::vector<std::string> kByValue = {"517\t47\t470",    "517\t470\t47",    "492\t22\t470",
                                           "492\t470\t22",    "480\t10\t470",    "480\t470\t10",
                                           "474.7\t4.7\t470", "474.7\t470\t4.7", "472.2\t2.2\t470",
                                           "472.2\t470\t2.2", "471\t1\t470",     "471\t470\t1"};

// Takes the rows by value, so inserting the header leaves the shared kByValue unchanged.
std::vector<std::string> WithHeader(const std::string& header, std::vector<std::string> rows) {
  rows.insert(rows.begin(), header);
  return rows;
}

// The dashes in the header mark the column sorted last. Sorts run from left to right and are
// stable: after "a,value" the two 517 rows keep 470 before 47, the reverse of the plain value
// order. Columns sort in descending order, and naming b twice doesn't turn it round. An interval
// such as 10:100 for A keeps 10, 22 and 47, which also drops the mirrored rows where A is 470.
TEST(SearchCommand, SumExampleInEveryOrdering) {
  struct Case {
    std::vector<std::string> more;
    std::vector<std::string> lines;
  } cases[] = {
      {{"--format", "tsv"}, WithHeader("-Resultat-\tVal A\tVal B", kByValue)},
      {{"--format", "tsv", "--sort", "value"}, WithHeader("-Resultat-\tVal A\tVal B", kByValue)},
      {{"--format", "tsv", "--sort", "a"},
       {"Resultat\t-Val A-\tVal B", "517\t470\t47", "492\t470\t22", "480\t470\t10",
        "474.7\t470\t4.7", "472.2\t470\t2.2", "471\t470\t1", "517\t47\t470", "492\t22\t470",
        "480\t10\t470", "474.7\t4.7\t470", "472.2\t2.2\t470", "471\t1\t470"}},
      // Back to the value column: equal values keep the order the sort by A left.
      {{"--format", "tsv", "--sort", "a,value"},
       {"-Resultat-\tVal A\tVal B", "517\t470\t47", "517\t47\t470", "492\t470\t22", "492\t22\t470",
        "480\t470\t10", "480\t10\t470", "474.7\t470\t4.7", "474.7\t4.7\t470", "472.2\t470\t2.2",
        "472.2\t2.2\t470", "471\t470\t1", "471\t1\t470"}},
      {{"--format", "tsv", "--sort", "b,b"},
       {"Resultat\tVal A\t-Val B-", "517\t47\t470", "492\t22\t470", "480\t10\t470",
        "474.7\t4.7\t470", "472.2\t2.2\t470", "471\t1\t470", "517\t470\t47", "492\t470\t22",
        "480\t470\t10", "474.7\t470\t4.7", "472.2\t470\t2.2", "471\t470\t1"}},
      {{"--format", "tsv", "--a-values", "10:100"},
       {"-Resultat-\tVal A\tVal B", "517\t47\t470", "492\t22\t470", "480\t10\t470"}},
      {{"--format", "tsv", "--a-values", "47", "--b-values", "470"},
       {"-Resultat-\tVal A\tVal B", "517\t47\t470"}},
  };
  for (const auto& c : cases) {
    // Names the options of the failing case, which otherwise share the same check lines.
    SCOPED_TRACE(testing::PrintToString(c.more));
    const auto run = RunCli(SumExample(c.more));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Lines(c.lines));
    EXPECT_EQ(run.err, "");
  }
}

// No --format is given, so this is the default table. The separator applies to the typed interval
// as well as to the results, and both ends of 2,2:4,7 are kept: 2,2 + 470 and 4,7 + 470.
TEST(SearchCommand, TableAlignsLikeTheResultsGrid) {
  const auto run = RunCli(SumExample({"--a-values", "2,2:4,7", "--separator", ","}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "-Resultat-  Val A  Val B\n"
            "474,7       4,7    470\n"
            "472,2       2,2    470\n");
}

// Without --separator the user's comma locale reads the typed values and writes the results.
TEST(SearchCommand, TakesTheSeparatorFromTheUsersLocale) {
  const auto& french = testing_support::FrenchLocaleFolder();
  // A locale that isn't available skips the test, while a failure in setting it up fails it.
  if (!french.missing.empty()) GTEST_SKIP() << french.missing;
  ASSERT_EQ(french.failure, "");
  // A copy, since the folder's data is shared and the next line adds to it. The locale reaches the
  // child process only; the test's own stays as it was.
  auto environment = french.child_environment;
  environment.push_back(std::string("LC_NUMERIC=") + testing_support::kFrenchLocale);
  const auto run = RunCli(SumExample({"--a-values", "2,2:4,7"}), environment);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "-Resultat-  Val A  Val B\n"
            "474,7       4,7    470\n"
            "472,2       2,2    470\n");
}

TEST(SearchCommand, OptionsStandBeforeOrAfterTheWantedValue) {
  const auto expected = Lines(WithHeader("-Resultat-\tVal A\tVal B", kByValue));
  // Covers the value last, in the middle and behind "--", and options written with "=" or as two
  // words. Only the first list needs its type spelled out, as the others follow from it.
  for (const std::vector<std::string>& args : {
           std::vector<std::string>{"--liste", kTrois, "search", "--operation", "sum",
                                    "--a-units=1", "--b-units", "1", "--format", "tsv", "500"},
           {"search", "--format=tsv", "--operation=sum", "500", "--a-units", "1", "--liste", kTrois,
            "--b-units", "1"},
           {"--liste", kTrois, "search", "--format", "tsv", "--operation", "sum", "--a-units", "1",
            "--b-units", "1", "--", "500"},
       }) {
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
  }
}

TEST(SearchCommand, JsonGivesTextsAndExactValues) {
  // Limiting A to 4.7 leaves one pair, so the counts and the row are known in full.
  const auto run = RunCli(SumExample({"--format", "json", "--a-values", "4.7"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"outcome\": \"found\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"count\": 1,"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"headers\": [\"-Resultat-\", \"Val A\", \"Val B\"]"), std::string::npos);
  EXPECT_NE(run.out.find("\"met\": 1,\n  \"cut\": false,"), std::string::npos) << run.out;
  // The exact decimals, then the window's 80-bit values under their own names.
  const std::regex row(
      "\\{\"value\": \"474.7\", \"a\": \"4.7\", \"b\": \"470\", \"value_exact\": \"474.7\", "
      "\"a_exact\": \"4.7\", \"b_exact\": \"470\", \"value_80bit\": \"([^\"]+)\", "
      "\"a_80bit\": \"([^\"]+)\", \"b_80bit\": \"([^\"]+)\"\\}");
  std::smatch m;
  // Stops the test here on a mismatch, because the lines below read the captured groups.
  ASSERT_TRUE(std::regex_search(run.out, m, row)) << run.out;
  // 4.7 has no exact binary form, so the printed text must carry enough digits to read back as the
  // very same long double. The sum below is also formed in long double, to round as the program's
  // value does.
  EXPECT_EQ(ReadNumber(m[2].str(), '.'), 4.7L);
  EXPECT_EQ(ReadNumber(m[3].str(), '.'), 470.0L);
  EXPECT_EQ(ReadNumber(m[1].str(), '.'), 4.7L + 470.0L);
}

TEST(SearchCommand, OutcomesAndErrorsOnStandardError) {
  ExpectRuns({
      // The start-up settings: nothing reaches 100u.
      {{"search", "100u"}, 1, "", "Aucun r\u00E9sultat\n"},
      {{"search", "100\u00B5"}, 1, "", "Aucun r\u00E9sultat\n"},
      JsonEnding(SumExample({"--format", "json", "--tolerance", "0"}), 1, "no_match",
                 "Aucun r\u00E9sultat"),
      {{"--liste", kTrois, "search", "--operation", "sum", "--", "-5k"},
       1,
       "",
       "Aucun r\u00E9sultat\n"},
      {{"search", "47nX"}, 2, "", "Erreur : 'X' n'est pas un suffixe reconnu\n"},
      {{"search", "4.7J"}, 2, "", "Erreur : 'J' n'est pas un suffixe reconnu\n"},
      {{"search", "4.7\u00E9"}, 2, "", "Erreur : '\u00E9' n'est pas un suffixe reconnu\n"},
      {{"search", "1\xFF"}, 2, "", "Erreur : '\\xFF' n'est pas un suffixe reconnu\n"},
      JsonEnding({"search", "47nX", "--format", "json"}, 2, "rejected",
                 "Erreur : 'X' n'est pas un suffixe reconnu"),
      {{"search", "4k7k"}, 2, "", "'4k7' n'est pas une valeur en virgule flottante correcte.\n"},
      {{"search", "1,5k"}, 2, "", "'1,5' n'est pas une valeur en virgule flottante correcte.\n"},
      {{"search", ""}, 2, "", "Erreur de v\u00E9rification d'\u00E9tendue.\n"},
      {{"--liste", kFixtures + "/melange", "search", "1k", "--a", "vide.lst", "--b", "A.lst"},
       2,
       "",
       "'' n'est pas une valeur en virgule flottante correcte.\n"},
      {{"--liste", kFixtures + "/melange", "search", "1k", "--a", "mauvais"},
       2,
       "",
       "'2\u00E9' n'est pas une valeur enti\u00E8re correcte.\n"},
  });
}

TEST(SearchCommand, AFolderWithoutSeriesNamesWhereItLooked) {
  std::string folder = (std::filesystem::temp_directory_path() / "brelune-XXXXXX").string();
  // mkdtemp writes the generated name over the X's in place, so folder then holds the real path
  // that the message must show.
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const auto run = RunCli({"--liste", folder, "search", "1k"});
  // This call deletes a folder only when it is empty, which holds because the test puts nothing in
  // it.
  std::filesystem::remove(folder);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "Impossible d'ouvrir le fichier " + folder + "/.\n");
}

TEST(SearchCommand, DocumentedExamplesOnTheShippedSeries) {
  // Parallel, 10k +/- 5 %, twelve-value series under k: (15k, 27k) fits, (22k, 22k) and
  // (12k, 120k) do not.
  const auto parallel = RunCli({"search", "10k", "--operation", "parallel", "--tolerance", "5",
                                "--a", "E12.lst", "--b", "E12.lst", "--format", "tsv"});
  // 15 x 27 / 42 = 9.64 lies between 9.5 and 10.5; 22k with 22k gives 11k and 12k with 120k gives
  // 10.9k, both too high. The pairs that must be absent are searched without a result in front, so
  // they would be noticed whatever value was printed with them.
  EXPECT_EQ(parallel.status, 0);
  EXPECT_NE(parallel.out.find("\n9.64k\t15k\t27k\n"), std::string::npos);
  EXPECT_NE(parallel.out.find("\n9.64k\t27k\t15k\n"), std::string::npos);
  EXPECT_EQ(parallel.out.find("\t22k\t22k\n"), std::string::npos);
  EXPECT_EQ(parallel.out.find("\t12k\t120k\n"), std::string::npos);

  // The window's upper bound is inclusive: 1k + 100 is exactly 1k + 10 %.
  const auto boundary =
      RunCli({"search", "1k", "--operation", "sum", "--a-values", "1", "--a-units", "k",
              "--b-values", "100", "--b-units", "1", "--format", "tsv"});
  EXPECT_EQ(boundary.status, 0);
  EXPECT_EQ(boundary.out, "-Resultat-\tVal A\tVal B\n1.1k\t1k\t100\n");

  // The store keeps at most 1000 matches.
  const auto many =
      RunCli({"search", "1k", "--operation", "sum", "--a", "E192", "--b", "E192", "--a-units",
              "p:M", "--b-units", "p:M", "--tolerance", "50", "--format", "tsv"});
  EXPECT_EQ(many.status, 0);
  // One header line and 1000 rows. The wide prefixes and the 50 % tolerance give far more matches
  // than that, so the limit is really reached.
  EXPECT_EQ(std::count(many.out.begin(), many.out.end(), '\n'), 1001);
}

}  // namespace
}  // namespace brelune::testing_cli
