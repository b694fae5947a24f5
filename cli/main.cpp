#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/standard_output.h"
#include "cli/text.h"
#include "core/numbers/error.h"
#include "platform/platform.h"

namespace {

using namespace brelune;

// An error's message on standard error and, when json was asked for and nothing else went
// out yet, as the one object on standard output.
int Failed(const std::string& message, const std::optional<cli::Options>& options,
           const cli::StandardOutputBuffer& buffer, std::ostream& out, std::ostream& err) {
  err << message << '\n';
  if (options && options->format == cli::Format::Json && !buffer.Used()) {
    cli::WriteOutcomeJson(out, "error", message);
  }
  return cli::kExitError;
}

// Parses and runs the command line; a failed write to `out` leaves as WriteError.
int Run(const std::vector<std::string>& args, const cli::StandardOutputBuffer& buffer,
        std::ostream& out, std::ostream& err) {
  std::optional<cli::Options> options;
  try {
    options = cli::ParseArguments(args);
    if (options->help) {
      out << (options->help_command ? cli::CommandHelpText(*options->help_command)
                                    : cli::HelpText());
      return cli::kExitFound;
    }
    return cli::RunCommand(*options, out, err);
  } catch (const cli::UsageError& e) {
    // Never json: the command line itself needs mending.
    err << "brelune-cli : " << cli::Printable(e.what()) << "\nVoir brelune-cli --help.\n";
    return cli::kExitUsage;
  } catch (const Error& e) {
    return Failed(cli::Printable(WithFullStop(e.what())), options, buffer, out, err);
  } catch (const std::bad_alloc&) {
    // The request's memory is free again once unwound: enough to say so.
    return Failed(WithFullStop(std::string(msg::kOutOfMemory)), options, buffer, out, err);
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here; say so rather than abort.
    return Failed(cli::Printable(e.what()), options, buffer, out, err);
  }
}

}  // namespace

int main(int argc, char** argv) {
  cli::PrepareStandardDescriptors();
  platform::PrepareConsole();
  platform::UseExtendedPrecision();
  cli::StandardOutputBuffer buffer;
  std::ostream out(&buffer);
  // The buffer's WriteError then leaves the stream as it came.
  out.exceptions(std::ios::badbit);
  const std::vector<std::string> args = platform::Arguments(argc, argv);
  try {
    const int status = Run(args, buffer, out, std::cerr);
    out.flush();
    return status;
  } catch (const cli::WriteError& e) {
    std::cerr << "brelune-cli : erreur d'écriture : " << cli::WriteFailureCause(e.error) << '\n';
    return cli::kExitWriteError;
  }
}
