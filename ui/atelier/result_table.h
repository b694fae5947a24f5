#pragma once

// The rows a search gives, ready to show: each cell's text as the command line writes it and,
// for values and deviations, the number behind it (to sort by and for spreadsheets).

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/numbers/exact_decimal.h"
#include "core/requests/requests.h"
#include "ui/atelier/task_fields.h"

namespace brelune::ui::atelier {

enum class CellKind {
  Text,       // a network, a series name: sorted as text
  Value,      // a value in base units (ohms, farads, volts)
  Deviation,  // a deviation in percent, sorted by its size
};

struct ResultColumn {
  std::string title;  // as the command line's header writes it
  CellKind kind = CellKind::Value;
};

struct ResultCell {
  std::string text;     // "4.7k", "+0.83%", "10k + (22k // 47k)"; empty for none
  double number = NAN;  // the value or the deviation in percent; NaN for text or none
};

// What the rows answer, read from the fields, and the answers behind them: row k of the
// table is answers->Record(k). The pictures draw from it; none for the nearest values.
struct TableAnswers {
  Task task = Task::Pair;
  PairCircuit circuit = PairCircuit::Parallel;
  bool capacitors = false;
  ExactDecimal wanted;
  std::optional<ExactDecimal> source;  // divider: the input voltage; regulator: the reference
  std::optional<ExactDecimal> tolerance;
  std::optional<ExactDecimal> part_tolerance;
  std::optional<ExactDecimal> source_tolerance;  // regulator only
  bool adjust = false;                           // regulator: the ADJ form
  ExactDecimal adjust_current;                   // its pin's current
  std::optional<ExactDecimal> load;              // divider: the load across R2
  std::shared_ptr<const AnswerList> answers;
};

struct ResultTable {
  std::vector<ResultColumn> columns;
  std::vector<std::vector<ResultCell>> rows;  // each as many cells as columns, in the core's order
  // Why the table is empty when it is: "Aucun résultat", a refused value.
  std::string empty_reason;
  std::optional<TableAnswers> answers;
};

}  // namespace brelune::ui::atelier
