#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_process.h"
#include "support/temp_folder.h"

namespace brelune::testing_cli {
namespace {

namespace fs = std::filesystem;

std::string WriteFailure(const std::string& cause) {
  return "brelune-cli : erreur d'\u00E9criture : " + cause + "\n";
}

const std::string kNoSpace = WriteFailure("Aucun espace disponible sur le p\u00E9riph\u00E9rique");
const std::string kClosed = WriteFailure(
    "Mauvais descripteur de fichier : la sortie standard n'est pas ouverte en \u00E9criture");
const std::string kGone = WriteFailure("Tube rompu : plus rien ne lit la sortie");
const std::string kTooLarge = WriteFailure("Fichier trop volumineux");

// Where standard output goes, and how the shell that starts the program sets it up.
enum class Sink {
  kFull,               // /dev/full
  kClosed,             // no descriptor 1 at all
  kGoneReader,         // a pipe whose reading end is closed, SIGPIPE at its default
  kGoneReaderIgnored,  // the same with SIGPIPE ignored
  kLimitedFile,        // a file under a file-size limit of 1024 bytes
};

// About 390 kB of json, written while the program runs rather than at its end.
const std::vector<std::string> kLarge = {
    "search",    "1k",   "--operation", "sum",  "--tolerance", "5",
    "--a",       "E192", "--b",         "E192", "--a-units",   "1:k",
    "--b-units", "1:k",  "--closest",   "2000", "--format",    "json"};

struct SinkRun {
  CliRun run;
  std::string file;  // what reached the limited file
};

SinkRun RunInto(Sink sink, const std::vector<std::string>& args, const fs::path& file) {
  std::string script = "exec \"$0\" \"$@\"";
  int fd = -1;
  switch (sink) {
    case Sink::kFull:
      fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      break;
    case Sink::kClosed:
      script += " >&-";
      break;
    case Sink::kGoneReader:
    case Sink::kGoneReaderIgnored: {
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) != 0) return {};
      ::close(ends[0]);
      fd = ends[1];
      if (sink == Sink::kGoneReaderIgnored) script = "trap '' PIPE; " + script;
      break;
    }
    case Sink::kLimitedFile:
      fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      script = "ulimit -f 1; " + script;
      break;
  }
  std::vector<std::string> shell_args = {"-c", script, BRELUNE_CLI};
  shell_args.insert(shell_args.end(), args.begin(), args.end());
  SinkRun result;
  result.run = RunProgram("/bin/bash", shell_args, {"LC_ALL=C"}, fd);
  if (fd >= 0) ::close(fd);
  if (sink == Sink::kLimitedFile) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    result.file = text.str();
  }
  return result;
}

using WriteFailures = testing_support::TempFolder;

// Every way standard output can refuse text ends with status 74 and the cause, whether the
// text goes out while the program runs or at its end; a reader gone with SIGPIPE at its
// default still ends the program by that signal.
TEST_F(WriteFailures, EndWithTheirCauseAndStatus74) {
  const std::vector<std::string> no_match = {"search", "100u", "--format", "json"};
  struct Case {
    Sink sink;
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {Sink::kFull, {"series"}, 74, kNoSpace},
      {Sink::kFull, kLarge, 74, kNoSpace},
      {Sink::kFull, {"--help"}, 74, kNoSpace},
      // The failed write outranks the ending without rows.
      {Sink::kFull, no_match, 74, "Aucun r\u00E9sultat\n" + kNoSpace},
      {Sink::kClosed, {"series"}, 74, kClosed},
      {Sink::kClosed, kLarge, 74, kClosed},
      // Nothing to write, nothing failed.
      {Sink::kClosed, {"--liste", kFixtures + "/melange", "candidates", "vide.lst"}, 0, ""},
      {Sink::kGoneReaderIgnored, {"series"}, 74, kGone},
      {Sink::kGoneReaderIgnored, kLarge, 74, kGone},
      {Sink::kGoneReader, kLarge, 128 + SIGPIPE, ""},
      {Sink::kLimitedFile, kLarge, 74, kTooLarge},
  };
  const std::string whole = RunCli(kLarge).out;
  ASSERT_GT(whole.size(), 200000u);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + " sink " +
                 std::to_string(static_cast<int>(c.sink)));
    const auto [run, file] = RunInto(c.sink, c.args, root_ / "out.json");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    if (c.sink == Sink::kLimitedFile) {
      // Cut at the limit: the start of the whole text, reported rather than passed off.
      EXPECT_EQ(file, whole.substr(0, 1024));
    }
  }
}

