#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

#include "core/numbers/checked_float.h"

// The operations a pair combines by, one row each in one table: the formula, the facts the
// fast scans rely on, the caption the window's selector shows and the command line's word.
// The scans, the ranked search, distinct pairs, the reachability test and the fault rules
// read these facts; nothing else looks at which operation it is for its arithmetic.
namespace brelune {

struct ExactDecimal;
struct ExactRational;

// How a pair (A, B) combines into one value; its number is the item index in the window's
// operation selector and the row's place in the table.
enum class Operation {
  Product,         // A x B: a time constant RC
  ProductOverSum,  // (A x B) / (A + B): two resistors in parallel, two capacitors in series
  Sum,             // A + B: resistors in series, capacitors in parallel
  Ratio,           // B / (A + B): a divider's ratio, A the upper part, B the lower one
  Gain,            // 1 + A / B: a feedback network's or a non-inverting amplifier's gain
};

// How the combination moves when one part grows and the other stays (both parts > 0).
enum class Trend { Rising, Falling };

// One operation. The scans rely on these promises for parts that are 0 or lie within
// [1e-2000, 1e2000] (their "tame" values; any other value takes the plain loop):
// - the combination is 0 or more, and monotonic in each part while the other is positive,
//   as `in_a` and `in_b` say;
// - scaling a part by t >= 1 scales the exact combination by a factor between 1/t and t;
// - `raw` and the inverses are within 8 units in the last place (2^-64) of the exact values,
//   and `raw` equals `checked` wherever `checked` raises nothing;
// - `checked` faults only where the zero rules say.
// The scans widen every bound by 1e-12 relative, far above these roundings, and check each
// candidate exactly; tests/core/operation_test.cpp holds every row to these promises.
struct OperationRow {
  Operation operation;
  std::string_view caption;  // the item in the window's operation selector
  std::string_view word;     // the value of the command line's --operation

  // The combination in checked extended arithmetic, what every search stores: 0/0 raises the
  // invalid-operation error, x/0 the zero-divide error, a result beyond range the overflow.
  long double (*checked)(long double a, long double b);
  // The same expression without the checks, for the scans' inner loops.
  long double (*raw)(long double a, long double b);
  // The exact combination of exact parts (core/exact_rational.h), for the answers exact in
  // decimals; nothing where `checked` faults on a division by zero.
  std::optional<ExactRational> (*exact)(const ExactDecimal& a, const ExactDecimal& b);

  Trend in_a;
  Trend in_b;
  // f(A, B) = f(B, A): a pair and its reverse give the same value, so distinct pairs count
  // them once, and the inverse in A is the inverse in B with the parts swapped.
  bool symmetric;

  // The B at which the combination with A (> 0) reaches r, as b_at(a, prepare(a), r), so
  // that what depends on A alone is worked once per row of A. Where no B >= 0 gives r: a
  // value of 0 or less when every B >= 0 lies past r (f(A, 0) is already beyond it in the
  // direction of in_b), +infinity when none reaches it. Never NaN for r >= 0.
  long double (*prepare)(long double a);
  long double (*b_at)(long double a, long double prepared, long double r);
  // The same in A for B > 0, alike; null for a symmetric row (b_at serves), or when unknown
  // (the scans then try every row of A).
  long double (*a_at)(long double b, long double r);

