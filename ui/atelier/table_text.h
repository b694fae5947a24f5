#pragma once

// Rows written for a spreadsheet: every value and deviation cell as two columns, the text
// the table shows ("4.7k", "+0.83%") and the plain number ("4700", "0.83").

#include <cstddef>
#include <string>
#include <vector>

#include "ui/atelier/result_table.h"

namespace brelune::ui::atelier {

enum class TextFormat {
  Tsv,  // tab-separated, for the clipboard
  Csv,  // comma-separated (semicolons where the decimal separator is a comma), quoted
};

// The plain number of a cell, at most 15 significant digits, with `separator`; empty for
// none ("4700", "1e-12", "-0.83").
std::string PlainNumber(double number, char separator);

// The header line, then the rows given (indices into table.rows, in that order), each line
// ended by "\n".
std::string TableText(const ResultTable& table, const std::vector<std::size_t>& rows,
                      char separator, TextFormat format);

}  // namespace brelune::ui::atelier
