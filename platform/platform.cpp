/*
 * A minimal platform layer whose series folder builds paths but lists and opens nothing.
 */
#include "platform/platform.h"
namespace brelune::platform {
// Throws filesystem_error if the link cannot be read, which DefaultSeriesFolder passes on.
std::filesystem::path ExecutableFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }
std::filesystem::path DefaultSeriesFolder() { return ExecutableFolder() / "liste"; }
DiskSeriesFolder::DiskSeriesFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
std::vector<std::string> DiskSeriesFolder::List() const { return {}; }
// An absolute name replaces folder_ instead of being appended.
std::string DiskSeriesFolder::PathOf(std::string_view name) const { return (folder_ / name).string(); }
std::unique_ptr<std::istream> DiskSeriesFolder::Open(std::string_view) const { return nullptr; }
char UserDecimalSeparator() { return '.'; }
}  // namespace brelune::platform
