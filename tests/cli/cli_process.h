#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace brelune::testing_cli {

inline const std::string kFixtures = BRELUNE_FIXTURES;
// A folder holding one series of 100, 220 and 470.
inline const std::string kTrois = kFixtures + "/trois";

struct CliRun {
  int status = -1;  // the exit status; 128 + signal when the program was killed
  std::string out;
  std::string err;
  long max_rss_kib = 0;  // the child's peak resident memory
};

// A program still running after this long is taken to hang and is killed, so that a test
// fails instead of blocking the suite.
inline constexpr std::chrono::seconds kHangLimit{120};

// Runs a program with the given arguments and a fixed environment, collecting both output
// streams; with `out_fd`, standard output goes there instead and `out` stays empty. The
// program starts with SIGPIPE at its default, whatever the test's own setting.
inline CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment, int out_fd = -1) {
  CliRun run;
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return run;
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) return run;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd >= 0 ? out_fd : out_pipe[1], 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);

  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = environment;
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (spawned != 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    return run;
  }

  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_streams = 2;
  const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  bool killed = false;
  while (open_streams > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!killed && left.count() <= 0) {
      ::kill(pid, SIGKILL);
      killed = true;
    }
    const int ready = ::poll(fds, 2, killed ? -1 : static_cast<int>(left.count()) + 1);
    if (ready < 0) break;
    if (ready == 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.max_rss_kib = usage.ru_maxrss;
  return run;
}

// brelune-cli, by default under the C locale so that the separator default is ".".
inline CliRun RunCli(const std::vector<std::string>& args,
                     const std::vector<std::string>& environment = {"LC_ALL=C"}) {
  return RunProgram(BRELUNE_CLI, args, environment);
}

// One run of brelune-cli and all it should give back.
struct RunCase {
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

inline void ExpectRuns(const std::vector<RunCase>& cases) {
  for (const auto& c : cases) {
    // Cut short: some arguments are thousands of characters long.
    SCOPED_TRACE(testing::PrintToString(c.args).substr(0, 300));
    const auto run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// The sum example: one file of 100, 220 and 470 on both sides, no prefix, wanted 500,
// window [450, 550]; `more` options follow.
inline std::vector<std::string> SumExample(const std::vector<std::string>& more) {
  std::vector<std::string> args = {"--liste", kTrois,      "search", "500",       "--operation",
                                   "sum",     "--a-units", "1",      "--b-units", "1"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Lines of output, each ended by a line break.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// What --format json writes for an ending without rows: one object with the outcome and the
// message that standard error carries.
inline std::string OutcomeJson(const std::string& outcome, const std::string& message) {
  std::string quoted;
  for (const char c : message) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return "{\n  \"outcome\": \"" + outcome + "\",\n  \"message\": \"" + quoted +
         "\",\n  \"count\": 0,\n  \"rows\": []\n}\n";
}

// A run ending without rows under --format json: the object on standard output, the
// message on standard error.
inline RunCase JsonEnding(const std::vector<std::string>& args, int status,
                          const std::string& outcome, const std::string& message) {
  return {args, status, OutcomeJson(outcome, message), message + "\n"};
}

// A command-line mistake: exit 64, nothing on standard output, a message saying `says`.
struct MistakeCase {
  std::vector<std::string> args;
  std::string says;
};

inline void ExpectMistakes(const std::vector<MistakeCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto run = RunCli(c.args);
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.substr(0, 14), "brelune-cli : ");
  }
}

}  // namespace brelune::testing_cli
