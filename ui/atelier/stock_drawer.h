#pragma once

// The drawer the atelier keeps: the user's parts as rows of a value and a count, saved in the
// very format `brelune-cli --stock` reads, so that the same file serves both.

#include <optional>
#include <string>
#include <vector>

namespace brelune::ui::atelier {

struct DrawerRow {
  std::string value;  // as typed: "4k7", "100n"
  std::string count;  // as typed; empty: as many as needed
  bool operator==(const DrawerRow&) const = default;
};

// What is wrong with a row, in French with an example; nothing for a good row or a row
// left wholly empty (which the file leaves out).
std::optional<std::string> DrawerRowProblem(const DrawerRow& row, char separator);

// The file's text: a comment line saying what the file is, then one line per good row
// ("4k7 3", "10k"), values written with a point whatever `separator`. A row that is not
// good yet is kept as a comment "#? value<TAB>count", which `--stock` skips and
// ReadDrawer gives back, so nothing typed is lost between two starts.
std::string WriteDrawer(const std::vector<DrawerRow>& rows, char separator);

// The rows of a drawer file as WriteDrawer writes it, or of any stock file: every value line
// (its count split off as `--stock` does), and the kept "#?" rows; other comments and blank
// lines are left out.
std::vector<DrawerRow> ReadDrawer(const std::string& text);

}  // namespace brelune::ui::atelier
