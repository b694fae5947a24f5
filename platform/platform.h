#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/series.h"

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

// A file opened for reading when it is a plain file on disk; null when it is missing,
// unreadable, a folder, a FIFO or a device. Opening never blocks (a FIFO without a writer).
std::unique_ptr<std::istream> OpenPlainFile(const std::filesystem::path& path);

// The user's decimal symbol from LC_ALL, LC_NUMERIC or LANG (in that order), read without
// touching the process's C locale; "." when unknown or longer than one byte.
char UserDecimalSeparator();

// The program's arguments after its name, as UTF-8 texts (on Windows, from the wide
// command line, so that "µ" and accented paths arrive whole).
std::vector<std::string> Arguments(int argc, char** argv);

// A path from its UTF-8 text, and the UTF-8 text of a path: what messages and listings
// hold, whatever the system's own code page.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8Of(const std::filesystem::path& path);

// Lets a console show UTF-8 output (Windows switches the console's code page for the run);
// nothing to do on Linux.
void PrepareConsole();

// Sets the calling thread's x87 unit to 64-bit precision, which the search's extended
// arithmetic needs; a thread that computes calls it first (Windows may start threads at
// 53 bits). ExtendedPrecisionActive tells whether it is so.
void UseExtendedPrecision();
bool ExtendedPrecisionActive();

// Opens the web address in the user's browser; false when this layer leaves it to the
// toolkit (Linux) or the system refused.
bool OpenWebAddress(std::string_view address);

// Makes the allocator give every large block (1 MiB and more) back to the system when it is
// freed. glibc otherwise raises that bound to the largest block freed so far and keeps the
// next blocks of that size in a thread's heap, which never shrinks: a window whose searches
// build tables of tens of megabytes would hold one search's tables while building the next's.
// Nothing to do where the allocator gives them back on its own.
void ReturnLargeBlocks();

}  // namespace brelune::platform
