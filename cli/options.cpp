#include "cli/options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/closest.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/ordering.h"

namespace brelune::cli {
namespace {

// The commands an option serves; none for the general options.
enum Serves : unsigned { kAll = 0, kSearch = 1, kNearest = 2 };

struct OptionRule {
  std::string_view name;
  unsigned serves;
  bool takes_value = true;
};

constexpr std::array<OptionRule, 17> kOptions = {{
    {"--liste", kAll},
    {"--separator", kAll},
    {"--operation", kSearch},
    {"--tolerance", kSearch},
    {"--a", kSearch},
    {"--b", kSearch},
    {"--a-units", kSearch},
    {"--b-units", kSearch},
    {"--a-values", kSearch},
    {"--b-values", kSearch},
    {"--sort", kSearch},
    {"--format", kSearch | kNearest},
    {"--closest", kSearch},
    {"--distinct", kSearch, false},
    {"--deviation", kSearch, false},
    {"--series", kNearest},
    {"--units", kNearest},
}};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

const OptionRule* FindOption(std::string_view name) {
  for (const auto& rule : kOptions) {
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
  if (const auto operation = OperationFromWord(text)) return *operation;
  std::string words;  // "product, parallel ou sum"
  for (std::size_t i = 0; i < kOperations.size(); ++i) {
    if (i > 0) words += i + 1 < kOperations.size() ? ", " : " ou ";
    words += kOperations[i]->word;
  }
  throw UsageError("opération inconnue : " + Quoted(text) + " (" + words + ")");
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

// A whole number of pairs, digits only.
std::size_t ParseClosest(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || count > kMaxClosest) {
      count = 0;
      break;
    }
    count = count * 10 + static_cast<std::size_t>(c - '0');
  }
  if (count < 1 || count > kMaxClosest) {
    throw UsageError("nombre de paires incorrect : " + Quoted(text) + " (un entier de 1 à " +
                     std::to_string(kMaxClosest) + ")");
  }
  return count;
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
  } else if (name == "--closest") {
    options.closest = ParseClosest(value);
  } else if (name == "--distinct") {
    options.distinct = true;
  } else if (name == "--deviation") {
    options.deviation = true;
  } else if (name == "--series") {
    options.nearest.series = value;
  } else if (name == "--units") {
    ParseUnits(value, options.nearest);
  }
}

bool LooksNegative(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-' &&
         ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.' || arg[1] == ',');
}

}  // namespace

std::optional<int> PrefixIndex(const std::string& word) {
  if (const auto prefix = PrefixSpelledAs(word, kUnitWord)) return brelune::PrefixIndex(*prefix);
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
  std::vector<const OptionRule*> given;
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
    if (!rule->takes_value) {
      if (equals != std::string::npos) {
        throw UsageError("l'option " + std::string(name) + " ne prend pas de valeur");
      }
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      throw UsageError("l'option " + std::string(name) + " attend une valeur");
    }
    given.push_back(rule);
    Apply(options, rule->name, value);
  }

  if (words.empty()) {
    throw UsageError("commande manquante : series, candidates, search ou nearest");
  }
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
  } else if (command == "nearest") {
    options.command = Command::Nearest;
    operands = 1;
    if (words.size() < 2) throw UsageError("nearest attend la valeur voulue");
  } else {
    throw UsageError("commande inconnue : " + Quoted(command) +
                     " (series, candidates, search ou nearest)");
  }
  if (words.size() > operands + 1) throw UsageError("argument en trop : " + Quoted(words[operands + 1]));
  if (operands == 1) options.operand = words[1];
  const unsigned serving = options.command == Command::Search    ? kSearch
                           : options.command == Command::Nearest ? kNearest
                                                                 : kAll;
  for (const OptionRule* rule : given) {
    if (rule->serves == kAll || (rule->serves & serving) != 0) continue;
    const char* commands = rule->serves == kSearch    ? "search"
                           : rule->serves == kNearest ? "nearest"
                                                      : "search ou nearest";
    throw UsageError("l'option " + std::string(rule->name) + " ne sert qu'avec " + commands);
  }
  if (options.command == Command::Nearest && !options.nearest.series) {
    throw UsageError("nearest attend une série : --series SERIE");
  }
  return options;
}

}  // namespace brelune::cli
