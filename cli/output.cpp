#include "cli/output.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/deviation.h"
#include "core/number_text.h"
#include "core/ordering.h"
#include "core/prefix.h"

namespace brelune::cli {
namespace {

using Row = std::vector<std::string>;

// Terminal columns taken by UTF-8 text: "µ" is two bytes but one column.
std::size_t Columns(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Left-aligned like the results window's cells, two spaces apart, nothing trailing.
void WriteTable(std::ostream& out, const Row& header, const std::vector<Row>& rows) {
  const std::size_t last = header.size() - 1;
  std::vector<std::size_t> width(last);
  for (std::size_t c = 0; c < last; ++c) width[c] = Columns(header[c]);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < last; ++c) width[c] = std::max(width[c], Columns(row[c]));
  }
  auto line = [&](const Row& row) {
    for (std::size_t c = 0; c < last; ++c) {
      out << row[c] << std::string(width[c] - Columns(row[c]) + 2, ' ');
    }
    out << row[last] << '\n';
  };
  line(header);
  for (const auto& row : rows) line(row);
}

void WriteTsv(std::ostream& out, const Row& header, const std::vector<Row>& rows) {
  auto line = [&](const Row& row) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      out << row[c] << (c + 1 < row.size() ? '\t' : '\n');
    }
  };
  line(header);
  for (const auto& row : rows) line(row);
}

// The deviation cell: the percentage with its sign, "-" against a wanted value of 0.
std::string DeviationCell(long double value, long double wanted, char separator) {
  std::string text = FormatDeviation(value, wanted, separator);
  if (text != "-") text += '%';
  return text;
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

void WriteJsonStart(std::ostream& out, std::size_t count, const Row& header) {
  out << "{\n  \"outcome\": \"found\",\n  \"count\": " << count << ",\n  \"headers\": [";
  for (std::size_t c = 0; c < header.size(); ++c) {
    out << (c > 0 ? ", " : "") << JsonString(header[c]);
  }
  out << "],\n  \"rows\": [\n";
}

// Exact values as strings: a JSON number would be read back as a mere double.
void WriteJson(std::ostream& out, const Row& header, const std::vector<RankedPair>& pairs,
               const std::vector<Row>& rows) {
  WriteJsonStart(out, rows.size(), header);
  for (std::size_t n = 0; n < rows.size(); ++n) {
    out << "    {\"value\": " << JsonString(rows[n][0]) << ", \"a\": " << JsonString(rows[n][1])
        << ", \"b\": " << JsonString(rows[n][2]);
    if (rows[n].size() > 3) out << ", \"deviation\": " << JsonString(rows[n][3]);
    out << ", \"value_exact\": " << JsonString(WriteExact(pairs[n].value))
        << ", \"a_exact\": " << JsonString(WriteExact(pairs[n].a))
        << ", \"b_exact\": " << JsonString(WriteExact(pairs[n].b)) << "}"
        << (n + 1 < rows.size() ? ",\n" : "\n");
  }
  out << "  ]\n}\n";
}

void WriteRows(std::ostream& out, Format format, const Row& header, const std::vector<Row>& rows) {
  if (format == Format::Table) WriteTable(out, header, rows);
  if (format == Format::Tsv) WriteTsv(out, header, rows);
}

}  // namespace

void WriteResults(std::ostream& out, Format format, const ResultStore& store, ResultColumn sort_column,
                  char separator) {
  std::vector<RankedPair> pairs;
  pairs.reserve(static_cast<std::size_t>(store.ResultCount));
  for (std::size_t n = 0; n < static_cast<std::size_t>(store.ResultCount); ++n) {
    pairs.push_back({store.ResultValA[n], store.ResultValB[n], store.ResultValue[n]});
  }
  WritePairs(out, format, pairs, sort_column, separator, std::nullopt);
}

void WritePairs(std::ostream& out, Format format, const std::vector<RankedPair>& pairs,
                OrderingColumn sort_column, char separator, std::optional<long double> wanted) {
  Row header = {"Resultat", "Val A", "Val B"};
  if (sort_column) {
    const auto captions = HeaderCaptions(*sort_column);
    header.assign(captions.begin(), captions.end());
  }
  if (wanted) header.push_back(sort_column ? "Écart" : "-Écart-");
  std::vector<Row> rows;
  rows.reserve(pairs.size());
  for (const auto& pair : pairs) {
    rows.push_back({FormatWithPrefix(pair.value, separator), FormatWithPrefix(pair.a, separator),
                    FormatWithPrefix(pair.b, separator)});
    if (wanted) rows.back().push_back(DeviationCell(pair.value, *wanted, separator));
  }
  if (format == Format::Json) {
    WriteJson(out, header, pairs, rows);
  } else {
    WriteRows(out, format, header, rows);
  }
}

void WriteNearest(std::ostream& out, Format format, const std::vector<long double>& values,
                  long double wanted, char separator) {
  const Row header = {"Valeur", "Écart"};
  std::vector<Row> rows;
  for (const long double value : values) {
    rows.push_back({FormatWithPrefix(value, separator), DeviationCell(value, wanted, separator)});
  }
  if (format != Format::Json) {
    WriteRows(out, format, header, rows);
    return;
  }
  WriteJsonStart(out, rows.size(), header);
  for (std::size_t n = 0; n < rows.size(); ++n) {
    out << "    {\"value\": " << JsonString(rows[n][0]) << ", \"deviation\": "
        << JsonString(rows[n][1]) << ", \"value_exact\": " << JsonString(WriteExact(values[n]))
        << "}" << (n + 1 < rows.size() ? ",\n" : "\n");
  }
  out << "  ]\n}\n";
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
