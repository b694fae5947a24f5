/*
 * Runs the command-line program as a child process and compares its exit status, standard output
 * and standard error with the texts a user should see. The tables give one run per row, arguments
 * first, and go to ExpectRuns for complete results or to ExpectMistakes for refused command lines.
 * Runs that need their own environment or program path call RunCli or RunProgram and check the
 * returned status, out and err themselves. The cases cover the listing of series, the listing of
 * candidates, the decimal separator, the usage errors and the help texts.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "cli_process.h"
#include "support/french_locale.h"

namespace brelune::testing_cli {
namespace {

// A folder of uneven lists: an extension in capitals, an empty list and one whose entry is not a
// number.
const std::string kMelange = kFixtures + "/melange";

// Ends the last line with a newline too, as the program's listings do; no lines give an empty
// text, not a blank line.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// The 36 lines expected for E12 over three decades, 1 to 820. The separator changes the first
// decade only: with "," 4.7 becomes "4,7", while 47 and 470 stay as they are.
std::string E12Candidates(const std::string& separator) {
  std::vector<std::string> texts;
  for (const char* mantissa :
       {"1", "1.2", "1.5", "1.8", "2.2", "2.7", "3.3", "3.9", "4.7", "5.6", "6.8", "8.2"}) {
    std::string t = mantissa;
    // "1" has no point, and replacing at npos would throw, hence the test before the replacement.
    if (const auto dot = t.find('.'); dot != std::string::npos) t.replace(dot, 1, separator);
    texts.push_back(t);
  }
  for (const char* v :
       {"10",  "12",  "15",  "18",  "22",  "27",  "33",  "39",  "47",  "56",  "68",  "82",
        "100", "120", "150", "180", "220", "270", "330", "390", "470", "560", "680", "820"}) {
    texts.push_back(v);
  }
  return JoinLines(texts);
}

TEST(SeriesCommand, NamesInListingOrder) {
  // Names sort as text, not by number, so E192 comes before E24. The option works on either side
  // of the command, with a space or "=". mauvais.lst is named although its content does not load:
  // listing does not depend on valid values.
  ExpectRuns({
      {{"series"}, 0, "E12.lst\nE192.lst\nE24.lst\nE3.lst\nE48.lst\nE6.lst\nE96.lst\n", ""},
      {{"--liste", kMelange, "series"}, 0, "A.lst\nb.lst\nc.LST\nmauvais.lst\nvide.lst\n", ""},
      {{"series", "--liste=" + kMelange}, 0, "A.lst\nb.lst\nc.LST\nmauvais.lst\nvide.lst\n", ""},
  });
}

// The program copied into a fresh tree: "liste" beside it wins, then the installed
// share/brelune/liste; with neither, messages name the folder beside it.
TEST(SeriesCommand, FindsItsFolderBesideItOrInstalled) {
  namespace fs = std::filesystem;
  // mkdtemp writes the real name over the X's, so the string must be modifiable, and root holds
  // the created folder afterwards.
  std::string root = (fs::temp_directory_path() / "brelune-XXXXXX").string();
  // Fatal on failure, since each path below is built from root.
  ASSERT_NE(::mkdtemp(root.data()), nullptr);
  const fs::path bin = fs::path(root) / "bin";
  fs::create_directories(bin);
  fs::copy_file(BRELUNE_CLI, bin / "brelune-cli");
  const std::string program = (bin / "brelune-cli").string();

  // Neither folder exists yet, so the search fails and the message must name the one beside the
  // program.
  EXPECT_EQ(RunProgram(program, {"search", "1k"}, {}).err,
            "Impossible d'ouvrir le fichier " + (bin / "liste").string() + "/.\n");
  fs::create_directories(fs::path(root) / "share/brelune/liste");
  // The temporary stream closes at the end of the statement, so the list is fully written before
  // the program runs.
  std::ofstream(fs::path(root) / "share/brelune/liste/I.lst") << "1000\n";
  EXPECT_EQ(RunProgram(program, {"series"}, {}).out, "I.lst\n");
  // Added while the installed folder still exists: reading B.lst instead of I.lst shows which of
  // the two wins.
  fs::create_directories(bin / "liste");
  std::ofstream(bin / "liste/B.lst") << "1000\n";
  EXPECT_EQ(RunProgram(program, {"series"}, {}).out, "B.lst\n");
  // Reached even when a check above fails, because EXPECT does not leave the test.
  fs::remove_all(root);
}

TEST(CandidatesCommand, ListsOrReportsTheLoadError) {
  // A series is found whatever its case, with or without its extension: "e12" gives E12.lst and
  // "C.lst" gives c.LST. An empty list succeeds with no output, whereas a bad value gives status 2
  // and prints no candidates at all.
  ExpectRuns({
      {{"candidates", "E12.lst"}, 0, E12Candidates("."), ""},
      {{"--separator", ",", "candidates", "E12.lst"}, 0, E12Candidates(","), ""},
      {{"candidates", "e12"}, 0, E12Candidates("."), ""},
      {{"--liste", kMelange, "candidates", "C.lst"}, 0, "3.3\n33\n330\n", ""},
      {{"--liste", kMelange, "candidates", "vide.lst"}, 0, "", ""},
      {{"--liste", kMelange, "candidates", "mauvais.lst"},
       2,
       "",
       "'2\u00E9' n'est pas une valeur enti\u00E8re correcte.\n"},
  });
}

TEST(CandidatesCommand, TheSeparatorDefaultsToTheUsersLocale) {
  // Setting LC_ALL fixes the locale, so the result does not depend on the machine running the
  // test.
  const auto run = RunCli({"candidates", "E3"}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "1\n2.2\n4.7\n10\n22\n47\n100\n220\n470\n");
}

// A comma locale compiled for the test, so this runs where only C is installed.
TEST(CandidatesCommand, UsesTheUsersCommaUnlessTheSeparatorIsGiven) {
  const auto& french = testing_support::FrenchLocaleFolder();
  // A missing prerequisite skips the test; a failure reported by the helper, checked next, makes
  // it fail.
  if (!french.missing.empty()) GTEST_SKIP() << french.missing;
  ASSERT_EQ(french.failure, "");
  const std::string french_name = testing_support::kFrenchLocale;
  // One run with its locale variables and expected listing. LC_ALL or LANG alone brings the comma,
  // LC_ALL=C prevails over a French LANG, and --separator prevails over the locale.
  struct LocaleCase {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    std::string out;
  } cases[] = {
      {{"candidates", "E12.lst"}, {"LC_ALL=" + french_name}, E12Candidates(",")},
      {{"candidates", "E12.lst"}, {"LANG=" + french_name}, E12Candidates(",")},
      {{"candidates", "E12.lst"}, {"LC_ALL=C", "LANG=" + french_name}, E12Candidates(".")},
      {{"--separator", ".", "candidates", "E12.lst"},
       {"LC_ALL=" + french_name},
       E12Candidates(".")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + " " + testing::PrintToString(c.environment));
    // A fresh copy for each case, so that one case's LC_ALL does not remain for the next.
    auto environment = french.child_environment;
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    const auto run = RunCli(c.args, environment);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

TEST(Usage, MistakesSayWhatWasWrong) {
  // Arguments, then wording the error must contain; the text for "-5k" stops inside its
  // parenthesis. Bytes that are not UTF-8 are quoted as escapes. A range splits at its first
  // colon, so "p:n:u" complains of 'n:u', and "a," leaves an empty second sort key. Values are
  // read with the chosen separator: under "," the text "1.2" matches nothing in E12.
  const std::vector<MistakeCase> cases = {
      {{}, "commande manquante"},
      {{"frobnicate"}, "commande inconnue : 'frobnicate'"},
      {{"\xFF\xFE"}, "commande inconnue : '\\xFF\\xFE'"},
      {{"series", "extra"}, "argument en trop : 'extra'"},
      {{"candidates"}, "candidates attend le nom d'une s\u00E9rie"},
      {{"candidates", "E13.lst"}, "s\u00E9rie inconnue : 'E13.lst'"},
      {{"candidates", "../liste/E12.lst"}, "s\u00E9rie inconnue : '../liste/E12.lst'"},
      {{"series", "--liste"}, "l'option --liste attend une valeur"},
      {{"--liste", "", "series"}, "l'option --liste attend un dossier"},
      {{"--separator", "ab", "series"}, "s\u00E9parateur d\u00E9cimal incorrect : 'ab'"},
      {{"--separator", "5", "series"}, "s\u00E9parateur d\u00E9cimal incorrect : '5'"},
      {{"--separator", "", "series"}, "s\u00E9parateur d\u00E9cimal incorrect : ''"},
      {{"--bogus", "series"}, "option inconnue : '--bogus'"},
      {{"--tolerance", "5", "series"}, "l'option --tolerance ne sert qu'avec search"},
      {{"candidates", "E12.lst", "--format", "json"}, "l'option --format ne sert qu'avec search"},
      {{"search"}, "search attend la valeur voulue"},
      {{"search", "1k", "2k"}, "argument en trop : '2k'"},
      {{"search", "-5k"},
       "option inconnue : '-5k' (une valeur n\u00E9gative se donne apr\u00E8s --"},
      {{"search", "1k", "--operation", "divide"}, "op\u00E9ration inconnue : 'divide'"},
      {{"search", "1k", "--tolerance", "10 "}, "tol\u00E9rance incorrecte : '10 '"},
      {{"search", "1k", "--a-units", "k:X"}, "pr\u00E9fixe inconnu : 'X'"},
      {{"search", "1k", "--b-units", "K"}, "pr\u00E9fixe inconnu : 'K'"},
      {{"search", "1k", "--b-units", ""}, "pr\u00E9fixe inconnu : ''"},
      {{"search", "1k", "--a-units", "p:n:u"}, "pr\u00E9fixe inconnu : 'n:u'"},
      {{"search", "1k", "--sort", "a,c"}, "cl\u00E9 de tri inconnue : 'c'"},
      {{"search", "1k", "--sort", "a,"}, "cl\u00E9 de tri inconnue : ''"},
      {{"search", "1k", "--format", "xml"}, "format inconnu : 'xml'"},
      {{"search", "1k", "--a", "E13"}, "s\u00E9rie inconnue : 'E13'"},
      {{"search", "1k", "--b", "/etc/passwd"}, "s\u00E9rie inconnue : '/etc/passwd'"},
      {{"search", "1k", "--a-values", "3"}, "valeur absente de la liste de E12.lst : '3'"},
      {{"search", "1k", "--b", "E24", "--b-values", "1:9.9"},
       "valeur absente de la liste de E24.lst : '9.9'"},
      {{"--separator", ",", "search", "1k", "--a-values", "1.2:100"},
       "valeur absente de la liste de E12.lst : '1.2'"},
      {{"search", "1k", "--a-values", "100:1"},
       "plage de valeurs invers\u00E9e : '100:1' (BAS:HAUT dans l'ordre de la liste de E12.lst)"},
      {{"search", "1k", "--b-units", "M:k"},
       "plage de pr\u00E9fixes invers\u00E9e : 'M:k' (BAS:HAUT, de p \u00E0 M)"},
      {{"search", "1k", "--tolerance", "-0.5"}, "tol\u00E9rance incorrecte : '-0.5'"},
  };
  ExpectMistakes(cases);
}

// The overview names the commands and the general options; a command's own help its
// options, with examples; "--help" after a command's word asks for that command's.
TEST(Usage, HelpExplainsWithExamples) {
  const std::vector<std::string> overview = {
      "Usage",   "series",  "candidates",  "search", "nearest",         "divider", "feedback",
      "network", "--liste", "--separator", "--help", "Codes de sortie", "Exemples"};
  const std::vector<std::string> search = {
      "Usage",       "search",    "--operation",      "--tolerance", "--a-units",
      "--b-values",  "--sort",    "--format",         "--closest",   "--distinct",
      "--deviation", "--exclude", "--one-per-decade", "--liste",     "Exemples",
      "\u00C9cart"};
  // Points to the two lists above, which must outlive this table. In the fifth row "series" is the
  // value of --liste, so the command is search; the last row shows that --help may also come
  // before the command.
  const std::vector<std::pair<std::vector<std::string>, const std::vector<std::string>*>> cases = {
      {{"--help"}, &overview},
      {{"-h"}, &overview},
      {{"--separator", ",", "--help"}, &overview},
      {{"search", "1k", "--help"}, &search},
      {{"--liste", "series", "search", "-h"}, &search},
      {{"--help", "search"}, &search}};
  for (const auto& [args, parts] : cases) {
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const std::string& part : *parts) {
      // Looks for each part anywhere in the output, so the help can be reworded or laid out anew
      // as long as these words remain.
      EXPECT_NE(run.out.find(part), std::string::npos) << args.back() << " " << part;
    }
  }
  // The value of --liste is no command: the help after it is the overview.
  EXPECT_EQ(RunCli({"--liste", "search", "--help"}).out, RunCli({"--help"}).out);
  // Checks only that divider has a help of its own, not what it says.
  EXPECT_NE(RunCli({"divider", "--help"}).out, RunCli({"--help"}).out);
}

}  // namespace
}  // namespace brelune::testing_cli
