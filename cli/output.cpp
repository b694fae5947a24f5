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

void WriteResults(std::ostream& out, Format format, const ResultStore& store, ResultColumn sort_column,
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

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  auto continuation = [&](std::size_t i, unsigned char low, unsigned char high) {
    return i < text.size() && byte(i) >= low && byte(i) <= high;
  };
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = byte(i);
    // The length of a well-formed sequence starting here, 0 when there is none.
    std::size_t length = 0;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = continuation(i + 1, 0x80, 0xBF) ? 2 : 0;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
      const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
      length = continuation(i + 1, low, high) && continuation(i + 2, 0x80, 0xBF) ? 3 : 0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
      const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
      length = continuation(i + 1, low, high) && continuation(i + 2, 0x80, 0xBF) &&
                       continuation(i + 3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    const bool c0 = length == 1 && (lead < 0x20 || lead == 0x7F);
    const bool c1 = length == 2 && lead == 0xC2 && byte(i + 1) < 0xA0;
    if (length == 0 || c0) {
      out += "\\x";
      out += kHex[lead >> 4];
      out += kHex[lead & 0xF];
      ++i;
    } else if (c1) {
      out += "\\x";
      out += kHex[byte(i + 1) >> 4];
      out += kHex[byte(i + 1) & 0xF];
      i += 2;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

void WriteEmptyJson(std::ostream& out, const std::string& outcome) {
  out << "{\n  \"outcome\": " << JsonString(outcome) << ",\n  \"count\": 0,\n  \"rows\": []\n}\n";
}

}  // namespace brelune::cli
