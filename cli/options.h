#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/circuits/operation.h"
#include "core/numbers/exact_decimal.h"
#include "core/requests/defaults.h"
#include "core/scan/ordering.h"
#include "core/scan/search.h"
#include "core/text/prefix.h"

namespace brelune::cli {

// A mistake in the command line itself; main reports it with the usage exit status.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

enum class Command {
  Series,
  Candidates,
  Search,
  Nearest,
  Divider,
  Feedback,
  Network,
  Rc,
  Lc,
  Astable,
  Led
};
enum class Format { Table, Tsv, Json, Csv };

// The bit of a command in an option's `serves`.
constexpr unsigned Bit(Command command) { return 1u << static_cast<unsigned>(command); }

struct SideOptions {
  std::optional<std::string> series;         // as typed; matched against the listing later
  int unit_low = PrefixIndex(Prefix::Kilo);  // the window's start-up prefix
  int unit_high = PrefixIndex(Prefix::Kilo);
  std::optional<std::string> values;  // "LOW:HIGH" candidate texts, resolved once loaded
  bool units_given = false;           // the prefixes were typed, not the default
};

// The options of `network`; texts that need the separator are read when it runs.
// The network command's own options; --range, --part-tolerance and --guaranteed are shared
// with divider and feedback.
struct NetworkOptions {
  int parts = kDefaultNetworkParts;
  bool exactly = false;
  unsigned families = 7;  // bits of ShapeFamily
  bool capacitors = false;
  bool per_count = false;  // the best network of each count of parts
};

// The design tasks' own options (rc, lc, astable, led), as typed; read once the separator
// is known. Each kind of part has its series, its stock, its range and its tolerance.
struct DesignOptions {
  std::optional<std::string> r_series, c_series, l_series;
  std::optional<std::string> r_stock, c_stock, l_stock;
  std::optional<std::string> r_range, c_range, l_range;
  std::optional<std::string> r_tolerance, c_tolerance, l_tolerance;
  std::optional<std::string> duty;
  std::optional<std::string> supply, forward, current;
};

struct Options {
  bool help = false;
  std::optional<Command> help_command;  // the command whose --help was asked, if any
  std::optional<std::string> liste;
  std::optional<char> separator;
  Command command = Command::Series;
  std::string operand;  // the series of `candidates`, the wanted value of `search`, `nearest`

  Operation operation = Operation::Product;
  // --tolerance as typed (a decimal number); read once the separator is known. Unset, the
  // plain search takes 10 % and --closest ranks every pair.
  std::optional<std::string> tolerance;
  SideOptions a;
  SideOptions b;
  std::vector<ResultColumn> sort_columns;  // result columns pressed in turn
  Format format = Format::Table;
  std::size_t closest = 0;  // --closest N; 0 for the plain search
  bool distinct = false;
  bool deviation = false;  // the Écart column of a plain search

  SideOptions nearest{std::nullopt, 0, 6, std::nullopt};  // --series, --units (p:M)

  // divider and feedback: --vin/--vref as typed, value ranges "LOW:HIGH" as typed (read
  // once the separator is known); --series (in `nearest.series`) serves both sides.
  std::optional<std::string> source;
  std::optional<std::string> range, a_range, b_range, total;
  bool every_decade = false;
  // The tolerance band: percents, exact, 0 or more and below 100.
  std::optional<std::string> part_tolerance, a_tolerance, b_tolerance, vref_tolerance;
  // --min-effect, checked when parsed.
  std::optional<std::string> min_effect;
  bool guaranteed = false;
  // feedback --adj: the reference across R1, --iadj the adjust pin's current; --min-current
  // (feedback), --max-current, --load and --vin-tolerance (divider) as typed; --power adds
  // the current and each resistor's power.
  bool adjust = false;
  std::optional<std::string> adjust_current, min_current, max_current, load, vin_tolerance;
  bool power = false;
  std::optional<std::string> stock;  // --stock FICHIER, in place of the series
  NetworkOptions network;
  DesignOptions design;
  // --exclude, each as typed ("4k7,2k7"), read once the separator is known.
  std::vector<std::string> exclude;
  // search --closest over ratio or gain: one pair per family of the same ratio.
  bool one_per_decade = false;
};

// One option: how it is parsed and how --help presents it.
struct OptionSpec {
  std::string_view name;
  std::string_view alias;  // a short form, or empty
  unsigned serves;         // Bit()s of the commands it serves; 0 for every command
  std::string_view value;  // what the value stands for in --help; empty for a flag
  void (*apply)(Options&, const std::string& value);
  // The lines --help gives it, split by '\n'; empty when another option's text covers it.
  std::string_view help;
};

// Every option, in the order --help shows them.
std::span<const OptionSpec> OptionSpecs();

// Raises UsageError saying what is wrong. Options may stand anywhere; "--" ends them.
Options ParseArguments(const std::vector<std::string>& args);

// The prefix index of a --a-units/--b-units word, or nothing for an unknown one.
std::optional<int> PrefixIndex(const std::string& word);

// A --tolerance text: its exact decimal value and its extended one, when it is a number of
// 0 or more (read with "." or ",").
struct Tolerance {
  ExactDecimal exact;
  long double binary = 0;
};
std::optional<Tolerance> ReadTolerance(const std::string& text);

// The values of --exclude, read as engineers write them (4k7, 4.7k); raises UsageError
// naming a value that does not read.
std::vector<ExactDecimal> ExcludedValues(const Options& options, char separator);

// The --help overview: the commands and the general options.
std::string HelpText();
// The --help of one command: what it takes, its options with their defaults, examples.
std::string CommandHelpText(Command command);

}  // namespace brelune::cli
