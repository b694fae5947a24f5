/*
 * Turns matches and rows of text cells into a table, TSV, CSV or JSON on a stream. For a table or
 * TSV the texts gather in a Cells store, header row first, and are written once all are there,
 * since a table's column widths depend on the longest cell of each column. JSON goes through
 * JsonRows field by field and CSV through CsvRows, while ColumnRows hides that choice behind one
 * call per cell. JsonRows and ColumnRows count on the number of rows announced at construction, on
 * cells coming in column order, and on a last call to Finish, which writes the closing text or the
 * whole table.
 */
#include "cli/output.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "cli/csv_output.h"
#include "cli/text.h"
#include "cli/writer.h"
#include "core/scan/ordering.h"
#include "core/text/exact_text.h"
#include "core/text/number_text.h"
#include "core/text/prefix.h"
#include "core/text/telling_digits.h"

namespace brelune::cli {
namespace {

// A table's texts, header row first, kept in one string rather than a string per cell: a
// full search writes thousands of cells.
class Cells {
 public:
  // `columns` must not be 0, as rows() divides by it. The 8 bytes a cell are only a first guess at
  // the room needed; longer texts make the string grow.
  Cells(std::size_t columns, std::size_t rows) : columns_(columns) {
    ends_.reserve(columns * rows);
    text_.reserve(columns * rows * 8);
  }
  void Add(std::string_view cell) {
    text_ += cell;
    // Only the end is kept, because a cell begins where the one before it ends. Offsets have 32
    // bits, so the texts together must stay below 4 GiB.
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
  }
  // Empty again, its room kept.
  void Clear() {
    text_.clear();
    ends_.clear();
  }
  std::size_t columns() const { return columns_; }
  // The division rounds down, so a row still being filled is not counted.
  std::size_t rows() const { return ends_.size() / columns_; }
  std::string_view operator()(std::size_t row, std::size_t column) const {
    // Cells are numbered row after row: with 3 columns, row 1 column 0 is cell 3 and begins at
    // ends_[2]. The view returned points into text_, so a later Add or Clear can leave it
    // dangling.
    const std::size_t n = row * columns_ + column;
    const std::size_t begin = n == 0 ? 0 : ends_[n - 1];
    return std::string_view(text_).substr(begin, ends_[n] - begin);
  }

