/*
 * Compares the manual page's source with what the program's --help prints, so that neither can
 * change alone. The helpers run the CLI, cut the help into commands, options and examples, and
 * turn the page's hyphen escapes into plain text. The tests then compare the two as sets or as
 * whole lines, and also run the examples to compare real output with the pasted output. The last
 * test has groff format the page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "cli_process.h"

namespace brelune::testing_cli {
namespace {

const std::string kManPage = kFixtures + "/../../packaging/brelune-cli.1";

// The manual page's source with its escaped hyphens made plain.
std::string ManText() {
  // A file that can't be opened gives an empty string here, not an error, so the first test
  // asserts that the text isn't empty.
  std::ifstream in(kManPage);
  std::stringstream text;
  text << in.rdbuf();
  return std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
}

// The commands the overview lists, each line "  name ..." under "Commandes :".
std::vector<std::string> Commands() {
  const std::string overview = RunCli({"--help"}).out;
  // The 12 skips the heading itself, "Commandes :" and its newline, which must be present in the
  // overview.
  std::istringstream lines(overview.substr(overview.find("Commandes :\n") + 12));
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line) && line.rfind("  ", 0) == 0;) {
    // For "  search ..." the next space is at 8, so 8 - 2 = 6 letters are taken.
    names.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return names;
}

// Every text --help gives: the overview, then each command's own.
std::vector<std::string> Helps() {
  std::vector<std::string> helps = {RunCli({"--help"}).out};
  for (const std::string& command : Commands()) helps.push_back(RunCli({command, "--help"}).out);
  return helps;
}

std::string Help() {
  std::string all;
  for (const std::string& help : Helps()) all += help;
  return all;
}

// Collects the first capture group of each match. A set drops repeats and order, so two texts
// compare equal however often or wherever they name a thing.
std::set<std::string> All(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  // The iterator refers to this regex while it runs, so it needs a named object that outlives the
  // loop.
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    found.insert((*it)[1].str());
  }
  return found;
}

// Each example of every help with the output pasted under it (lines indented by four more).
std::vector<std::pair<std::string, std::string>> HelpExamplesWithOutput() {
  std::vector<std::pair<std::string, std::string>> examples;
  for (const std::string& help : Helps()) {
    const auto start = help.find("Exemples :");
    if (start == std::string::npos) continue;
    std::istringstream lines(help.substr(start));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("  brelune-cli ", 0) == 0) {
        // Dropping the indent leaves a line that starts with the program's name, the form the
        // manual page is searched for.
        examples.emplace_back(line.substr(2), "");
      } else if (line.rfind("    ", 0) == 0 && !examples.empty()) {
        // getline removed the newline; putting it back makes the text comparable with real output
        // byte for byte.
        examples.back().second += line.substr(4) + "\n";
      }
    }
  }
  return examples;
}

std::vector<std::string> HelpExamples() {
  std::vector<std::string> examples;
  for (const auto& [example, output] : HelpExamplesWithOutput()) examples.push_back(example);
  return examples;
}

TEST(ManualPage, NamesTheSameOptionsAndExitStatusesAsTheHelp) {
  const std::string help = Help();
  const std::string overview = RunCli({"--help"}).out;
  const std::string man = ManText();
  ASSERT_FALSE(man.empty()) << kManPage;
  // An option starts a word: "en-tête" holds none.
  const std::string option = R"((?:^|[\s\[(])(--?[a-z][a-z-]*))";
  EXPECT_EQ(All(help, option), All(man, option));
  // Without a closing marker the section runs to the end of the text; without an opening one
  // substr throws std::out_of_range.
  auto section = [](const std::string& text, const char* from, const char* to) {
    const auto start = text.find(from);
    return text.substr(start, text.find(to, start) - start);
  };
  EXPECT_EQ(All(section(overview, "Codes de sortie", "Exemples"), R"(\n  ([0-9]+) )"),
            All(section(man, "CODE DE RETOUR", ".SH"), R"(\n\.B ([0-9]+)\n)"));
  for (const char* word : {"series", "candidates", "search", "product", "parallel", "sum", "table",
                           "tsv", "json", "value_exact", "../share/brelune/liste"}) {
    EXPECT_NE(man.find(word), std::string::npos) << word;
  }
}

TEST(ManualPage, ShowsEveryExampleOfTheHelp) {
  const std::string man = ManText();
  const auto examples = HelpExamples();
  // Without this floor, a help text whose examples were no longer recognised would pass with an
  // empty loop.
  EXPECT_GE(examples.size(), 5u);
  for (const auto& example : examples) {
    EXPECT_NE(man.find("\n" + example + "\n"), std::string::npos) << example;
  }
}

TEST(ManualPage, ExamplesFindPairsOnTheShippedSeries) {
  for (const auto& example : HelpExamples()) {
    if (example.find('~') != std::string::npos) continue;  // the user's own folder
    std::vector<std::string> args;
    std::istringstream words(example);
    for (std::string word; words >> word;) args.push_back(word);
    // RunCli takes the arguments only, so the program's name goes.
    args.erase(args.begin());
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 0) << example << "\n" << run.err;
    EXPECT_FALSE(run.out.empty()) << example;
  }
}

// The outputs shown under the examples are what the examples print, in both documents.
TEST(ManualPage, PastedOutputsAreTheRealOnes) {
  // groff writes accented letters as escapes such as \('E; they become the characters the program
  // prints.
  std::string man = std::regex_replace(ManText(), std::regex(R"(\\\('E)"), "\u00C9");
  // The design tasks' outputs hold a lower-case \u00E9 and \u00B5 too.
  man = std::regex_replace(man, std::regex(R"(\\\('e)"), "\u00E9");
  man = std::regex_replace(man, std::regex(R"(\\\(mc)"), "\u00B5");
  int pasted = 0;
  for (const auto& [example, output] : HelpExamplesWithOutput()) {
    if (output.empty()) continue;
    ++pasted;
    std::vector<std::string> args;
    std::istringstream words(example);
    for (std::string word; words >> word;) args.push_back(word);
    args.erase(args.begin());
    EXPECT_EQ(RunCli(args).out, output) << example;
    EXPECT_NE(man.find("\n" + example + "\n" + output), std::string::npos) << example;
  }
  // Makes sure at least one example really had output to compare.
  EXPECT_GE(pasted, 1);
}

TEST(ManualPage, FormatsWithoutWarnings) {
  const std::string groff = "/usr/bin/groff";
  if (!std::filesystem::exists(groff)) GTEST_SKIP() << "groff is not installed";
  // -ww turns on all warnings and -z suppresses the formatted output. Warnings go to standard
  // error without a failing status, hence the check that it is empty.
  const auto run = RunProgram(groff, {"-man", "-ww", "-z", kManPage}, {"PATH=/usr/bin:/bin"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace brelune::testing_cli
