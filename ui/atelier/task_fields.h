#pragma once

// What a page of the atelier asks, as the user typed it: the texts stay as typed so that the
// same texts make the search and the equivalent command line.

#include <string>
#include <string_view>

namespace brelune::ui::atelier {

// The atelier's tasks, in the order of its task list (Ctrl+1 ...).
enum class Task { Pair, Divider, Feedback, Network, Nearest, Rc, Lc, Astable, Led };
inline constexpr int kTaskCount = 9;

// The design tasks (an RC cutoff, an LC resonance, a 555 astable, an LED's resistor): pages
// of their own (design_pages.h), without pictures.
constexpr bool IsDesignTask(Task task) {
  return task == Task::Rc || task == Task::Lc || task == Task::Astable || task == Task::Led;
}

// How the two parts of a pair are combined, in the words of the circuit: what a series or
// a parallel pair computes depends on whether the parts are resistors or capacitors.
enum class PairCircuit { Product, Parallel, Series, Ratio, Gain };
inline constexpr int kPairCircuitCount = 5;

// A value range "from ... to ...", both texts as typed (engineers' notation).
struct RangeTexts {
  std::string low;
  std::string high;
  bool operator==(const RangeTexts&) const = default;
};

struct TaskFields {
  Task task = Task::Pair;
  std::string wanted;  // every task: the value wanted (a resistance, a voltage ...)
  std::string source;  // divider: the input voltage; regulator: the reference voltage
  PairCircuit circuit = PairCircuit::Parallel;  // pair only
  bool capacitors = false;                      // pair and network
  std::string series = "E24";                   // a series name as listed, without ".lst"
  bool stock = false;                           // "mon stock" in place of the series
  RangeTexts range_a;            // the parts' values (side A, R1, or every part of a network)
  RangeTexts range_b;            // side B or R2 (pair, divider, regulator)
  std::string tolerance;         // percent; empty: no limit
  std::string part_tolerance;    // percent; empty: no band
  std::string source_tolerance;  // regulator: the reference's tolerance in percent
  bool guaranteed = false;       // only answers whose whole band lies within the tolerance
  RangeTexts total;              // divider and regulator: R1 + R2 within; both empty: any
  int count = 10;                // how many answers
  int parts = 3;                 // network: up to this many parts (2, 3, 4)
  bool exactly = false;          // network: only networks of that many parts
  bool series_shapes = true;     // network: the shapes allowed
  bool parallel_shapes = true;
  bool mixed_shapes = true;
  // The design tasks: the frequency is `wanted`, R or L from `series` (or the stock) within
  // range_a, C from c_series (or the stock) within range_b.
  std::string c_series = "E12";
  bool c_stock = false;
  RangeTexts duty;      // astable: the high time's share in percent
  std::string supply;   // led
  std::string forward;  // led: the LED's forward voltage
  std::string current;  // led
  // Divider: a load across R2 and the input current's limit; regulator: the ADJ form, its
  // pin's current and the divider's least current. Empty texts: none.
  std::string load;
  std::string max_current;
  bool adjust = false;
  std::string adjust_current;
  std::string min_current;
  bool power = false;  // divider and regulator: the current and power columns

  bool operator==(const TaskFields&) const = default;
};

// "E24" for "E24.lst"; the name itself when it does not end so.
std::string SeriesDisplayName(std::string_view file_name);

}  // namespace brelune::ui::atelier
