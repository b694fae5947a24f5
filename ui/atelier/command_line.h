#pragma once

// The brelune-cli command line that asks what a page asks: the same fields, as typed, give
// the same rows from a terminal.

#include <string>
#include <vector>

#include "ui/atelier/task_fields.h"

namespace brelune::ui::atelier {

// How arguments are quoted for the terminal the user pastes into.
enum class Shell {
  Posix,    // sh, bash: 'single quotes', a quote written '\''
  Windows,  // cmd and PowerShell: "double quotes"
};

// The shell of the system the program runs on.
Shell NativeShell();

// The arguments after the program's name. `stock_path` is the stock file "mon stock"
// stands for; `separator` the decimal separator the values were typed with.
// The nearest value task asks one command per series: each is one entry of the result.
std::vector<std::vector<std::string>> CommandArguments(const TaskFields& fields,
                                                       const std::vector<std::string>& series,
                                                       const std::string& stock_path,
                                                       char separator);

// One argument as the shell reads it back unchanged: left bare when it holds only
// characters no shell treats specially, quoted otherwise.
std::string QuotedArgument(const std::string& argument, Shell shell);

}  // namespace brelune::ui::atelier
