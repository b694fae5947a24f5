#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ordering.h"
#include "core/prefix.h"
#include "core/search.h"

namespace brelune::cli {

// A mistake in the command line itself; main reports it with the usage exit status.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

enum class Command { Series, Candidates, Search, Nearest };
enum class Format { Table, Tsv, Json };

struct SideOptions {
  std::optional<std::string> series;  // as typed; matched against the listing later
  int unit_low = PrefixIndex(Prefix::Kilo);  // the window's start-up prefix
  int unit_high = PrefixIndex(Prefix::Kilo);
  std::optional<std::string> values;  // "LOW:HIGH" candidate texts, resolved once loaded
};

struct Options {
  bool help = false;
  std::optional<std::string> liste;
  std::optional<char> separator;
  Command command = Command::Series;
  std::string operand;  // the series of `candidates`, the wanted value of `search`, `nearest`

  Operation operation = Operation::Product;
  std::int32_t tolerance = 10;
  SideOptions a;
  SideOptions b;
  std::vector<ResultColumn> sort_columns;  // result columns pressed in turn
  Format format = Format::Table;
  std::size_t closest = 0;  // --closest N; 0 for the plain search
  bool distinct = false;
  bool deviation = false;  // the Écart column of a plain search

  SideOptions nearest{std::nullopt, 0, 6, std::nullopt};  // --series, --units (p:M)
};

// Raises UsageError saying what is wrong. Options may stand anywhere; "--" ends them.
Options ParseArguments(const std::vector<std::string>& args);

// The prefix index of a --a-units/--b-units word, or nothing for an unknown one.
std::optional<int> PrefixIndex(const std::string& word);

extern const char* const kHelpText;

}  // namespace brelune::cli
