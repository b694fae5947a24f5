#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/series.h"

// Our stand-ins for what the operating system gives the program.
namespace brelune::platform {

// The folder holding the running executable.
std::filesystem::path ExecutableFolder();

// The series folder: "liste" beside the executable, else the installed
// "../share/brelune/liste" relative to it; the first when neither exists, so that
// messages name where the series were looked for.
std::filesystem::path DefaultSeriesFolder();

// A series folder on disk. The listing takes every entry whose name ends in ".lst"
// (in any case, folders included) and orders the names case-insensitively, so every
// machine lists the series alike and "e12.LST" sits beside "E12.lst".
// Listing a folder that is missing, not a folder or unreadable raises
// Error(msg::CannotOpen(PathOf(""))).
class DiskSeriesFolder : public SeriesFolder {
 public:
  explicit DiskSeriesFolder(std::filesystem::path folder);
  std::vector<std::string> List() const override;
  std::string PathOf(std::string_view name) const override;
  std::unique_ptr<std::istream> Open(std::string_view name) const override;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// The user's decimal symbol from LC_ALL, LC_NUMERIC or LANG (in that order), read without
// touching the process's C locale; "." when unknown or longer than one byte.
char UserDecimalSeparator();

}  // namespace brelune::platform
