/*
 * Turns a task's form fields into the arguments of equivalent commands, and quotes an argument for
 * a shell. CommandArguments picks the builder for the task; the builders here collect options in
 * an Arguments object, whose Done adds the wanted value as the last operand, while the design
 * tasks go to DesignCommand. Field texts are passed on as typed, without being parsed. Quoting is
 * a separate step, so the argument lists themselves hold plain, unquoted text.
 */
#include "ui/atelier/command_line.h"

#include <string_view>

#include "ui/atelier/design_pages.h"

namespace brelune::ui::atelier {
namespace {

// One field filled is that value alone: `--b-range 240`.
std::string RangeArgument(const RangeTexts& range) {
  // With one side empty the concatenation is just the other side. Two filled fields give "10:200",
  // and two empty ones give ":", which PairSearchCommand can pass since it does not test Empty
  // first.
  if (range.low.empty() != range.high.empty()) return range.low + range.high;
  return range.low + ":" + range.high;
}

bool Empty(const RangeTexts& range) { return range.low.empty() && range.high.empty(); }

// Capacitors swap the two words: in parallel their values add, and in series they combine as
// resistors do in parallel.
std::string_view OperationWord(PairCircuit circuit, bool capacitors) {
  switch (circuit) {
    case PairCircuit::Product:
      return "product";
    case PairCircuit::Parallel:
      return capacitors ? "sum" : "parallel";
    case PairCircuit::Series:
      return capacitors ? "parallel" : "sum";
    case PairCircuit::Ratio:
      return "ratio";
    case PairCircuit::Gain:
      return "gain";
  }
  return "product";
}

class Arguments {
 public:
  Arguments(std::string_view command, char separator) {
    // The separator option goes ahead of the command word, and is left out for the point.
    if (separator != '.') Add("--separator", std::string(1, separator));
    args_.emplace_back(command);
  }
  void Add(std::string_view option) { args_.emplace_back(option); }
  void Add(std::string_view option, std::string value) {
    args_.emplace_back(option);
    args_.push_back(std::move(value));
  }
  // The operand last, after "--" when it could pass for an option.
  std::vector<std::string> Done(const std::string& operand) {
    // A wanted value of "-5" becomes "--" "-5", so it is not read as an option.
    if (!operand.empty() && operand[0] == '-') args_.emplace_back("--");
    args_.push_back(operand);
    // The list is moved out, so Done must be the last call on the object.
    return std::move(args_);
  }

