/*
 * Tests two folders around the executable, a failed test counting as absent rather than throwing.
 */
#include <system_error>

#include "platform/platform.h"

namespace brelune::platform {

std::filesystem::path DefaultSeriesFolder() {
  const auto exe = ExecutableFolder();
  const auto beside = exe / "liste";
  std::error_code ec;
  if (std::filesystem::is_directory(beside, ec)) return beside;
  // The ".." folds as text alone: /usr/bin gives /usr/share/brelune/liste.
  const auto installed = (exe / ".." / "share" / "brelune" / "liste").lexically_normal();
  if (std::filesystem::is_directory(installed, ec)) return installed;
  return beside;
}

}  // namespace brelune::platform
