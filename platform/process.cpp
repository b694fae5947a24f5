#include "platform/platform.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brelune::platform {

std::vector<std::string> Arguments(int argc, char** argv) {
  if (argc <= 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::filesystem::path PathFromUtf8(std::string_view text) { return std::filesystem::path(text); }

std::string Utf8Of(const std::filesystem::path& path) { return path.string(); }

void PrepareConsole() {}

// The desktop's opener is reached through Qt here.
bool OpenWebAddress(std::string_view) { return false; }

void ReturnLargeBlocks() {
#if defined(__GLIBC__)
  // A fixed bound also stops glibc from moving it.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace brelune::platform
