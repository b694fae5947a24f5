#include "core/ordering.h"
#include "core/error.h"
namespace brelune {
void SortByResultat(ResultStore&) {}
void SortByValA(ResultStore&) {}
void SortByValB(ResultStore&) {}
void SortByColumn(ResultStore&, int) {}
std::array<std::string, 3> HeaderCaptions(int) { return {}; }
std::array<std::string, 3> ResultRow(const ResultStore&, int, char) { return {}; }
}  // namespace brelune
