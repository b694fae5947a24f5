/*
 * Turns chosen rows of a result table into one TSV or CSV text. TableText builds the header and
 * each row as a list of fields, and its line helper escapes and joins them. Header and rows test
 * the same column kind to decide on the extra number field, so both must change together or the
 * columns shift.
 */
#include "ui/atelier/table_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace brelune::ui::atelier {
namespace {

// A CSV field in quotes when it holds the delimiter, a quote or a line end.
std::string CsvField(const std::string& text, char delimiter) {
  if (text.find_first_of(std::string{delimiter, '"', '\n', '\r'}) == std::string::npos) {
    return text;
  }
  std::string quoted = "\"";
  for (const char c : text) {
    // A quote inside is doubled: 3"5 becomes "3""5".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// A tab or a line end inside a TSV field would split it.
std::string TsvField(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return text;
}

}  // namespace

std::string PlainNumber(double number, char separator) {
  // NaN and infinities give an empty field, which still holds its column's place.
  if (!std::isfinite(number)) return "";
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  std::replace(text.begin(), text.end(), '.', separator);
  return text;
}

std::string TableText(const ResultTable& table, const std::vector<std::size_t>& rows,
                      char separator, TextFormat format) {
  // With a decimal comma the CSV delimiter is a semicolon, so 0,83 stays one field without quotes.
  const char delimiter = format == TextFormat::Tsv ? '\t' : separator == ',' ? ';' : ',';
  std::string text;
  const auto line = [&](const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) text += delimiter;
      text += format == TextFormat::Tsv ? TsvField(fields[i]) : CsvField(fields[i], delimiter);
    }
    text += '\n';
  };
  std::vector<std::string> fields;
  for (const ResultColumn& column : table.columns) {
    fields.push_back(column.title);
    if (column.kind != CellKind::Text) fields.push_back(column.title + " (nombre)");
  }
  line(fields);
  for (const std::size_t row : rows) {
    // An index past the end is skipped without leaving an empty line.
    if (row >= table.rows.size()) continue;
    fields.clear();
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      const ResultCell& cell = table.rows[row][c];
      fields.push_back(cell.text);
      if (table.columns[c].kind != CellKind::Text) {
        fields.push_back(PlainNumber(cell.number, separator));
      }
    }
    line(fields);
  }
  return text;
}

}  // namespace brelune::ui::atelier