 private:
  std::size_t columns_;
  std::string text_;
  std::vector<std::uint32_t> ends_;  // where each cell ends in text_
};

// Left-aligned like the results window's cells, two spaces apart, nothing trailing.
void WriteTable(std::ostream& out, const Cells& cells) {
  // The last column is left out of the widths and never padded, which is what keeps spaces off the
  // line ends. There must be at least one column, or this would wrap around.
  const std::size_t last = cells.columns() - 1;
  std::vector<std::size_t> width(last);
  for (std::size_t r = 0; r < cells.rows(); ++r) {
    for (std::size_t c = 0; c < last; ++c) width[c] = std::max(width[c], Columns(cells(r, c)));
  }
  Writer w(out);
  for (std::size_t r = 0; r < cells.rows(); ++r) {
    for (std::size_t c = 0; c < last; ++c) {
      w << cells(r, c);
      // The width is the largest Columns() of the column, so measuring the cell in the same way
      // keeps the subtraction at 0 or more. A cell of 3 in a column of 8 gets 5 + 2 = 7 spaces.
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

// CSV's rows of texts alone; the writers with values give their numbers through ColumnRows.
void WriteCsvTexts(std::ostream& out, const Cells& cells) {
  CsvRows csv(out);
  for (std::size_t r = 0; r < cells.rows(); ++r) {
    for (std::size_t c = 0; c < cells.columns(); ++c) csv.Field(cells(r, c));
    csv.EndRow();
  }
  csv.Finish();
}

// Format::Json matches none of the tests and writes nothing, so callers that can be asked for JSON
// have to handle it before they come here.
void WriteRows(std::ostream& out, Format format, const Cells& cells) {
  if (format == Format::Table) WriteTable(out, cells);
  if (format == Format::Tsv) WriteTsv(out, cells);
  if (format == Format::Csv) WriteCsvTexts(out, cells);
}

// The captions of the header row.
std::vector<std::string_view> Headers(const Cells& cells) {
  // The views point into `cells`, which must stay alive and unchanged while the captions are in
  // use.
  std::vector<std::string_view> headers;
  for (std::size_t c = 0; c < cells.columns(); ++c) headers.push_back(cells(0, c));
  return headers;
}

// JSON's name for each part of a match, in the order of Match::parts.
constexpr std::array<std::string_view, 2> kPartNames = {"a", "b"};

// The display texts of a row, its deviation when shown, then its exact values as strings
// (a JSON number would be read back as a mere double), then the 80-bit ones when given.
void WriteJsonRow(JsonRows& json, const Cells& cells, std::size_t n, const ExactMatch& exact,
                  const Match* binary) {
  // Row 0 of `cells` holds the captions, so match n has its texts in row n + 1.
  json.Field("value", cells(n + 1, 0));
  for (std::size_t i = 0; i < kPartNames.size(); ++i)
    json.Field(kPartNames[i], cells(n + 1, 1 + i));
  // A column beyond the result columns can only be the deviation, and its index equals
  // kResultColumnCount.
  if (cells.columns() > kResultColumnCount)
    json.Field("deviation", cells(n + 1, kResultColumnCount));
  json.Field("value_exact", WriteExactValue(exact.value));
  for (std::size_t i = 0; i < kPartNames.size(); ++i) {
    json.Field(std::string(kPartNames[i]) + "_exact", WriteExactValue(exact.parts[i]));
  }
  if (binary != nullptr) {
    json.Field("value_80bit", WriteExact(binary->value));
    for (std::size_t i = 0; i < kPartNames.size(); ++i) {
      json.Field(std::string(kPartNames[i]) + "_80bit", WriteExact(binary->parts[i]));
    }
  }
  json.EndRow();
}

std::array<std::string, kResultColumnCount> Header(OrderingColumn sort_column) {
  // With no result column to order by, the captions stay plain and the mark goes to the
  // deviation's caption instead.
  if (sort_column) return HeaderCaptions(*sort_column);
  return {"Resultat", "Val A", "Val B"};
}

}  // namespace

// Every cell is written before any output.
void WriteMatches(std::ostream& out, Format format, std::span<const Match> matches,
                  Operation operation, OrderingColumn sort_column, char separator,
                  const Tally& tally) {
  // CSV takes the matches themselves rather than their texts, so it leaves before any cell is
  // built. The tally reaches only the JSON output.
  if (format == Format::Csv) {
    WriteMatchesCsv(out, matches, operation, Header(sort_column), separator);
    return;
  }
  Cells cells(kResultColumnCount, matches.size() + 1);
  for (const auto& caption : Header(sort_column)) cells.Add(caption);
  ResultRowTexts texts(separator);
  for (const Match& match : matches) {
    for (const std::string& text : texts.Row(match)) cells.Add(text);
  }
  if (format != Format::Json) {
    WriteRows(out, format, cells);
    return;
  }
  JsonRows json(out, matches.size(), Headers(cells), tally);
  for (std::size_t n = 0; n < matches.size(); ++n) {
    // The exact combination is worked out again from the match here, for JSON alone; table and TSV
    // have already returned with the display texts.
    WriteJsonRow(json, cells, n, ExactOf(matches[n], operation), &matches[n]);
  }
  json.Finish();
}

namespace {

// The rows of WriteExactMatches, each match given by `match_at(k)` (a value or a reference)
// as it is written.
template <class MatchAt>
void WriteExactRows(std::ostream& out, Format format, std::size_t count, MatchAt match_at,
                    OrderingColumn sort_column, char separator,
                    const std::optional<ExactDecimal>& wanted, const std::optional<Tally>& tally,
                    bool telling) {
  // Telling digits are measured against the wanted value, so without one the request is dropped;
  // the code below relies on this when it dereferences `wanted`.
  telling = telling && wanted.has_value();
  // The digits depend on the whole list, so they are found before the first row is written.
  // `match_at` is therefore asked for matches here and again in the row loops, and must give the
  // same match for the same k. The lambda returns the value as a copy, which outlives a match that
  // was only a temporary.
  const std::vector<std::uint8_t> digits =
      telling ? TellingDigitsOfList(
                    count, [&](std::size_t k) { return match_at(k).value; }, *wanted)
              : std::vector<std::uint8_t>();
  // Adds exactly as many cells as the header has columns: the result texts, then the deviation if
  // there is a wanted value. Telling digits replace only the combination's text; the two parts
  // keep theirs.
  const auto add_row = [&](Cells& row, std::size_t k, const ExactMatch& match) {
    auto texts = ExactResultRow(match, separator);
    if (telling) texts[0] = FormatWithDigits(match.value, digits[k], separator);
    for (const std::string& text : texts) row.Add(text);
    if (wanted) {
      row.Add(telling ? TellingDeviationCell(match.value, *wanted, separator)
                      : DeviationCell(match.value, *wanted, separator));
    }
  };
  const std::size_t columns = kResultColumnCount + (wanted ? 1 : 0);
  Cells head(columns, 1);
  for (const auto& caption : Header(sort_column)) head.Add(caption);
  // The dashes mark the column the rows are ordered by, which is the deviation when `sort_column`
  // is empty.
  if (wanted) head.Add(sort_column ? "Écart" : "-Écart-");
  if (format == Format::Csv) {
    // The tsv's texts, each value's plain number from its exact value beside.
    std::vector<Column> csv_columns = {{head(0, 0), "value", false, "value_exact"},
                                       {head(0, 1), "a", false, "a_exact"},
                                       {head(0, 2), "b", false, "b_exact"}};
    if (wanted) csv_columns.push_back({head(0, 3), "deviation", false, kFromDeviation});
    // These columns carry the exact values that the shown columns name as the source of their
    // numbers. They come after the shown ones, so each row's cells must be added in that order:
    // texts first, then the exact value, a and b.
    for (const std::string_view name : {"value_exact", "a_exact", "b_exact"})
      csv_columns.push_back({"", name, true});
    // `csv` keeps a span over csv_columns, whose headers are views into `head`; neither may change
    // until Finish.
    ColumnRows csv(out, Format::Csv, csv_columns, count);
    for (std::size_t k = 0; k < count; ++k) {
      const ExactMatch match = match_at(k);
      Cells row(columns, 1);
      add_row(row, k, match);
      for (std::size_t c = 0; c < columns; ++c) csv.Add(row(0, c));
      csv.Add(WriteExactValue(match.value));
      for (const ExactDecimal& part : match.parts) csv.Add(WriteExactValue(part));
    }
    csv.Finish();
    return;
  }
  if (format != Format::Json) {
    Cells cells(columns, count + 1);
    for (std::size_t c = 0; c < columns; ++c) cells.Add(head(0, c));
    for (std::size_t k = 0; k < count; ++k) add_row(cells, k, match_at(k));
    WriteRows(out, format, cells);
    return;
  }
  // Each row written as it is worked out, its texts in one reused row.
  JsonRows json(out, count, Headers(head), tally);
  // Room for two rows, captions and one match, because WriteJsonRow looks for match 0 in row 1.
  // That is why the captions are added again after each Clear.
  Cells row(columns, 2);
  for (std::size_t k = 0; k < count; ++k) {
    // The const reference serves both kinds of `match_at`: it binds to a stored match without
    // copying, and keeps a returned temporary alive to the end of the loop body.
    const auto& match = match_at(k);
    row.Clear();
    for (std::size_t c = 0; c < columns; ++c) row.Add(head(0, c));
    add_row(row, k, match);
    WriteJsonRow(json, row, 0, match, nullptr);
  }
  json.Finish();
}

}  // namespace

void WriteExactMatches(std::ostream& out, Format format, std::span<const ExactMatch> matches,
                       OrderingColumn sort_column, char separator,
                       const std::optional<ExactDecimal>& wanted, const std::optional<Tally>& tally,
                       bool telling) {
  // The return type is spelled out because a lambda would otherwise return each match by value and
  // copy it.
  WriteExactRows(
      out, format, matches.size(), [&](std::size_t k) -> const ExactMatch& { return matches[k]; },
      sort_column, separator, wanted, tally, telling);
}

void WriteExactMatchesFrom(std::ostream& out, Format format, std::size_t count,
                           const std::function<ExactMatch(std::size_t)>& match_at,
                           OrderingColumn sort_column, char separator,
                           const std::optional<ExactDecimal>& wanted,
                           const std::optional<Tally>& tally, bool telling) {
  WriteExactRows(out, format, count, match_at, sort_column, separator, wanted, tally, telling);
}

void WriteNearest(std::ostream& out, Format format, const std::vector<ExactDecimal>& values,
                  const ExactDecimal& wanted, char separator) {
  const Column columns[] = {{"Valeur", "value", false, "value_exact"},
                            {"Écart", "deviation", false, kFromDeviation},
                            {"", "value_exact", true}};
  ColumnRows rows(out, format, columns, values.size());
  for (const ExactDecimal& value : values) {
    rows.Add(FormatWithPrefixExact(value, separator));
    rows.Add(DeviationCell(value, wanted, separator));
    // The cell is added even when it will not be shown, since ColumnRows finds the column by
    // counting calls; the empty text just spares the work of writing the exact value.
    rows.Add(rows.Json() ? WriteExactValue(value) : std::string());
  }
  rows.Finish();
}

// Defined here because Cells is local to this file; the header only declares the name.
struct ColumnRows::Texts {
  Cells cells;
};

// Exactly one of csv_, texts_ and json_ is set, and Add and Finish choose their path by which one
// it is. `columns` is kept as a span, so the caller's array must outlive this object. For JSON,
// `rows` must be the exact number of rows to come; for a table or TSV it only sizes the store.
ColumnRows::ColumnRows(std::ostream& out, Format format, std::span<const Column> columns,
                       std::size_t rows)
    : out_(out), format_(format), columns_(columns) {
  std::vector<std::string_view> headers;
  for (const Column& column : columns) {
    if (!column.json_only) headers.push_back(column.header);
  }
  if (format == Format::Csv) {
    csv_ = std::make_unique<CsvRows>(out);
    WriteCsvHeader(*csv_, columns);
    return;
  }
  if (format != Format::Json) {
    texts_ = std::make_unique<Texts>(Texts{Cells(headers.size(), rows + 1)});
    for (const std::string_view header : headers) texts_->cells.Add(header);
    return;
  }
  json_ = std::make_unique<JsonRows>(out, rows, headers);
}

// The destructor has to stand where Texts, JsonRows and CsvRows are complete types, as the
// unique_ptr members delete them.
ColumnRows::~ColumnRows() = default;

// column_ runs over all the columns, including those only JSON shows, so a caller gives a cell for
// each of them whatever the format. A CSV row is held back until its last cell, because a shown
// column's number may come from an exact value further along the row.
void ColumnRows::Add(std::string_view cell) {
  if (csv_) {
    row_.emplace_back(cell);
    if (++column_ == columns_.size()) {
      column_ = 0;
      WriteCsvRow(*csv_, columns_, row_);
      row_.clear();
    }
    return;
  }
  const Column& column = columns_[column_];
  if (json_) {
    json_->Field(column.json, cell);
  } else if (!column.json_only) {
    texts_->cells.Add(cell);
  }
  if (++column_ == columns_.size()) {
    column_ = 0;
    if (json_) json_->EndRow();
  }
}

// For a table or TSV this is where the output is written; until now the cells were only stored.
void ColumnRows::Finish() {
  if (csv_) {
    csv_->Finish();
    return;
  }
  if (json_) {
    json_->Finish();
  } else {
    WriteRows(out_, format_, texts_->cells);
  }
}

void WriteColumns(std::ostream& out, Format format, std::span<const Column> columns,
                  const std::vector<std::string>& cells) {
  // The test avoids a division by zero. 12 cells over 3 columns make 4 rows, the count JSON will
  // announce.
  const std::size_t rows = columns.empty() ? 0 : cells.size() / columns.size();
  ColumnRows writer(out, format, columns, rows);
  for (const std::string& cell : cells) writer.Add(cell);
  writer.Finish();
}

std::string DeviationCell(const ExactRational& value, const ExactDecimal& wanted, char separator) {
  std::string text = FormatDeviationExact(value, wanted, separator);
  // A "-" stands for no percentage, so it gets no sign.
  if (text != "-") text += '%';
  return text;
}

std::string TellingDeviationCell(const ExactRational& value, const ExactDecimal& wanted,
                                 char separator) {
  std::string text = FormatTellingDeviation(value, wanted, separator);
  if (text != "-") text += '%';
  return text;
}

std::pair<std::string, std::string> TellingCells(const ExactRational& value,
                                                 const ExactDecimal& wanted, char separator,
                                                 int digits) {
  TellingTexts texts = WriteTelling(value, wanted, separator, digits);
  if (texts.deviation != "-") texts.deviation += '%';
  return {std::move(texts.value), std::move(texts.deviation)};
}

std::pair<std::string, std::string> TellingCells(const std::function<const ExactRational&()>& value,
                                                 long double estimate, const ExactDecimal& wanted,
                                                 char separator, int digits) {
  TellingTexts texts = WriteTelling(value, estimate, wanted, separator, digits);
  if (texts.deviation != "-") texts.deviation += '%';
  return {std::move(texts.value), std::move(texts.deviation)};
}

// Keeps the "outcome", "count" and "rows" keys of a found result, so a reader can go through the
// rows without first checking the outcome.
void WriteOutcomeJson(std::ostream& out, std::string_view outcome, std::string_view message) {
  Writer w(out);
  w << "{\n  \"outcome\": ";
  w.Json(outcome);
  w << ",\n  \"message\": ";
  w.Json(message);
  w << ",\n  \"count\": 0,\n  \"rows\": []\n}\n";
  w.Flush();
}

// `cells` includes the header row and should fill whole rows; `columns` must not be 0. JSON is not
// served here: WriteRows would write nothing.
void WriteTextRows(std::ostream& out, Format format, const std::vector<std::string>& cells,
                   std::size_t columns) {
  Cells table(columns, cells.size() / columns);
  for (const std::string& cell : cells) table.Add(cell);
  WriteRows(out, format, table);
}

// The count is written ahead of the rows and also kept in left_, which later decides where commas
// go. "met" can be larger than "count" when the search found more pairs than are given.
JsonRows::JsonRows(std::ostream& out, std::size_t count, std::span<const std::string_view> headers,
                   const std::optional<Tally>& tally)
    : w_(out), left_(count) {
  w_ << "{\n  \"outcome\": \"found\",\n  \"count\": " << count;
  if (tally) {
    w_ << ",\n  \"met\": " << static_cast<std::size_t>(tally->met)
       << ",\n  \"cut\": " << std::string_view(tally->cut ? "true" : "false");
  }
  w_ << ",\n  \"headers\": [";
  for (std::size_t c = 0; c < headers.size(); ++c) {
    if (c > 0) w_ << ", ";
    w_.Json(headers[c]);
  }
  w_ << "],\n  \"rows\": [\n";
}

// The first field of a row opens its brace and later ones put a comma before themselves, so
// callers need no call to begin a row.
JsonRows& JsonRows::Name(std::string_view name) {
  w_ << std::string_view(row_started_ ? ", " : "    {");
  row_started_ = true;
  w_.Json(name);
  w_ << ": ";
  return *this;
}

JsonRows& JsonRows::Field(std::string_view name, std::string_view text) {
  Name(name);
  w_.Json(text);
  return *this;
}

JsonRows& JsonRows::Field(std::string_view name, std::span<const std::string> texts) {
  Name(name);
  w_ << '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) w_ << ", ";
    w_.Json(texts[i]);
  }
  w_ << ']';
  return *this;
}

// A row without fields still gets its opening brace, which keeps the object balanced.
void JsonRows::EndRow() {
  if (!row_started_) w_ << "    {";
  row_started_ = false;
  // With a count of 2, left_ drops to 1 and the first row ends with a comma, then to 0 and the
  // second ends without. Fewer rows than announced would leave a trailing comma, and one more
  // would wrap the unsigned counter, so EndRow must be called exactly `count` times.
  w_ << std::string_view(--left_ > 0 ? "},\n" : "}\n");
}

void JsonRows::Finish() {
  w_ << "  ]\n}\n";
  w_.Flush();
}

}  // namespace brelune::cli
