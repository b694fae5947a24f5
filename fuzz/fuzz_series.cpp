// Series-file loading on arbitrary bytes: it must load exactly the values its lines read
// as, or fail with the message of the line-count refusal or of its first bad line, leaving
// the side empty, and never read past its limits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/catalog/series.h"
#include "core/numbers/error.h"
#include "core/text/number_text.h"
#include "core/text/text_lines.h"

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

bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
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

  // The same bytes behind a long first line, so that the stream reader's chunk boundary
  // falls within their first few bytes. Splitting 64 KiB costs much more than the input
  // itself, so only inputs starting with a byte below 16 take this path.
  if (size > 0 && data[0] < 16) {
    const std::string padded = std::string(65535 - data[0] % 8, 'x') + bytes;
    std::istringstream padded_in(padded);
    if (brelune::ReadLines(padded_in, 1000) != brelune::SplitLines(padded, 1000)) std::abort();
  }

  // What the load must give, from the split lines and ReadInteger alone: the refusal of
  // a 1001st line, else the first line that is no integer in 0..65535, else the values.
  std::optional<std::string> expected_error;
  std::vector<std::uint16_t> expected_values;
  if (whole.size() > brelune::kSeriesCapacity) {
    expected_error = "Le fichier /x/f.lst contient plus de 1000 lignes";
  } else {
    for (const auto& line : whole) {
      std::int32_t v = -1;
      try {
        v = brelune::ReadInteger(line);
      } catch (const brelune::Error&) {
      }
      if (v < 0 || v > 0xFFFF) {
        expected_error = brelune::msg::NotAnInteger(brelune::Cp1252ToUtf8(line));
        break;
      }
      expected_values.push_back(static_cast<std::uint16_t>(v));
    }
  }

  BytesFolder folder(bytes);
  try {
    const brelune::LoadedSerie loaded = brelune::LoadSerie(folder, "f.lst", separator);
    const brelune::SeriesTable& table = loaded.table;
    if (expected_error || table.count != expected_values.size()) std::abort();
    if (!std::equal(expected_values.begin(), expected_values.end(), table.values.begin()))
      std::abort();
    if (loaded.candidates != brelune::BuildCandidateList(table, separator)) std::abort();
  } catch (const brelune::Error& e) {
    if (!expected_error || e.what() != *expected_error) std::abort();
    // The quoted line reaches the error display as text: it must be valid UTF-8.
    if (!ValidUtf8(e.what())) std::abort();
  }
  return 0;
}
