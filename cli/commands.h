#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "cli/options.h"

namespace brelune::cli {

// One command: its word, its operand, how --help presents it and what runs it.
struct CommandSpec {
  Command id;
  std::string_view name;
  std::string_view operand;          // what its one operand stands for; empty when it takes none
  std::string_view missing_operand;  // the message when that operand is missing
  std::string_view usage_more;       // what its usage line shows after the operand
  std::string_view help;             // its lines of text in --help, split by '\n'
  std::string_view options_note;     // said after the title of its options in --help
  // A check of the whole command line once parsed (raises UsageError), or none.
  void (*check)(const Options& options);
  // Runs it. Raises brelune::Error for the core's faults and UsageError for a name or text
  // that the series folder does not know.
  int (*run)(const Options& options, std::ostream& out, std::ostream& err);
};

// Every command, in the order --help shows them.
std::span<const CommandSpec> CommandSpecs();

// Runs the parsed command.
int RunCommand(const Options& options, std::ostream& out, std::ostream& err);

// The commands, each in a file of its own.
int RunSeries(const Options& options, std::ostream& out, std::ostream& err);
int RunCandidates(const Options& options, std::ostream& out, std::ostream& err);
int RunSearch(const Options& options, std::ostream& out, std::ostream& err);
int RunNearest(const Options& options, std::ostream& out, std::ostream& err);
int RunDivider(const Options& options, std::ostream& out, std::ostream& err);
int RunFeedback(const Options& options, std::ostream& out, std::ostream& err);
int RunNetwork(const Options& options, std::ostream& out, std::ostream& err);
void CheckNetwork(const Options& options);
int RunRc(const Options& options, std::ostream& out, std::ostream& err);
int RunLc(const Options& options, std::ostream& out, std::ostream& err);
int RunAstable(const Options& options, std::ostream& out, std::ostream& err);
int RunLed(const Options& options, std::ostream& out, std::ostream& err);
void CheckLed(const Options& options);
// search over value ranges (--range, --a-range, --b-range): in place of the prefixes and
// candidate texts, with --closest or a part tolerance.
void CheckSearchRanges(const Options& options);

}  // namespace brelune::cli
