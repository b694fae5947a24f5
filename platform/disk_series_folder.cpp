#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ios>
#include <istream>
#include <streambuf>
#include <system_error>

#include "core/numbers/error.h"
#include "platform/listing_order.h"
#include "platform/platform.h"

namespace brelune::platform {
namespace {

using listing::EndsWithLst;
using listing::ListingOrder;

// A read-only stream over a file descriptor it owns. Checking the descriptor we read from
// (rather than the path before opening) leaves no window for the file to be swapped.
class FdStreamBuf : public std::streambuf {
 public:
  explicit FdStreamBuf(int fd) : fd_(fd) {}
  ~FdStreamBuf() override { ::close(fd_); }
  FdStreamBuf(const FdStreamBuf&) = delete;
  FdStreamBuf& operator=(const FdStreamBuf&) = delete;

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    ssize_t got;
    do {
      got = ::read(fd_, buffer_, sizeof buffer_);
    } while (got < 0 && errno == EINTR);
    // Thrown here, a read error marks the istream bad, telling it apart from the end.
    if (got < 0)
      throw std::ios_base::failure("read", std::error_code(errno, std::generic_category()));
    if (got == 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  int fd_;
  char buffer_[1 << 16];
};

class FdStream : public std::istream {
 public:
  explicit FdStream(int fd) : std::istream(nullptr), buf_(fd) { rdbuf(&buf_); }

 private:
  FdStreamBuf buf_;
};

}  // namespace

DiskSeriesFolder::DiskSeriesFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::vector<std::string> DiskSeriesFolder::List() const {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder_, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    auto name = it->path().filename().string();
    if (EndsWithLst(name)) names.push_back(std::move(name));
  }
  // A folder that cannot be read must not pass for an empty one. The message is the one
  // the window gives for a folder without series: the empty name's path, the folder's.
  if (ec) throw Error(msg::CannotOpen(PathOf({})));
  std::sort(names.begin(), names.end(), ListingOrder);
  return names;
}

std::string DiskSeriesFolder::PathOf(std::string_view name) const {
  std::string path = folder_.string();
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::unique_ptr<std::istream> DiskSeriesFolder::Open(std::string_view name) const {
  // Only a plain entry of this folder: no way out of it through "..", "/" or a NUL.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return nullptr;
  }
  return OpenPlainFile(PathOf(name));
}

std::unique_ptr<std::istream> OpenPlainFile(const std::filesystem::path& path) {
  // Non-blocking so that a FIFO cannot hang the program on open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FdStream>(fd);
}

}  // namespace brelune::platform
