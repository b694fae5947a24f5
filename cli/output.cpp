#include "cli/output.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/number_text.h"
#include "core/ordering.h"

namespace brelune::cli {
namespace {

using Row = std::array<std::string, 3>;

// Terminal columns taken by UTF-8 text: "µ" is two bytes but one column.
std::size_t Columns(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::vector<Row> Rows(const ResultStore& store, char separator) {
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(store.ResultCount));
  for (int n = 0; n < store.ResultCount; ++n) rows.push_back(ResultRow(store, n, separator));
  return rows;
}

// Left-aligned like the results window's cells, two spaces apart, nothing trailing.
void WriteTable(std::ostream& out, const Row& header, const std::vector<Row>& rows) {
  std::array<std::size_t, 2> width{Columns(header[0]), Columns(header[1])};
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < 2; ++c) width[c] = std::max(width[c], Columns(row[c]));
  }
  auto line = [&](const Row& row) {
    for (std::size_t c = 0; c < 2; ++c) {
      out << row[c] << std::string(width[c] - Columns(row[c]) + 2, ' ');
    }
    out << row[2] << '\n';
  };
  line(header);
  for (const auto& row : rows) line(row);
}

void WriteTsv(std::ostream& out, const Row& header, const std::vector<Row>& rows) {
  auto line = [&](const Row& row) { out << row[0] << '\t' << row[1] << '\t' << row[2] << '\n'; };
  line(header);
  for (const auto& row : rows) line(row);
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void WriteJson(std::ostream& out, const Row& header, const ResultStore& store,
               const std::vector<Row>& rows) {
  out << "{\n  \"outcome\": \"found\",\n  \"count\": " << store.ResultCount << ",\n"
      << "  \"headers\": [" << JsonString(header[0]) << ", " << JsonString(header[1]) << ", "
      << JsonString(header[2]) << "],\n  \"rows\": [\n";
  for (std::size_t n = 0; n < rows.size(); ++n) {
    // Exact values as strings: a JSON number would be read back as a mere double.
    out << "    {\"value\": " << JsonString(rows[n][0]) << ", \"a\": " << JsonString(rows[n][1])
        << ", \"b\": " << JsonString(rows[n][2])
        << ", \"value_exact\": " << JsonString(WriteExact(store.ResultValue[n]))
        << ", \"a_exact\": " << JsonString(WriteExact(store.ResultValA[n]))
        << ", \"b_exact\": " << JsonString(WriteExact(store.ResultValB[n])) << "}"
        << (n + 1 < rows.size() ? ",\n" : "\n");
  }
  out << "  ]\n}\n";
}

}  // namespace

void WriteResults(std::ostream& out, Format format, const ResultStore& store, int sort_column,
                  char separator) {
  const Row header = HeaderCaptions(sort_column);
  const auto rows = Rows(store, separator);
  switch (format) {
    case Format::Table:
      WriteTable(out, header, rows);
      break;
    case Format::Tsv:
      WriteTsv(out, header, rows);
      break;
    case Format::Json:
      WriteJson(out, header, store, rows);
      break;
  }
}

void WriteEmptyJson(std::ostream& out, const std::string& outcome) {
  out << "{\n  \"outcome\": " << JsonString(outcome) << ",\n  \"count\": 0,\n  \"rows\": []\n}\n";
}

}  // namespace brelune::cli
