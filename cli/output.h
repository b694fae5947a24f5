#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/options.h"
#include "cli/writer.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"
#include "core/requests/exact_match.h"
#include "core/scan/match.h"
#include "core/scan/ordering.h"

namespace brelune::cli {

// The column the rows are ordered by: one of the result columns, or, when empty, the
// deviation column that follows them.
using OrderingColumn = std::optional<ResultColumn>;
inline constexpr OrderingColumn kByDeviation = std::nullopt;

// How many pairs a plain search met, when it may have met more than it shows.
struct Tally {
  std::int64_t met = 0;
  bool cut = false;  // only the first 1000 in loop order are shown
};

// The windows' matches in the order given, under the captions of `sort_column`, their
// texts as the results window shows them (the tsv equals its Ctrl+C). JSON adds each
// row's exact values ("value_exact", "a_exact", "b_exact": the candidates' decimals and
// their exact combination) and the 80-bit ones by name ("value_80bit" ...), and the tally.
void WriteMatches(std::ostream& out, Format format, std::span<const Match> matches,
                  Operation operation, OrderingColumn sort_column, char separator,
                  const Tally& tally);

// Exact matches in the order given, their texts from the exact values rounded once. With
// `wanted`, a fourth column "Écart" gives each combination's exact deviation ("+0.83%"),
// and each JSON row its "deviation"; JSON gives the exact values, and the tally if any.
void WriteExactMatches(std::ostream& out, Format format, std::span<const ExactMatch> matches,
                       OrderingColumn sort_column, char separator,
                       const std::optional<ExactDecimal>& wanted, const std::optional<Tally>& tally,
                       bool telling = false);
// The same, each match worked out by `match_at(k)`, k below `count`, as it is written: a
// million rows keep only their texts.
void WriteExactMatchesFrom(std::ostream& out, Format format, std::size_t count,
                           const std::function<ExactMatch(std::size_t)>& match_at,
                           OrderingColumn sort_column, char separator,
                           const std::optional<ExactDecimal>& wanted,
                           const std::optional<Tally>& tally, bool telling = false);
// With `telling` (the ranked answers), each combination is written with the digits that
// tell it apart (telling_digits.h) and its deviation as FormatTellingDeviation writes it.

// The values of `nearest` under "Valeur" and "Écart", one row each, in the order given.
void WriteNearest(std::ostream& out, Format format, const std::vector<ExactDecimal>& values,
                  const ExactDecimal& wanted, char separator);

// A column of rows given as texts: its header, its JSON name, and whether only JSON shows
// it (the exact values).
struct Column {
  std::string_view header;
  std::string_view json;
  bool json_only = false;
  // For CSV, where its plain number comes from: the JSON name of the column holding its exact
  // value, or kFromDeviation for a deviation's own text; empty for a text.
  std::string_view number = {};
};
inline constexpr std::string_view kFromDeviation = "%";

class CsvRows;

// Rows of texts, `cells` row after row, one per column.
void WriteColumns(std::ostream& out, Format format, std::span<const Column> columns,
                  const std::vector<std::string>& cells);

class JsonRows;

// WriteColumns' rows given a cell at a time: JSON is written as they come, a table or tsv
// keeps only the texts of the columns it shows until Finish.
class ColumnRows {
 public:
  ColumnRows(std::ostream& out, Format format, std::span<const Column> columns, std::size_t rows);
  ~ColumnRows();
  ColumnRows(const ColumnRows&) = delete;
  ColumnRows& operator=(const ColumnRows&) = delete;
  // The next cell, row after row, one per column.
  void Add(std::string_view cell);
  // Whether the columns only JSON shows are written (else their cells may be left empty):
  // JSON shows them, CSV takes its numbers from them.
  bool Json() const { return json_ != nullptr || csv_ != nullptr; }
  void Finish();

 private:
  struct Texts;
  std::ostream& out_;
  Format format_;
  std::span<const Column> columns_;
  std::size_t column_ = 0;
  std::unique_ptr<Texts> texts_;
  std::unique_ptr<JsonRows> json_;
  std::unique_ptr<CsvRows> csv_;
  std::vector<std::string> row_;  // CSV: the cells of the row under way
};

// A deviation cell: the percentage with its sign, "-" against a wanted value of 0.
std::string DeviationCell(const ExactRational& value, const ExactDecimal& wanted, char separator);
// The same for the ranked answers: a deviation below 0.01 % keeps two significant digits.
std::string TellingDeviationCell(const ExactRational& value, const ExactDecimal& wanted,
                                 char separator);
// The value written with `digits` (its own telling digits when 0) and its TellingDeviationCell,
// the estimates worked once for both.
std::pair<std::string, std::string> TellingCells(const ExactRational& value,
                                                 const ExactDecimal& wanted, char separator,
                                                 int digits = 0);
// The same from an estimate of the value within 2^-59 relatively; `value` gives the exact
// value, asked only where the estimate cannot tell.
std::pair<std::string, std::string> TellingCells(const std::function<const ExactRational&()>& value,
                                                 long double estimate, const ExactDecimal& wanted,
                                                 char separator, int digits);

// Text cells as a table or tsv, `columns` a row, the header row first.
void WriteTextRows(std::ostream& out, Format format, const std::vector<std::string>& cells,
                   std::size_t columns);

// A found outcome's JSON object, written as it goes: the count, the tally if any and the
// headers first, then each row's fields in turn, `count` rows in all.
class JsonRows {
 public:
  JsonRows(std::ostream& out, std::size_t count, std::span<const std::string_view> headers,
           const std::optional<Tally>& tally = std::nullopt);
  // A field of the row under way: a text, or a list of texts.
  JsonRows& Field(std::string_view name, std::string_view text);
  JsonRows& Field(std::string_view name, std::span<const std::string> texts);
  void EndRow();
  // Closes the object; everything reaches the stream.
  void Finish();

 private:
  JsonRows& Name(std::string_view name);

  Writer w_;
  std::size_t left_;
  bool row_started_ = false;
};

// The JSON object of a search or nearest that ended without rows: its outcome ("no_match",
// "rejected" or "error") and the message written to standard error.
void WriteOutcomeJson(std::ostream& out, std::string_view outcome, std::string_view message);

}  // namespace brelune::cli
