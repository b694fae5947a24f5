#include "cli/options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/error.h"
#include "core/number_text.h"
#include "core/ordering.h"

namespace brelune::cli {
namespace {

struct OptionRule {
  std::string_view name;
  bool search_only;
};

constexpr std::array<OptionRule, 12> kValueOptions = {{
    {"--liste", false},
    {"--separator", false},
    {"--operation", true},
    {"--tolerance", true},
    {"--a", true},
    {"--b", true},
    {"--a-units", true},
    {"--b-units", true},
    {"--a-values", true},
    {"--b-values", true},
    {"--sort", true},
    {"--format", true},
}};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

const OptionRule* FindOption(std::string_view name) {
  for (const auto& rule : kValueOptions) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// Ruling out digits, signs and exponent letters keeps every candidate text readable back.
char ParseSeparator(const std::string& text) {
  const auto c = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
  const bool usable = c > ' ' && c < 0x7F && !(c >= '0' && c <= '9') && c != '+' && c != '-' &&
                      c != 'e' && c != 'E';
  if (!usable) {
    throw UsageError("séparateur décimal incorrect : " + Quoted(text) +
                     " (un seul caractère, ni chiffre, ni signe, ni e)");
  }
  return static_cast<char>(c);
}

Operation ParseOperation(const std::string& text) {
  if (text == "product") return Operation::Product;
  if (text == "parallel") return Operation::ProductOverSum;
  if (text == "sum") return Operation::Sum;
  throw UsageError("opération inconnue : " + Quoted(text) + " (product, parallel ou sum)");
}

std::int32_t ParseTolerance(const std::string& text) {
  try {
    return ReadInteger(text);
  } catch (const Error&) {
    throw UsageError("tolérance incorrecte : " + Quoted(text) + " (un nombre entier de pour cent)");
  }
}

Format ParseFormat(const std::string& text) {
  if (text == "table") return Format::Table;
  if (text == "tsv") return Format::Tsv;
  if (text == "json") return Format::Json;
  throw UsageError("format inconnu : " + Quoted(text) + " (table, tsv ou json)");
}

std::vector<ResultColumn> ParseSortKeys(const std::string& text) {
  std::vector<ResultColumn> columns;
  std::size_t start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    const auto key = std::string_view(text).substr(start, comma - start);
    if (key == "value") {
      columns.push_back(ResultColumn::Resultat);
    } else if (key == "a") {
      columns.push_back(ResultColumn::ValA);
    } else if (key == "b") {
      columns.push_back(ResultColumn::ValB);
    } else {
      throw UsageError("clé de tri inconnue : " + Quoted(key) + " (value, a ou b)");
    }
    if (comma == std::string::npos) return columns;
    start = comma + 1;
  }
}

void ParseUnits(const std::string& text, SideOptions& side) {
  const auto colon = text.find(':');
  const std::string low = text.substr(0, colon);
  const std::string high = colon == std::string::npos ? low : text.substr(colon + 1);
  const auto lo = PrefixIndex(low);
  const auto hi = PrefixIndex(high);
  if (!lo || !hi) {
    throw UsageError("préfixe inconnu : " + Quoted(!lo ? low : high) +
                     " (p, n, u, µ, m, 1, k ou M ; BAS:HAUT ou un seul)");
  }
  side.unit_low = *lo;
  side.unit_high = *hi;
}

void Apply(Options& options, std::string_view name, const std::string& value) {
  if (name == "--liste") {
    if (value.empty()) throw UsageError("l'option --liste attend un dossier");
    options.liste = value;
  } else if (name == "--separator") {
    options.separator = ParseSeparator(value);
  } else if (name == "--operation") {
    options.operation = ParseOperation(value);
  } else if (name == "--tolerance") {
    options.tolerance = ParseTolerance(value);
  } else if (name == "--a") {
    options.a.series = value;
  } else if (name == "--b") {
    options.b.series = value;
  } else if (name == "--a-units") {
    ParseUnits(value, options.a);
  } else if (name == "--b-units") {
    ParseUnits(value, options.b);
  } else if (name == "--a-values") {
    options.a.values = value;
  } else if (name == "--b-values") {
    options.b.values = value;
  } else if (name == "--sort") {
    options.sort_columns = ParseSortKeys(value);
  } else if (name == "--format") {
    options.format = ParseFormat(value);
  }
}

bool LooksNegative(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-' &&
         ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.' || arg[1] == ',');
}

}  // namespace

std::optional<int> PrefixIndex(const std::string& word) {
  // "1" stands for the empty prefix, which cannot be typed; Greek mu is taken for the micro sign.
  static constexpr std::array<std::pair<std::string_view, int>, 9> kWords = {{
      {"p", PrefixIndex(Prefix::Pico)}, {"n", PrefixIndex(Prefix::Nano)},
      {"u", PrefixIndex(Prefix::Micro)}, {"\u00B5", PrefixIndex(Prefix::Micro)},
      {"\u03BC", PrefixIndex(Prefix::Micro)}, {"m", PrefixIndex(Prefix::Milli)},
      {"1", PrefixIndex(Prefix::None)}, {"k", PrefixIndex(Prefix::Kilo)},
      {"M", PrefixIndex(Prefix::Mega)}}};
  for (const auto& [text, index] : kWords) {
    if (word == text) return index;
  }
  return std::nullopt;
}

Options ParseArguments(const std::vector<std::string>& args) {
  Options options;
  const auto options_end = std::find(args.begin(), args.end(), "--");
  if (std::any_of(args.begin(), options_end, [](const std::string& a) { return IsHelp(a); })) {
    options.help = true;
    return options;
  }

  std::vector<std::string> words;
  std::vector<std::string_view> search_only_given;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const auto equals = arg.find('=');
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const OptionRule* rule = FindOption(name);
    if (rule == nullptr) {
      std::string message = "option inconnue : " + Quoted(arg);
      if (LooksNegative(arg)) message += " (une valeur négative se donne après -- : search -- -5k)";
      throw UsageError(message);
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      throw UsageError("l'option " + std::string(name) + " attend une valeur");
    }
    if (rule->search_only) search_only_given.push_back(rule->name);
    Apply(options, rule->name, value);
  }

  if (words.empty()) throw UsageError("commande manquante : series, candidates ou search");
  const std::string& command = words[0];
  std::size_t operands = 0;
  if (command == "series") {
    options.command = Command::Series;
  } else if (command == "candidates") {
    options.command = Command::Candidates;
    operands = 1;
    if (words.size() < 2) throw UsageError("candidates attend le nom d'une série");
  } else if (command == "search") {
    options.command = Command::Search;
    operands = 1;
    if (words.size() < 2) throw UsageError("search attend la valeur voulue");
  } else {
    throw UsageError("commande inconnue : " + Quoted(command) + " (series, candidates ou search)");
  }
  if (words.size() > operands + 1) throw UsageError("argument en trop : " + Quoted(words[operands + 1]));
  if (operands == 1) options.operand = words[1];
  if (options.command != Command::Search && !search_only_given.empty()) {
    throw UsageError("l'option " + std::string(search_only_given.front()) +
                     " ne sert qu'avec search");
  }
  return options;
}

}  // namespace brelune::cli
