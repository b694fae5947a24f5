#include <windows.h>

#include <string>

#include "platform/platform.h"

namespace brelune::platform {

std::filesystem::path ExecutableFolder() {
  // The module's full name, in a buffer grown until it fits (long paths exceed MAX_PATH).
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (got == 0) {
      std::error_code ec;
      return std::filesystem::current_path(ec);
    }
    if (got < name.size()) {
      name.resize(got);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace brelune::platform
