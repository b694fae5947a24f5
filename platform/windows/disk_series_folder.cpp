#include <windows.h>

#include <algorithm>
#include <ios>
#include <istream>
#include <streambuf>
#include <system_error>

#include "core/numbers/error.h"
#include "platform/listing_order.h"
#include "platform/platform.h"
#include "platform/windows/wide_text.h"

namespace brelune::platform {
namespace {

using listing::EndsWithLst;
using listing::ListingOrder;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A read-only stream over a file handle it owns, read with ReadFile so that nothing of the
// C runtime's text mode or code page touches the bytes.
class HandleStreamBuf : public std::streambuf {
 public:
  explicit HandleStreamBuf(HANDLE handle) : handle_(handle) {}
  ~HandleStreamBuf() override { CloseHandle(handle_); }
  HandleStreamBuf(const HandleStreamBuf&) = delete;
  HandleStreamBuf& operator=(const HandleStreamBuf&) = delete;

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    DWORD got = 0;
    // Thrown here, a read error marks the istream bad, telling it apart from the end.
    if (!ReadFile(handle_, buffer_, sizeof buffer_, &got, nullptr)) {
      throw std::ios_base::failure(
          "read", std::error_code(static_cast<int>(GetLastError()), std::system_category()));
    }
    if (got == 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  HANDLE handle_;
  char buffer_[1 << 16];
};

class HandleStream : public std::istream {
 public:
  explicit HandleStream(HANDLE handle) : std::istream(nullptr), buf_(handle) { rdbuf(&buf_); }

 private:
  HandleStreamBuf buf_;
};

}  // namespace

DiskSeriesFolder::DiskSeriesFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::vector<std::string> DiskSeriesFolder::List() const {
  std::wstring pattern = folder_.native();
  if (pattern.empty() || (pattern.back() != L'\\' && pattern.back() != L'/')) pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  // Long names only: the short 8.3 aliases would let "E12~1.LST" stand for a name.
  const HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  // "." is always there: a folder that cannot be searched must not pass for an empty one.
  if (search == INVALID_HANDLE_VALUE) throw Error(msg::CannotOpen(PathOf({})));
  std::vector<std::string> names;
  do {
    std::string name = windows::Utf8(entry.cFileName);
    if (EndsWithLst(name)) names.push_back(std::move(name));
  } while (FindNextFileW(search, &entry));
  const DWORD ended = GetLastError();
  FindClose(search);
  if (ended != ERROR_NO_MORE_FILES) throw Error(msg::CannotOpen(PathOf({})));
  std::sort(names.begin(), names.end(), ListingOrder);
  return names;
}

std::string DiskSeriesFolder::PathOf(std::string_view name) const {
  std::string path = Utf8Of(folder_);
  if (path.empty() || !IsSeparator(path.back())) path += '\\';
  path += name;
  return path;
}

std::unique_ptr<std::istream> DiskSeriesFolder::Open(std::string_view name) const {
  // Only a plain entry of this folder: no way out of it through "..", a separator, a drive
  // or stream colon, or a NUL.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos) {
    return nullptr;
  }
  return OpenPlainFile(PathFromUtf8(PathOf(name)));
}

std::unique_ptr<std::istream> OpenPlainFile(const std::filesystem::path& path) {
  if (path.empty()) return nullptr;
  // A folder does not open without backup semantics; a device ("NUL.lst", "CON") or a pipe
  // is no disk file.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  return std::make_unique<HandleStream>(handle);
}

}  // namespace brelune::platform
