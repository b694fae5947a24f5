#pragma once

// Rows for a spreadsheet, as RFC 4180 writes them: fields apart by commas, a field holding a
// comma, a quote or a line end between quotes with its quotes doubled, each row ended by
// CR LF (the standard's line end, which every spreadsheet reads, Excel included, and which
// Windows' own tools show as lines). The text opens with UTF-8's byte-order mark: without
// it Excel on Windows reads the file in the system's code page and shows "Écart" and "µ"
// garbled; LibreOffice, Google Sheets and Python's "utf-8-sig" take it as the encoding's
// mark. Each value stands twice: the engineer's text the other formats write ("4.7k") and,
// in the next column, the plain number a spreadsheet reads as a number ("4700").

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output.h"
#include "cli/writer.h"
#include "core/numbers/exact_decimal.h"
#include "core/requests/exact_match.h"
#include "core/scan/match.h"

namespace brelune::cli {

// What is added to a column's header for the column of its plain numbers.
inline constexpr std::string_view kCsvNumberHeader = " (nombre)";

// The field as written: as it is, or quoted when it holds a comma, a quote, CR or LF.
std::string CsvField(std::string_view text);

// The plain number of an exact value as WriteExactValue writes it ("4700", "0.001",
// "20000/3"): with a point, every digit of a decimal ("7.505"), a fraction rounded once to
// 15 significant digits, the most a spreadsheet keeps ("6666.66666666667"), and from 10^15
// on or below 0.0001 in scientific form ("1e-12", "4.7e-6"); empty for a text that is no
// such value.
std::string CsvNumber(std::string_view exact);

// The number of a deviation cell ("+0.83%", "-1,20%", "+1.00E4940%"): the percentage with a
// point, without its sign "+" or "%" ("0.83", "-1.20", "1.00e4940"); empty for "-".
std::string CsvDeviation(std::string_view cell);

// The rows as they come, a field at a time; the mark first, every row ended by CR LF.
class CsvRows {
 public:
  explicit CsvRows(std::ostream& out);
  void Field(std::string_view text);
  void EndRow();
  void Finish() { w_.Flush(); }

 private:
  Writer w_;
  bool row_started_ = false;
};

// ColumnRows' CSV: the header (each column with a number followed by its number's column),
// then a row of cells, one per column, the JSON-only ones giving the numbers.
void WriteCsvHeader(CsvRows& csv, std::span<const Column> columns);
void WriteCsvRow(CsvRows& csv, std::span<const Column> columns,
                 const std::vector<std::string>& cells);

// The CSV of the writers of output.h, under the captions given: the windows' matches (their
// numbers exact from their candidates); the other rows go through ColumnRows, with the
// texts the tsv writes.
void WriteMatchesCsv(std::ostream& out, std::span<const Match> matches, Operation operation,
                     std::span<const std::string> captions, char separator);

}  // namespace brelune::cli
