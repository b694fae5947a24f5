// Runs brelune-cli.exe once per line of a command file (arguments separated by tabs,
// UTF-8) and prints, per command, the line, standard output, standard error and the exit
// status, in the format tests/windows/cli_compare.sh writes for the Linux program.
// Usage: cli_runner <brelune-cli.exe> <command file>
#include <windows.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/windows/wide_text.h"

namespace {

using brelune::platform::windows::Wide;

// One argument quoted so that the program's CommandLineToArgvW gives it back unchanged:
// backslashes double only before a quote or the closing quote.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"')
      out.append(backslashes * 2 + 1, L'\\');
    else
      out.append(backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

std::string ReadBack(HANDLE file) {
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  return bytes;
}

HANDLE Scratch() {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, folder);
  GetTempFileNameW(folder, L"brl", 0, name);
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: cli_runner <brelune-cli.exe> <command file>\n";
    return 64;
  }
  const std::wstring program = Wide(argv[1]);
  std::ifstream commands(argv[2], std::ios::binary);
  std::string line;
  std::ostringstream report;
  while (std::getline(commands, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::wstring command_line = Quoted(program);
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) command_line += L" " + Quoted(Wide(field));

    HANDLE out = Scratch();
    HANDLE err = Scratch();
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    DWORD status = 999;
    // Wine may fail to start a process now and then on a busy machine: try again before
    // calling it a difference.
    bool started = false;
    for (int attempt = 1; attempt <= 5 && !started; ++attempt) {
      started = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                               CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process) != 0;
      if (!started) {
        std::cerr << "cli_runner: CreateProcessW failed (" << GetLastError() << "), attempt "
                  << attempt << "\n";
        Sleep(200 * attempt);
      }
    }
    if (started) {
      WaitForSingleObject(process.hProcess, INFINITE);
      GetExitCodeProcess(process.hProcess, &status);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    report << "### " << line << "\n"
           << ReadBack(out) << "--- stderr\n"
           << ReadBack(err) << "--- exit " << status << "\n";
    CloseHandle(out);
    CloseHandle(err);
  }
  // Binary, so that the line ends are the programs' own.
  const std::string text = report.str();
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
  return 0;
}