// With --format json every ending without rows writes one object, whatever ended it; a
// command-line mistake writes nothing to standard output.
TEST(JsonEnding, EveryEndingWithoutRowsWritesOneObject) {
  const std::string melange = kFixtures + "/melange";
  const std::string absent = kFixtures + "/absent";
  const std::string not_a_number = "'4k7' n'est pas une valeur en virgule flottante correcte.";
  ExpectRuns({
      JsonEnding({"search", "100u", "--format", "json"}, 1, "no_match", "Aucun r\u00E9sultat"),
      // The message as standard error shows it, escapes and all, inside valid json.
      JsonEnding({"search", "1\x1B", "--format", "json"}, 2, "rejected",
                 "Erreur : '\\x1B' n'est pas un suffixe reconnu"),
      JsonEnding({"search", "4k7k", "--format", "json"}, 2, "error", not_a_number),
      JsonEnding({"search", "4k7k", "--format", "json", "--closest", "3"}, 2, "error",
                 not_a_number),
      JsonEnding({"nearest", "4k7k", "--series", "E12", "--format", "json"}, 2, "error",
                 not_a_number),
      JsonEnding({"search", "1e4930M", "--format", "json"}, 2, "error",
                 "D\u00E9bordement en virgule flottante."),
      JsonEnding({"search", "", "--format", "json"}, 2, "error",
                 "Erreur de v\u00E9rification d'\u00E9tendue."),
      JsonEnding({"--liste", absent, "search", "1k", "--format", "json"}, 2, "error",
                 "Impossible d'ouvrir le fichier " + absent + "/."),
      JsonEnding({"--liste", melange, "search", "1k", "--a", "mauvais", "--format", "json"}, 2,
                 "error", "'2\u00E9' n'est pas une valeur enti\u00E8re correcte."),
  });
  ExpectMistakes({
      {{"search", "1k", "--format", "json", "--a", "E13"}, "s\u00E9rie inconnue : 'E13'"},
      {{"search", "1k", "--format", "json", "--a-values", "3"}, "valeur absente"},
      {{"search", "1k", "--format", "json", "--bogus"}, "option inconnue"},
      {{"search", "--format", "json"}, "search attend la valeur voulue"},
      {{"nearest", "1k", "--format", "json"}, "nearest attend une s\u00E9rie"},
  });
}

using OutOfMemory = testing_support::TempFolder;

// Memory running out ends the request as any error does: in French, exit 2, and with json
// its one object. The stock of a million values needs about 200 MB; the address space is
// bounded to 64 MiB.
TEST_F(OutOfMemory, IsSaidInFrench) {
  std::string values;
  for (int v = 1; v <= 1000000; ++v) values += std::to_string(v) + "\n";
  const std::string big = Write("tiroir.txt", values);
  const std::string small = Write("petit.txt", "4k7\n");
  auto limited = [&](const std::string& stock, const std::vector<std::string>& more) {
    std::vector<std::string> args = {
        "-c", "ulimit -v 65536; exec \"$0\" \"$@\"", BRELUNE_CLI, "nearest", "1k", "--stock",
        stock};
    args.insert(args.end(), more.begin(), more.end());
    return RunProgram("/bin/bash", args, {"LC_ALL=C"});
  };
  // A sanitizer's shadow memory alone is far beyond the bound.
  if (limited(small, {}).status != 0) GTEST_SKIP() << "this build does not start within 64 MiB";
  const std::string message = "M\u00E9moire insuffisante.";
  const CliRun table = limited(big, {});
  EXPECT_EQ(table.status, 2);
  EXPECT_EQ(table.out, "");
  EXPECT_EQ(table.err, message + "\n");
  const CliRun json = limited(big, {"--format", "json"});
  EXPECT_EQ(json.status, 2);
  EXPECT_EQ(json.out, OutcomeJson("error", message));
  EXPECT_EQ(json.err, message + "\n");
}

using HostileNames = testing_support::TempFolder;

// A file name may hold any byte but the slash: the listing escapes it as messages do.
TEST_F(HostileNames, AreListedEscaped) {
  for (const char* name : {"\x1B]0;titre\x07.lst", "a\nb.lst", "\xFF\xFE.lst",
                           "\xC2\x9B"
                           "2J.lst",
                           "\u00E9t\u00E9.lst"}) {
    std::ofstream(root_ / name) << "100\n";
  }
  const auto run = RunCli({"--liste", root_.string(), "series"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Lines({"\\x1B]0;titre\\x07.lst", "a\\x0Ab.lst", "\\x9B2J.lst",
                            "\u00E9t\u00E9.lst", "\\xFF\\xFE.lst"}));
}

// A separator that a number text can hold would make "9k9" mean two things.
TEST(Separator, IsOneCharacterNoNumberHolds) {
  std::vector<MistakeCase> refused;
  for (const std::string text : {"5", "+", "-", "e", "E", "p", "P", "n", "N", "u", "m", "k", "M",
                                 "\u00B5", " ", "", ",,", "\x1B"}) {
    std::string shown = text == "\x1B" ? "\\x1B" : text;
    refused.push_back({{"--separator", text, "candidates", "E3"},
                       "s\u00E9parateur d\u00E9cimal incorrect : '" + shown + "'"});
  }
  ExpectMistakes(refused);
  for (const std::string separator : {",", "_", ":", "#", "x", "K", "U"}) {
    ExpectRuns({
        {{"--separator", separator, "candidates", "E3"},
         0,
         Lines({"1", "2" + separator + "2", "4" + separator + "7", "10", "22", "47", "100", "220",
                "470"}),
         ""},
        {{"--separator", separator, "nearest", "2" + separator + "2k", "--series", "E3", "--format",
          "tsv"},
         0,
         "Valeur\t\u00C9cart\n2" + separator + "2k\t0" + separator + "00%\n",
         ""},
    });
  }
}

}  // namespace
}  // namespace brelune::testing_cli
