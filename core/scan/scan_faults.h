#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/circuits/operation.h"
#include "core/numbers/error.h"
#include "core/scan/search_workspace.h"

// Where the plain loop over every pair would stop at its first fault, known before a scan.
namespace brelune::detail {

// The first fault as the point in loop order it is raised at: every pair before (row, col)
// is combined first; none for a loop that runs to its end.
struct StopPoint {
  std::size_t row;
  std::size_t col = 0;
  const std::string* fault = nullptr;
};

// The messages, built once rather than per search.
inline const std::string& InvalidOperationMessage() {
  static const std::string message(msg::kInvalidOperation);
  return message;
}
inline const std::string& ZeroDivideMessage() {
  static const std::string message(msg::kZeroDivide);
  return message;
}

// The first position holding a value other than 0, if any.
inline std::optional<std::size_t> FirstNonZero(const std::vector<long double>& values) {
  for (std::size_t p = 0; p < values.size(); ++p) {
    if (values[p] != 0) return p;
  }
  return std::nullopt;
}

// A side's own fault comes where the loop reaches it: A's once all earlier A values are
// done, B's with the first A value (B's values are recomputed for every A value). On tame
// sides (values 0 or positive) a combination faults only where the operation's zero rules
// say; on other sides a combination may still fault earlier, which the plain loop finds.
template <const OperationRow& kRow>
StopPoint FirstFault(const SideValues& a, const SideValues& b) {
  const std::vector<long double>& av = a.values;
  const std::vector<long double>& bv = b.values;
  StopPoint stop{av.size(), 0, a.fault ? &*a.fault : nullptr};
  auto stop_at = [&stop](std::size_t row, std::size_t col, const std::string* message) {
    if (row < stop.row || (row == stop.row && col < stop.col)) stop = {row, col, message};
  };
  if (!av.empty() && b.fault) stop_at(0, bv.size(), &*b.fault);
  if (a.tame && b.tame) {
    const bool a_zero = a.first_zero < av.size();
    const bool b_zero = b.first_zero < bv.size();
    if (kRow.zeros_invalid && a_zero && b_zero) {
      stop_at(a.first_zero, b.first_zero, &InvalidOperationMessage());
    }
    if (kRow.zero_b_divides && b_zero) {
      if (const auto row = FirstNonZero(av)) stop_at(*row, b.first_zero, &ZeroDivideMessage());
    }
    if (kRow.zero_a_divides && a_zero) {
      if (const auto col = FirstNonZero(bv)) stop_at(a.first_zero, *col, &ZeroDivideMessage());
    }
  }
  return stop;
}

}  // namespace brelune::detail
