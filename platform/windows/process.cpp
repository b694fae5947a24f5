// clang-format off
#include <windows.h>
#include <shellapi.h>  // needs windows.h first
// clang-format on

#include <cstdlib>

#include "platform/platform.h"
#include "platform/windows/wide_text.h"

namespace brelune::platform {
namespace {

UINT original_output_page = 0;

void RestoreConsole() { SetConsoleOutputCP(original_output_page); }

}  // namespace

std::vector<std::string> Arguments(int argc, char** argv) {
  // The narrow argv went through the ANSI code page, which loses "µ" and most names.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return argc <= 1 ? std::vector<std::string>{} : std::vector<std::string>(argv + 1, argv + argc);
  }
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(windows::Utf8(wide[i]));
  LocalFree(wide);
  return args;
}

std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(windows::Wide(text));
}

std::string Utf8Of(const std::filesystem::path& path) { return windows::Utf8(path.native()); }

void PrepareConsole() {
  // Only a console has a code page; a pipe or a file takes the UTF-8 bytes as they are.
  const UINT page = GetConsoleOutputCP();
  if (page == 0 || page == CP_UTF8) return;
  if (SetConsoleOutputCP(CP_UTF8)) {
    original_output_page = page;
    std::atexit(RestoreConsole);
  }
}

bool OpenWebAddress(std::string_view address) {
  // The shell runs whatever it is given: only a web address goes to it.
  if (!address.starts_with("http://") && !address.starts_with("https://")) return false;
  // Values above 32 mean the shell started the browser.
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
      nullptr, L"open", windows::Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

// The system heap gives large blocks back when they are freed.
void ReturnLargeBlocks() {}

}  // namespace brelune::platform