 private:
  std::vector<std::string> args_;
};

// The parts' source, their range, the count and the tolerances every ranked task shares.
void AddSource(Arguments& args, const TaskFields& fields, const std::string& stock_path) {
  if (fields.stock) {
    args.Add("--stock", stock_path);
  } else {
    args.Add("--series", fields.series);
  }
}

void AddLimits(Arguments& args, const TaskFields& fields) {
  args.Add("--closest", std::to_string(fields.count));
  if (!fields.tolerance.empty()) args.Add("--tolerance", fields.tolerance);
  if (!fields.part_tolerance.empty()) args.Add("--part-tolerance", fields.part_tolerance);
}

void AddGuaranteed(Arguments& args, const TaskFields& fields, bool band) {
  // A guarantee needs both a wanted tolerance and some spread to hold against. The caller says
  // through `band` whether there is one: a part tolerance, or for PairCommand a source tolerance
  // as well.
  if (fields.guaranteed && !fields.tolerance.empty() && band) args.Add("--guaranteed");
}

// Serves the divider and feedback tasks, which share most options; Task::Pair goes to
// PairSearchCommand instead.
std::vector<std::string> PairCommand(const TaskFields& fields, const std::string& stock_path,
                                     char separator) {
  const bool divider = fields.task == Task::Divider;
  Arguments args(divider ? "divider" : "feedback", separator);
  args.Add(divider ? "--vin" : "--vref", fields.source);
  AddSource(args, fields, stock_path);
  if (!Empty(fields.range_a)) args.Add("--range", RangeArgument(fields.range_a));
  if (!Empty(fields.total)) args.Add("--total", RangeArgument(fields.total));
  AddLimits(args, fields);
  const bool source_band = !fields.source_tolerance.empty();
  if (source_band)
    args.Add(divider ? "--vin-tolerance" : "--vref-tolerance", fields.source_tolerance);
  AddGuaranteed(args, fields, !fields.part_tolerance.empty() || source_band);
  if (divider) {
    if (!fields.load.empty()) args.Add("--load", fields.load);
    if (!fields.max_current.empty()) args.Add("--max-current", fields.max_current);
  } else {
    if (fields.adjust) args.Add("--adj");
    // The current is passed only along with --adj, so a text left in its field has no effect once
    // `adjust` is off.
    if (fields.adjust && !fields.adjust_current.empty()) args.Add("--iadj", fields.adjust_current);
    if (!fields.min_current.empty()) args.Add("--min-current", fields.min_current);
  }
  if (fields.power) args.Add("--power");
  return args.Done(fields.wanted);
}

std::vector<std::string> NetworkCommand(const TaskFields& fields, const std::string& stock_path,
                                        char separator) {
  Arguments args("network", separator);
  AddSource(args, fields, stock_path);
  if (!Empty(fields.range_a)) args.Add("--range", RangeArgument(fields.range_a));
  args.Add("--parts", std::to_string(fields.parts));
  if (fields.exactly) args.Add("--exactly");
  // True when the three boxes are alike, all on or all off, and --shapes is then left out. With
  // only parallel off, the option reads "series,mixed".
  const bool every = fields.series_shapes == fields.parallel_shapes &&
                     fields.parallel_shapes == fields.mixed_shapes;
  if (!every) {
    std::string shapes;
    for (const auto& [on, word] :
         {std::pair{fields.series_shapes, "series"}, std::pair{fields.parallel_shapes, "parallel"},
          std::pair{fields.mixed_shapes, "mixed"}}) {
      if (!on) continue;
      if (!shapes.empty()) shapes += ',';
      shapes += word;
    }
    args.Add("--shapes", shapes);
  }
  if (fields.capacitors) args.Add("--capacitors");
  AddLimits(args, fields);
  AddGuaranteed(args, fields, !fields.part_tolerance.empty());
  return args.Done(fields.wanted);
}

std::vector<std::string> PairSearchCommand(const TaskFields& fields, const std::string& stock_path,
                                           char separator) {
  Arguments args("search", separator);
  args.Add("--operation", std::string(OperationWord(fields.circuit, fields.capacitors)));
  AddSource(args, fields, stock_path);
  // Equal ranges need one option for both parts. Otherwise each part gets its own, even if one of
  // them is empty.
  if (fields.range_a == fields.range_b) {
    args.Add("--range", RangeArgument(fields.range_a));
  } else {
    args.Add("--a-range", RangeArgument(fields.range_a));
    args.Add("--b-range", RangeArgument(fields.range_b));
  }
  AddLimits(args, fields);
  // The window counts a pair once, in either order.
  args.Add("--distinct");
  // A pair in series or in parallel leaves out a part its tolerance (or 1 %) would swamp.
  if (fields.circuit == PairCircuit::Series || fields.circuit == PairCircuit::Parallel) {
    // A tolerance made only of zeros and separators, such as "0,00", counts as none and gives "1";
    // "0.5" has a 5 and is passed as it is.
    const bool tolerance = !fields.part_tolerance.empty() &&
                           fields.part_tolerance.find_first_not_of("0.,") != std::string::npos;
    args.Add("--min-effect", tolerance ? fields.part_tolerance : std::string("1"));
  }
  AddGuaranteed(args, fields, !fields.part_tolerance.empty());
  return args.Done(fields.wanted);
}

// Anything outside this list makes QuotedArgument add quotes, including spaces, backslashes and
// each byte of a non-ASCII letter such as "é".
bool SafeBare(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-_./:,+=@%").find(c) != std::string_view::npos;
}

}  // namespace

Shell NativeShell() {
#ifdef _WIN32
  return Shell::Windows;
#else
  return Shell::Posix;
#endif
}

// Each inner list is one command, without the program's name. Only the nearest task can give
// several, or none; `series` is read for that task alone.
std::vector<std::vector<std::string>> CommandArguments(const TaskFields& fields,
                                                       const std::vector<std::string>& series,
                                                       const std::string& stock_path,
                                                       char separator) {
  switch (fields.task) {
    case Task::Pair:
      return {PairSearchCommand(fields, stock_path, separator)};
    case Task::Divider:
    case Task::Feedback:
      return {PairCommand(fields, stock_path, separator)};
    case Task::Network:
      return {NetworkCommand(fields, stock_path, separator)};
    case Task::Nearest: {
      std::vector<std::vector<std::string>> commands;
      const auto one = [&](std::string_view option, const std::string& value) {
        Arguments args("nearest", separator);
        args.Add(option, value);
        commands.push_back(args.Done(fields.wanted));
      };
      if (fields.stock) {
        one("--stock", stock_path);
      } else {
        // One command per series, so an empty `series` gives an empty result.
        for (const std::string& name : series) one("--series", name);
      }
      return commands;
    }
    case Task::Rc:
    case Task::Lc:
    case Task::Astable:
    case Task::Led:
      return {DesignCommand(fields, stock_path, separator)};
  }
  return {};
}

std::string QuotedArgument(const std::string& argument, Shell shell) {
  // An empty argument is not bare: it has to be written as a pair of quotes, or the shell would
  // drop it.
  bool bare = !argument.empty();
  for (const char c : argument) bare = bare && SafeBare(c);
  // A leading "=" or "@" means something to some shells.
  if (bare && argument[0] != '=' && argument[0] != '@') return argument;
  std::string quoted;
  if (shell == Shell::Posix) {
    quoted = "'";
    for (const char c : argument) {
      if (c == '\'') {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // written, and a new one opened: it's becomes 'it'\''s'.
        quoted += "'\\''";
      } else {
        quoted += c;
      }
    }
    return quoted + "'";
  }
  // The rules the C runtime reads a command line by: backslashes are literal unless they
  // come before a quote, a quote is written \".
  quoted = "\"";
  // Counts the run of backslashes not yet written, since the character after it decides how many
  // are needed.
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Doubles the run and adds one backslash for the quote itself: one backslash before a quote
      // becomes three.
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace brelune::ui::atelier
