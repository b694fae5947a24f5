/*
 * Turns the drawer's rows into the text of a stock file and back, and tells what is wrong with a
 * row. WriteDrawer asks DrawerRowProblem about each row that is not empty and writes either a
 * value line or a kept comment; ReadDrawer takes both forms apart again. Reading does not judge
 * the rows, so a caller has to ask DrawerRowProblem itself.
 */
#include "ui/atelier/stock_drawer.h"

#include <sstream>
#include <string_view>

#include "core/catalog/engineering_value.h"
#include "core/catalog/stock.h"

namespace brelune::ui::atelier {
namespace {

constexpr std::string_view kKept = "#?";

// The '\r' counts as blank because std::getline cuts only at '\n' and leaves it on lines with
// Windows endings.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The value's text as the file holds it: readable with a point, whatever the separator.
std::string FileValue(const std::string& value, char separator) {
  if (separator == '.' || ReadEngineeringValue(value, '.')) return value;
  std::string text = value;
  for (char& c : text) {
    if (c == separator) c = '.';
  }
  // The rewritten text is used only when it means the same number. Two failed readings would
  // compare equal too, so this relies on WriteDrawer passing only values that DrawerRowProblem
  // could read.
  return ReadEngineeringValue(text, '.') == ReadEngineeringValue(value, separator) ? text : value;
}

}  // namespace

std::optional<std::string> DrawerRowProblem(const DrawerRow& row, char separator) {
  const std::string value = Trimmed(row.value);
  const std::string count = Trimmed(row.count);
  if (value.empty() && count.empty()) return std::nullopt;
  if (value.empty()) return "Valeur manquante (par exemple 4k7, 100n)";
  std::optional<ExactDecimal> exact;
  // A '#' would start a comment in the file and ReadDrawer would cut the value there, so it is
  // refused before any reading.
  if (value.find('#') == std::string::npos) {
    exact = ReadEngineeringValue(value, separator);
    if (!exact && separator != '.') exact = ReadEngineeringValue(value, '.');
  }
  if (!exact) return "« " + value + " » n'est pas une valeur (par exemple 4k7, 4.7k, 100n)";
  if (exact->Sign() <= 0) return "« " + value + " » n'est pas une valeur positive";
  std::uint64_t n = 0;
  for (const char c : count) {
    // Testing n before it grows stops a long run of digits early: were the limit 999, "99999"
    // would stop at its fifth digit with n at 9999. An empty count skips the loop and passes as 0.
    if (c < '0' || c > '9' || n > kMaxStockCount) {
      n = kMaxStockCount + 1;
      break;
    }
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (n > kMaxStockCount) {
    return "« " + count + " » n'est pas un nombre de pièces (un entier de 0 à " +
           std::to_string(kMaxStockCount) + ", vide pour autant qu'il en faut)";
  }
  return std::nullopt;
}

std::string WriteDrawer(const std::vector<DrawerRow>& rows, char separator) {
  std::string text =
      "# Tiroir de l'atelier Brelune : une valeur par ligne, suivie ou non du nombre de "
      "pi\u00e8ces\n"
      "# (sans nombre : autant qu'il en faut). brelune-cli --stock lit ce fichier.\n";
  for (const DrawerRow& row : rows) {
    const std::string value = Trimmed(row.value);
    const std::string count = Trimmed(row.count);
    if (value.empty() && count.empty()) continue;
    if (DrawerRowProblem(row, separator)) {
      text += std::string(kKept) + " " + value + "\t" + count + "\n";
      continue;
    }
    text += FileValue(value, separator);
    if (!count.empty()) text += " " + count;
    text += "\n";
  }
  return text;
}

std::vector<DrawerRow> ReadDrawer(const std::string& text) {
  std::vector<DrawerRow> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string_view rest = line;
    // Must come before the cut at '#' below, which would drop a kept row as a comment.
    if (rest.starts_with(kKept)) {
      rest.remove_prefix(kKept.size());
      const auto tab = rest.find('\t');
      rows.push_back({Trimmed(rest.substr(0, tab)),
                      tab == std::string_view::npos ? "" : Trimmed(rest.substr(tab + 1))});
      continue;
    }
    const std::string body = Trimmed(rest.substr(0, rest.find('#')));
    if (body.empty()) continue;
    // The count is the last word when it is made of what numbers are made of, as --stock
    // reads it.
    const auto space = body.find_last_of(" \t");
    // "4k7 3" splits into 4k7 and 3, while "4.7 k" stays whole because its last word has a letter
    // that is not allowed. "10k -2" splits too, so that DrawerRowProblem can report the count.
    if (space != std::string::npos &&
        body.find_first_not_of("0123456789+-.,eE", space + 1) == std::string::npos) {
      rows.push_back({Trimmed(std::string_view(body).substr(0, space)), body.substr(space + 1)});
    } else {
      rows.push_back({body, ""});
    }
  }
  return rows;
}

}  // namespace brelune::ui::atelier
