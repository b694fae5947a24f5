// Series-file loading on arbitrary bytes: it must either load a consistent side or fail
// with one of its three messages, leaving the side empty, and never read past its limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "core/error.h"
#include "core/series.h"

namespace {

class BytesFolder : public brelune::SeriesFolder {
 public:
  explicit BytesFolder(std::string bytes) : bytes_(std::move(bytes)) {}
  std::vector<std::string> List() const override { return {"f.lst"}; }
  std::string PathOf(std::string_view name) const override { return "/x/" + std::string(name); }
  std::unique_ptr<std::istream> Open(std::string_view) const override {
    return std::make_unique<std::istringstream>(bytes_);
  }

 private:
  std::string bytes_;
};

bool StartsWith(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }
bool EndsWith(const std::string& s, std::string_view p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const char separator = size % 2 ? ',' : '.';

  // Streaming and whole-buffer splitting must agree.
  std::istringstream in(bytes);
  const auto streamed = brelune::ReadLines(in, 1000);
  const auto whole = brelune::SplitLines(bytes, 1000);
  if (streamed != whole) std::abort();
  if (whole.size() > 1001) std::abort();
  for (const auto& line : whole)
    if (line.size() > brelune::kMaxLineLength || line.find('\0') != std::string::npos) std::abort();

  BytesFolder folder(bytes);
  brelune::SeriesTable table;
  brelune::CandidateList candidates{"stale"};
  try {
    brelune::LoadSerie(folder, "f.lst", separator, table, candidates);
    if (candidates.size() != 3u * table.count || table.count > brelune::kSeriesCapacity)
      std::abort();
    if (table.count != whole.size()) std::abort();
  } catch (const brelune::Error& e) {
    const std::string m = e.what();
    const bool known = EndsWith(m, "' n'est pas une valeur entière correcte") ||
                       m == "Le fichier /x/f.lst contient plus de 1000 lignes";
    if (!known || !candidates.empty() || table.count != 0) std::abort();
    if (StartsWith(m, "'") && whole.size() > 1000) std::abort();
  }
  return 0;
}
