#pragma once

// A French locale (decimal comma) for tests, compiled once per test program into a private
// folder so it works on machines with no locale but C installed, without changing the
// machine's own locales. Use it by setting LOCPATH to FrenchLocaleFolder().path and LC_ALL
// (or LC_NUMERIC, LANG) to kFrenchLocale, in this process, or in a child's environment
// together with child_environment.
//
// glibc's newlocale leaks its copy of LOCPATH (allocated by __argz_add_sep) on every call, so
// LeakSanitizer builds must ignore that allocation: in this process through the hook below,
// in a child through the suppressions file named in child_environment.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

extern char** environ;

namespace brelune::testing_support {

inline constexpr const char* kFrenchLocale = "fr_FR.UTF-8";

struct LocaleFolder {
  std::string path;     // the value for LOCPATH; empty unless the locale was compiled
  std::string missing;  // localedef or the locale sources are absent: the test cannot run
  std::string failure;  // both were there but compiling failed: a fault to report
  std::vector<std::string> child_environment;  // LOCPATH and the leak suppression
};

inline constexpr const char* kGlibcLocpathLeak = "leak:__argz_add_sep\n";

namespace french_locale_detail {

// The caller's PATH, then where distributions keep localedef and the gzip it runs on the
// compressed charmaps, in case a test's PATH is bare.
inline std::string SearchPath() {
  const char* path = std::getenv("PATH");
  std::string all = path != nullptr ? path : "";
  return all + (all.empty() ? "" : ":") + "/usr/bin:/usr/sbin:/bin:/sbin";
}

inline std::filesystem::path FindLocaledef(const std::string& search_path) {
  for (std::size_t start = 0;;) {
    const auto colon = search_path.find(':', start);
    const std::string dir = search_path.substr(start, colon - start);
    if (!dir.empty()) {
      const auto candidate = std::filesystem::path(dir) / "localedef";
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string::npos) return {};
    start = colon + 1;
  }
}

inline std::filesystem::path SourcesRoot() {
  const char* i18n = std::getenv("I18NPATH");
  return (i18n != nullptr && *i18n != '\0') ? i18n : "/usr/share/i18n";
}

// Owns the compiled folder and removes it when the test program ends.
class Compiled {
 public:
  Compiled() { Build(); }
  ~Compiled() {
    if (root_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
  const LocaleFolder& Result() const { return result_; }

 private:
  void Build() {
    namespace fs = std::filesystem;
    const std::string search_path = SearchPath();
    const fs::path localedef = FindLocaledef(search_path);
    if (localedef.empty()) {
      result_.missing = "localedef is not installed";
      return;
    }
    const fs::path sources = SourcesRoot();
    std::error_code ec;
    const bool has_charmap =
        fs::exists(sources / "charmaps/UTF-8.gz", ec) || fs::exists(sources / "charmaps/UTF-8", ec);
    if (!fs::exists(sources / "locales/fr_FR", ec) || !has_charmap) {
      result_.missing = "no fr_FR locale source or UTF-8 charmap under " + sources.string();
      return;
    }
    std::string pattern = (fs::temp_directory_path() / "brelune-locale-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      result_.failure = "cannot make a temporary folder";
      return;
    }
    root_ = pattern;
    const fs::path log = root_ / "localedef.log";
    // A path with a slash makes localedef write there instead of the system's archive.
    std::vector<std::string> args = {
        localedef.string(), "-i", "fr_FR", "-f", "UTF-8", (root_ / kFrenchLocale).string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> env_text = {"PATH=" + search_path};
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::string_view(*e).substr(0, 5) != "PATH=") env_text.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      result_.failure = "cannot start " + localedef.string();
      return;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Exit status 1 means warnings only; the files are still written.
    const bool exited_ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    if (!exited_ok || !fs::exists(root_ / kFrenchLocale / "LC_NUMERIC", ec)) {
      std::ifstream in(log);
      const std::string how = WIFEXITED(status)
                                  ? "exit status " + std::to_string(WEXITSTATUS(status))
                                  : "signal " + std::to_string(WTERMSIG(status));
      result_.failure = "localedef -i fr_FR -f UTF-8 failed (" + how +
                        "): " + std::string(std::istreambuf_iterator<char>(in), {});
      return;
    }
    const fs::path suppressions = root_ / "lsan.supp";
    std::ofstream(suppressions) << kGlibcLocpathLeak;
    result_.path = root_.string();
    result_.child_environment = {
        "LOCPATH=" + result_.path,
        // Quiet, so a child's standard error stays its own.
        "LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions.string()};
  }

  std::filesystem::path root_;
  LocaleFolder result_;
};

}  // namespace french_locale_detail

// Compiles on first use; later calls return the same folder.
inline const LocaleFolder& FrenchLocaleFolder() {
  static const french_locale_detail::Compiled compiled;
  return compiled.Result();
}

}  // namespace brelune::testing_support

// Read by LeakSanitizer when present; weak so that every file including this header may
// define it.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return brelune::testing_support::kGlibcLocpathLeak;
}
