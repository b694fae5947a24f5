#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/options.h"
#include "cli/text.h"
#include "core/error.h"

int main(int argc, char** argv) {
  using namespace brelune;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    const cli::Options options = cli::ParseArguments(args);
    if (options.help) {
      std::cout << cli::HelpText();
      return cli::kExitFound;
    }
    return cli::RunCommand(options, std::cout, std::cerr);
  } catch (const cli::UsageError& e) {
    std::cerr << "brelune-cli : " << cli::Printable(e.what()) << "\nVoir brelune-cli --help.\n";
    return cli::kExitUsage;
  } catch (const Error& e) {
    std::cerr << cli::Printable(WithFullStop(e.what())) << '\n';
    return cli::kExitError;
  } catch (const std::exception& e) {
    // Only resource exhaustion gets here; say so rather than abort.
    std::cerr << e.what() << '\n';
    return cli::kExitError;
  }
}
