/*
 * Asks the kernel's /proc link where the program runs from.
 */
#include <system_error>

#include "platform/platform.h"

namespace brelune::platform {

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without that link the working directory serves, or an empty path if that fails too.
  if (ec || exe.empty()) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

}  // namespace brelune::platform