  // Where `checked` faults on parts that are 0 or positive.
  bool zeros_invalid;   // A = B = 0 gives 0/0: the invalid-operation error
  bool zero_b_divides;  // A > 0, B = 0 gives x/0: the zero-divide error
  bool zero_a_divides;  // A = 0, B > 0 gives x/0
};

namespace operation_rows {

// The exact formulas are in core/operation.cpp, where the exact types are complete.
std::optional<ExactRational> ProductExact(const ExactDecimal& a, const ExactDecimal& b);
std::optional<ExactRational> ParallelExact(const ExactDecimal& a, const ExactDecimal& b);
std::optional<ExactRational> SumExact(const ExactDecimal& a, const ExactDecimal& b);
std::optional<ExactRational> RatioExact(const ExactDecimal& a, const ExactDecimal& b);
std::optional<ExactRational> GainExact(const ExactDecimal& a, const ExactDecimal& b);

inline long double ProductChecked(long double a, long double b) { return CheckedMul(a, b); }
inline long double ProductRaw(long double a, long double b) { return a * b; }
// Both keys of a row as r x (1 / A): one division per row, two roundings per key.
inline long double Reciprocal(long double a) { return 1 / a; }
inline long double ProductBAt(long double, long double reciprocal, long double r) {
  return r * reciprocal;
}

inline long double ParallelChecked(long double a, long double b) {
  return CheckedDiv(CheckedMul(a, b), CheckedAdd(a, b));
}
inline long double ParallelRaw(long double a, long double b) { return (a * b) / (a + b); }
inline long double Itself(long double a) { return a; }
// Below A for every B: r >= A is never reached.
inline long double ParallelBAt(long double a, long double, long double r) {
  return r < a ? (r * a) / (a - r) : std::numeric_limits<long double>::infinity();
}

inline long double SumChecked(long double a, long double b) { return CheckedAdd(a, b); }
inline long double SumRaw(long double a, long double b) { return a + b; }
inline long double SumBAt(long double a, long double, long double r) { return r - a; }

inline long double RatioChecked(long double a, long double b) {
  return CheckedDiv(b, CheckedAdd(a, b));
}
inline long double RatioRaw(long double a, long double b) { return b / (a + b); }
// Below 1 for every B: r >= 1 is never reached.
inline long double RatioBAt(long double a, long double, long double r) {
  return r < 1 ? (r * a) / (1 - r) : std::numeric_limits<long double>::infinity();
}
// r = 0 gives +infinity (no A reaches it), r >= 1 a value <= 0 (every A lies past it).
inline long double RatioAAt(long double b, long double r) { return b * (1 - r) / r; }

inline long double GainChecked(long double a, long double b) {
  return CheckedAdd(1, CheckedDiv(a, b));
}
inline long double GainRaw(long double a, long double b) { return 1 + a / b; }
// Above 1 for every B: r <= 1 is never reached.
inline long double GainBAt(long double a, long double, long double r) {
  return r > 1 ? a / (r - 1) : std::numeric_limits<long double>::infinity();
}
// r <= 1 gives a value <= 0: every A lies past it.
inline long double GainAAt(long double b, long double r) { return (r - 1) * b; }

}  // namespace operation_rows

inline constexpr OperationRow kProductRow = {
    Operation::Product,
    "ValA x ValB",
    "product",
    operation_rows::ProductChecked,
    operation_rows::ProductRaw,
    operation_rows::ProductExact,
    Trend::Rising,
    Trend::Rising,
    true,
    operation_rows::Reciprocal,
    operation_rows::ProductBAt,
    nullptr,
    false,
    false,
    false,
};

inline constexpr OperationRow kProductOverSumRow = {
    Operation::ProductOverSum,
    "(ValA x ValB) / (ValA + ValB)",
    "parallel",
    operation_rows::ParallelChecked,
    operation_rows::ParallelRaw,
    operation_rows::ParallelExact,
    Trend::Rising,
    Trend::Rising,
    true,
    operation_rows::Itself,
    operation_rows::ParallelBAt,
    nullptr,
    true,
    false,
    false,
};

inline constexpr OperationRow kSumRow = {
    Operation::Sum,
    "ValA + ValB",
    "sum",
    operation_rows::SumChecked,
    operation_rows::SumRaw,
    operation_rows::SumExact,
    Trend::Rising,
    Trend::Rising,
    true,
    operation_rows::Itself,
    operation_rows::SumBAt,
    nullptr,
    false,
    false,
    false,
};

// Neither is symmetric: a divider's upper and lower parts do not trade places.
inline constexpr OperationRow kRatioRow = {
    Operation::Ratio,
    "ValB / (ValA + ValB)",
    "ratio",
    operation_rows::RatioChecked,
    operation_rows::RatioRaw,
    operation_rows::RatioExact,
    Trend::Falling,
    Trend::Rising,
    false,
    operation_rows::Itself,
    operation_rows::RatioBAt,
    operation_rows::RatioAAt,
    true,
    false,
    false,
};

inline constexpr OperationRow kGainRow = {
    Operation::Gain,
    "1 + ValA / ValB",
    "gain",
    operation_rows::GainChecked,
    operation_rows::GainRaw,
    operation_rows::GainExact,
    Trend::Rising,
    Trend::Falling,
    false,
    operation_rows::Itself,
    operation_rows::GainBAt,
    operation_rows::GainAAt,
    true,
    true,
    false,
};

// The table, in the order of the Operation numbers. The window's selector shows the first
// kWindowOperationCount rows, in this order; the command line takes them all.
inline constexpr std::array<const OperationRow*, 5> kOperations = {
    &kProductRow, &kProductOverSumRow, &kSumRow, &kRatioRow, &kGainRow};
inline constexpr int kOperationCount = static_cast<int>(kOperations.size());
inline constexpr int kWindowOperationCount = 3;

static_assert(
    [] {
      for (std::size_t i = 0; i < kOperations.size(); ++i) {
        if (kOperations[i]->operation != static_cast<Operation>(i)) return false;
      }
      return true;
    }(),
    "the table lists the operations in the order of their numbers");

// The row of an operation; a number outside the table takes the sum's row, as the window
// takes any other item index for the sum.
constexpr const OperationRow& RowOf(Operation operation) {
  const auto i = static_cast<std::size_t>(operation);
  return *kOperations[i < kOperations.size() ? i : static_cast<std::size_t>(Operation::Sum)];
}

// The combination of A and B in checked extended arithmetic (the row's `checked`).
inline long double Combine(Operation operation, long double a, long double b) {
  return RowOf(operation).checked(a, b);
}

// The operation whose command-line word is `word`; nothing for an unknown word.
constexpr std::optional<Operation> OperationFromWord(std::string_view word) {
  for (const OperationRow* row : kOperations) {
    if (row->word == word) return row->operation;
  }
  return std::nullopt;
}

// Calls f.template operator()<row>() with the operation's row as a constant (the same rule
// as RowOf), so that a scan's inner loop is built for each row with its formula inlined.
template <std::size_t I = 0, class F>
decltype(auto) WithRow(Operation operation, F&& f) {
  if constexpr (I == 0) operation = RowOf(operation).operation;
  if constexpr (I + 1 < kOperations.size()) {
    if (operation != kOperations[I]->operation) return WithRow<I + 1>(operation, f);
  }
  return f.template operator()<*kOperations[I]>();
}

// The exact value of a pair under an operation of the search (its row's `exact`): A x B,
// (A x B) / (A + B), A + B. Nothing where the windows' arithmetic faults on division (0/0
// for two zero parts).
std::optional<ExactRational> CombineExact(Operation operation, const ExactDecimal& a,
                                          const ExactDecimal& b);

}  // namespace brelune
