#include "cli/output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <sstream>
#include <vector>

#include "cli/text.h"
#include "core/exact_text.h"
#include "core/number_text.h"
#include "core/ordering.h"
#include "core/prefix.h"

namespace brelune::cli {
namespace {

// A table's texts, header row first, kept in one string rather than a string per cell: a
// full search writes thousands of cells.
class Cells {
 public:
  Cells(std::size_t columns, std::size_t rows) : columns_(columns) {
    ends_.reserve(columns * rows);
    text_.reserve(columns * rows * 8);
  }
  void Add(std::string_view cell) {
    text_ += cell;
    ends_.push_back(text_.size());
  }
  std::size_t columns() const { return columns_; }
  std::size_t rows() const { return ends_.size() / columns_; }
  std::string_view operator()(std::size_t row, std::size_t column) const {
    const std::size_t n = row * columns_ + column;
    const std::size_t begin = n == 0 ? 0 : ends_[n - 1];
    return std::string_view(text_).substr(begin, ends_[n] - begin);
  }

 private:
  std::size_t columns_;
  std::string text_;
  std::vector<std::size_t> ends_;  // where each cell ends in text_
};

// Text handed to the stream in large pieces: a stream call per cell costs more than the cell.
class Writer {
 public:
  explicit Writer(std::ostream& out) : out_(out) { text_.reserve(kPiece); }
  Writer& operator<<(std::string_view text) {
    Room(text.size());
    text_ += text;
    return *this;
  }
  Writer& operator<<(char c) {
    Room(1);
    text_ += c;
    return *this;
  }
  Writer& operator<<(std::size_t value) {
    char digits[24];
    return *this << std::string_view(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }
  void Spaces(std::size_t count) {
    Room(count);
    text_.append(count, ' ');
  }
  // Text with JSON's quotes and escapes.
  void Json(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    Room(6 * text.size() + 2);  // every character escaped at worst
    text_ += '"';
    for (const char c : text) {
      if (c == '"' || c == '\\') {
        text_ += '\\';
        text_ += c;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        text_ += "\\u00";
        text_ += kHex[(c >> 4) & 0xF];
        text_ += kHex[c & 0xF];
      } else {
        text_ += c;
      }
    }
    text_ += '"';
  }
  void Flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  // Hands what is gathered to the stream first when `count` more bytes would not fit.
  void Room(std::size_t count) {
    if (text_.size() + count > kPiece) Flush();
  }

  static constexpr std::size_t kPiece = std::size_t{1} << 14;
  std::ostream& out_;
  std::string text_;
};

// Left-aligned like the results window's cells, two spaces apart, nothing trailing.
void WriteTable(std::ostream& out, const Cells& cells) {
  const std::size_t last = cells.columns() - 1;
  std::vector<std::size_t> width(last);
  for (std::size_t r = 0; r < cells.rows(); ++r) {
    for (std::size_t c = 0; c < last; ++c) width[c] = std::max(width[c], Columns(cells(r, c)));
  }
  Writer w(out);
  for (std::size_t r = 0; r < cells.rows(); ++r) {
    for (std::size_t c = 0; c < last; ++c) {
      w << cells(r, c);
      w.Spaces(width[c] - Columns(cells(r, c)) + 2);
    }
    w << cells(r, last) << '\n';
  }
  w.Flush();
}

void WriteTsv(std::ostream& out, const Cells& cells) {
  Writer w(out);
  for (std::size_t r = 0; r < cells.rows(); ++r) {
    for (std::size_t c = 0; c < cells.columns(); ++c) {
      w << cells(r, c) << (c + 1 < cells.columns() ? '\t' : '\n');
    }
  }
  w.Flush();
}

void WriteRows(std::ostream& out, Format format, const Cells& cells) {
  if (format == Format::Table) WriteTable(out, cells);
  if (format == Format::Tsv) WriteTsv(out, cells);
}

// The deviation cell: the percentage with its sign, "-" against a wanted value of 0.
std::string DeviationCell(const ExactRational& value, const ExactDecimal& wanted,
                          char separator) {
  std::string text = FormatDeviationExact(value, wanted, separator);
  if (text != "-") text += '%';
  return text;
}

void WriteJsonStart(Writer& w, const Cells& cells, const std::optional<Tally>& tally) {
  w << "{\n  \"outcome\": \"found\",\n  \"count\": " << cells.rows() - 1;
  if (tally) {
    w << ",\n  \"met\": " << static_cast<std::size_t>(tally->met) << ",\n  \"cut\": "
      << std::string_view(tally->cut ? "true" : "false");
  }
  w << ",\n  \"headers\": [";
  for (std::size_t c = 0; c < cells.columns(); ++c) {
    if (c > 0) w << ", ";
    w.Json(cells(0, c));
  }
  w << "],\n  \"rows\": [\n";
}

// JSON's name for each part of a match, in the order of Match::parts.
constexpr std::array<std::string_view, 2> kPartNames = {"a", "b"};

// The display texts of a row, its deviation when shown, then its exact values as strings
// (a JSON number would be read back as a mere double), then the 80-bit ones when given.
void WriteJsonRow(Writer& w, const Cells& cells, std::size_t n, const ExactMatch& exact,
                  const Match* binary) {
  w << "    {\"value\": ";
  w.Json(cells(n + 1, 0));
  for (std::size_t i = 0; i < kPartNames.size(); ++i) {
    w << ", \"" << kPartNames[i] << "\": ";
    w.Json(cells(n + 1, 1 + i));
  }
  if (cells.columns() > kResultColumnCount) {
    w << ", \"deviation\": ";
    w.Json(cells(n + 1, kResultColumnCount));
  }
  w << ", \"value_exact\": ";
  w.Json(WriteExactValue(exact.value));
  for (std::size_t i = 0; i < kPartNames.size(); ++i) {
    w << ", \"" << kPartNames[i] << "_exact\": ";
    w.Json(WriteExactValue(exact.parts[i]));
  }
  if (binary != nullptr) {
    w << ", \"value_80bit\": ";
    w.Json(WriteExact(binary->value));
    for (std::size_t i = 0; i < kPartNames.size(); ++i) {
      w << ", \"" << kPartNames[i] << "_80bit\": ";
      w.Json(WriteExact(binary->parts[i]));
    }
  }
  w << "}";
}

std::array<std::string, kResultColumnCount> Header(OrderingColumn sort_column) {
  if (sort_column) return HeaderCaptions(*sort_column);
  return {"Resultat", "Val A", "Val B"};
}

}  // namespace

// Every cell is written before any output.
void WriteMatches(std::ostream& out, Format format, std::span<const Match> matches,
                  Operation operation, OrderingColumn sort_column, char separator,
                  const Tally& tally) {
  Cells cells(kResultColumnCount, matches.size() + 1);
  for (const auto& caption : Header(sort_column)) cells.Add(caption);
  for (const Match& match : matches) {
    for (const std::string& text : ResultRow(match, separator)) cells.Add(text);
  }
  if (format != Format::Json) {
    WriteRows(out, format, cells);
    return;
  }
  Writer w(out);
  WriteJsonStart(w, cells, tally);
  for (std::size_t n = 0; n < matches.size(); ++n) {
    WriteJsonRow(w, cells, n, ExactOf(matches[n], operation), &matches[n]);
    w << (n + 1 < matches.size() ? ",\n" : "\n");
  }
  w << "  ]\n}\n";
  w.Flush();
}

void WriteExactMatches(std::ostream& out, Format format, std::span<const ExactMatch> matches,
                       OrderingColumn sort_column, char separator,
                       const std::optional<ExactDecimal>& wanted,
                       const std::optional<Tally>& tally) {
  Cells cells(kResultColumnCount + (wanted ? 1 : 0), matches.size() + 1);
  for (const auto& caption : Header(sort_column)) cells.Add(caption);
  if (wanted) cells.Add(sort_column ? "Écart" : "-Écart-");
  for (const ExactMatch& match : matches) {
    for (const std::string& text : ExactResultRow(match, separator)) cells.Add(text);
    if (wanted) cells.Add(DeviationCell(match.value, *wanted, separator));
  }
  if (format != Format::Json) {
    WriteRows(out, format, cells);
    return;
  }
  Writer w(out);
  WriteJsonStart(w, cells, tally);
  for (std::size_t n = 0; n < matches.size(); ++n) {
    WriteJsonRow(w, cells, n, matches[n], nullptr);
    w << (n + 1 < matches.size() ? ",\n" : "\n");
  }
  w << "  ]\n}\n";
  w.Flush();
}

void WriteNearest(std::ostream& out, Format format, const std::vector<ExactDecimal>& values,
                  const ExactDecimal& wanted, char separator) {
  Cells cells(2, values.size() + 1);
  cells.Add("Valeur");
  cells.Add("Écart");
  for (const ExactDecimal& value : values) {
    cells.Add(FormatWithPrefixExact(value, separator));
    cells.Add(DeviationCell(value, wanted, separator));
  }
  if (format != Format::Json) {
    WriteRows(out, format, cells);
    return;
  }
  Writer w(out);
  WriteJsonStart(w, cells, std::nullopt);
  for (std::size_t n = 0; n < values.size(); ++n) {
    w << "    {\"value\": ";
    w.Json(cells(n + 1, 0));
    w << ", \"deviation\": ";
    w.Json(cells(n + 1, 1));
    w << ", \"value_exact\": ";
    w.Json(WriteExactValue(values[n]));
    w << (n + 1 < values.size() ? "},\n" : "}\n");
  }
  w << "  ]\n}\n";
  w.Flush();
}

void WriteColumns(std::ostream& out, Format format, std::span<const Column> columns,
                  const std::vector<std::string>& cells) {
  const std::size_t rows = columns.empty() ? 0 : cells.size() / columns.size();
  if (format != Format::Json) {
    std::size_t shown = 0;
    for (const Column& column : columns) shown += column.json_only ? 0 : 1;
    Cells table(shown, rows + 1);
    for (const Column& column : columns) {
      if (!column.json_only) table.Add(column.header);
    }
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!columns[c].json_only) table.Add(cells[r * columns.size() + c]);
      }
    }
    WriteRows(out, format, table);
    return;
  }
  Writer w(out);
  w << "{\n  \"outcome\": \"found\",\n  \"count\": " << rows << ",\n  \"headers\": [";
  bool first = true;
  for (const Column& column : columns) {
    if (column.json_only) continue;
    if (!first) w << ", ";
    first = false;
    w.Json(column.header);
  }
  w << "],\n  \"rows\": [\n";
  for (std::size_t r = 0; r < rows; ++r) {
    w << "    {";
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) w << ", ";
      w.Json(columns[c].json);
      w << ": ";
      w.Json(cells[r * columns.size() + c]);
    }
    w << (r + 1 < rows ? "},\n" : "}\n");
  }
  w << "  ]\n}\n";
  w.Flush();
}

void WriteOutcomeJson(std::ostream& out, std::string_view outcome, std::string_view message) {
  Writer w(out);
  w << "{\n  \"outcome\": ";
  w.Json(outcome);
  w << ",\n  \"message\": ";
  w.Json(message);
  w << ",\n  \"count\": 0,\n  \"rows\": []\n}\n";
  w.Flush();
}

void WriteTextRows(std::ostream& out, Format format, const std::vector<std::string>& cells,
                   std::size_t columns) {
  Cells table(columns, cells.size() / columns);
  for (const std::string& cell : cells) table.Add(cell);
  WriteRows(out, format, table);
}

std::string JsonText(std::string_view text) {
  std::ostringstream out;
  Writer w(out);
  w.Json(text);
  w.Flush();
  return out.str();
}

}  // namespace brelune::cli
