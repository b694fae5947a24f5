// Each command's --help, built from the two tables: it exists for every command and names
// every option the option table lets the command take, so an option added without a word
// of help in its command's text fails here.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "cli/commands.h"
#include "cli/options.h"

namespace brelune::cli {
namespace {

// Whether `name` stands in `text` as a whole option ("--a" is not in "--a-units").
bool Names(const std::string& text, std::string_view name) {
  const std::regex word("(^|[^a-z-])" + std::string(name) + "($|[^a-z-])");
  return std::regex_search(text, word);
}

TEST(CommandHelp, EveryCommandNamesEveryOptionItTakes) {
  for (const CommandSpec& command : CommandSpecs()) {
    const std::string help = CommandHelpText(command.id);
    const std::string what = std::string(command.name);
    EXPECT_NE(help.find("Usage : brelune-cli "), std::string::npos) << what;
    EXPECT_TRUE(Names(help, command.name)) << what;
    for (const OptionSpec& option : OptionSpecs()) {
      if (option.serves != 0 && (option.serves & Bit(command.id)) == 0) continue;
      EXPECT_TRUE(Names(help, option.name)) << what << " " << option.name;
    }
    // An option it does not take is never offered as one of its own.
    const auto own = help.find("\nOptions de ");
    for (const OptionSpec& option : OptionSpecs()) {
      if (option.serves == 0 || (option.serves & Bit(command.id)) != 0) continue;
      if (own == std::string::npos) continue;
      EXPECT_EQ(help.find("\n  " + std::string(option.name) + " ", own), std::string::npos)
          << what << " " << option.name;
    }
  }
}

TEST(CommandHelp, EveryCommandHasItsOwnSummaryAndExamples) {
  const std::string overview = HelpText();
  for (const CommandSpec& command : CommandSpecs()) {
    const std::string help = CommandHelpText(command.id);
    const std::string what = std::string(command.name);
    EXPECT_NE(help, overview) << what;
    // Its examples run it.
    EXPECT_NE(help.find("\nExemples :\n"), std::string::npos) << what;
    EXPECT_TRUE(Names(help.substr(help.find("\nExemples :\n")), command.name)) << what;
    // Its line in the overview says something of it.
    const auto line = overview.find("\n  " + what + " ");
    ASSERT_NE(line, std::string::npos) << what;
    const std::string text = overview.substr(line + 3, overview.find('\n', line + 1) - line - 3);
    EXPECT_GT(text.size(), what.size() + 20) << what;
  }
}

// The overview stays within a screen; everything else is in the commands' help and the
// manual page.
TEST(CommandHelp, TheOverviewIsShort) {
  const std::string overview = HelpText();
  std::size_t lines = 0;
  for (const char c : overview) lines += c == '\n';
  EXPECT_LE(lines, 40u);
  for (const CommandSpec& command : CommandSpecs()) {
    EXPECT_NE(overview.find("\n  " + std::string(command.name)), std::string::npos);
  }
}

}  // namespace
}  // namespace brelune::cli
