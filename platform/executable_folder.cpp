#include <system_error>

#include "platform/platform.h"

namespace brelune::platform {

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

std::filesystem::path DefaultSeriesFolder() {
  const auto exe = ExecutableFolder();
  const auto beside = exe / "liste";
  std::error_code ec;
  if (std::filesystem::is_directory(beside, ec)) return beside;
  const auto installed = (exe / ".." / "share" / "brelune" / "liste").lexically_normal();
  if (std::filesystem::is_directory(installed, ec)) return installed;
  return beside;
}

}  // namespace brelune::platform
