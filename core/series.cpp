/*
 * Listing goes straight to the folder object, with names neither sorted nor filtered on the way,
 * while splitting, reading, building and loading raise Error on every call.
 */
#include "core/series.h"
#include "core/error.h"
namespace brelune {
std::vector<std::string> DiscoverSeries(const SeriesFolder& f) { return f.List(); }
std::vector<std::string> SplitLines(std::string_view, std::size_t) { throw Error("not implemented"); }
std::vector<std::string> ReadLines(std::istream&, std::size_t) { throw Error("not implemented"); }
CandidateList BuildCandidateList(const SeriesTable&, char) { throw Error("not implemented"); }
void LoadSerie(const SeriesFolder&, std::string_view, char, SeriesTable&, CandidateList&) { throw Error("not implemented"); }
std::string Cp1252ToUtf8(std::string_view b) { return std::string(b); }
}  // namespace brelune
