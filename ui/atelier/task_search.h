#pragma once

// The one place where a page's fields become a search of the core and its answers become
// rows: the atelier builds no search of its own, so the same fields give the same rows as
// the equivalent brelune-cli command line.

#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "core/catalog/series.h"
#include "core/requests/requests.h"
#include "ui/atelier/result_table.h"
#include "ui/atelier/task_fields.h"

namespace brelune::ui::atelier {

// Where a search finds its parts: the series folder and the stock, and how numbers are
// written. The stock is the text of the stock file (the file `--stock` would read).
struct SearchSetting {
  const SeriesFolder* folder = nullptr;
  char separator = '.';
  std::string stock_text;
  std::string stock_name;  // the stock file's name, as messages quote it
};

// How far a running search has come, 0 to 1: the core's value, written by the search and
// read by the window.
using brelune::SearchProgress;

// Raised when the stop token asked a search to stop before its end.
class SearchStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "recherche arrêtée"; }
};

// The series the folder lists, in the order a person expects them: E3, E6 ... E192 by their
// number, then the others by name. File names, with ".lst".
std::vector<std::string> SeriesInOrder(const SeriesFolder& folder);

// The operation a pair circuit computes with these parts: two resistors in parallel are the
// product over the sum, two capacitors in parallel the sum.
Operation PairOperation(PairCircuit circuit, bool capacitors);
// The network shapes' families the fields allow, as bits of ShapeFamily (every one when none).
unsigned NetworkFamilies(const TaskFields& fields);

// Runs the search the fields ask for. Fields that cannot be read give an empty table with
// the reason; a fault (an unreadable series, a stock file's bad line) raises Error with its
// French message; a stop asked through `stop` raises SearchStopped. `memo`, when given, keeps
// the parts (and a network's tables) for the next search over the same ones: one search at a
// time for each memo.
ResultTable RunTask(const TaskFields& fields, const SearchSetting& setting, std::stop_token stop,
                    SearchProgress& progress, RequestMemo* memo = nullptr);

}  // namespace brelune::ui::atelier
