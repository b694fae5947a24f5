#pragma once

// Operation rows the table does not hold, each falling in one part, so that the scans'
// handling of a falling part and of a row that is not symmetric is tested before an
// operation needs it: B / (A + B), falling in A, and 1 + A / B, falling in B.

#include <limits>
#include <optional>

#include "core/checked_float.h"
#include "core/exact_rational.h"
#include "core/operation.h"

namespace brelune::testing_rows {

inline long double RatioChecked(long double a, long double b) {
  return CheckedDiv(b, CheckedAdd(a, b));
}
inline long double RatioRaw(long double a, long double b) { return b / (a + b); }
inline std::optional<ExactRational> RatioExact(const ExactDecimal& a, const ExactDecimal& b) {
  return DividerRatio(a, b);
}
inline long double Itself(long double a) { return a; }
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
inline std::optional<ExactRational> GainExact(const ExactDecimal& a, const ExactDecimal& b) {
  return FeedbackGain(a, b);
}
// Above 1 for every B: r <= 1 is never reached.
inline long double GainBAt(long double a, long double, long double r) {
  return r > 1 ? a / (r - 1) : std::numeric_limits<long double>::infinity();
}
// r <= 1 gives a value <= 0: every A lies past it.
inline long double GainAAt(long double b, long double r) { return (r - 1) * b; }

// The operation number is unused by the scans; these rows are never looked up by it.
inline constexpr OperationRow kRatioRow = {
    Operation::Sum, "ValB / (ValA + ValB)", "ratio", RatioChecked, RatioRaw, RatioExact,
    Trend::Falling, Trend::Rising, false, Itself, RatioBAt, RatioAAt,
    true, false, false,
};
// The same without the inverse in A: every row of A is tried.
inline constexpr OperationRow kRatioUnboundedRow = {
    Operation::Sum, "ValB / (ValA + ValB)", "ratio", RatioChecked, RatioRaw, RatioExact,
    Trend::Falling, Trend::Rising, false, Itself, RatioBAt, nullptr,
    true, false, false,
};
inline constexpr OperationRow kGainRow = {
    Operation::Sum, "1 + ValA / ValB", "gain", GainChecked, GainRaw, GainExact,
    Trend::Rising, Trend::Falling, false, Itself, GainBAt, GainAAt,
    true, true, false,
};

}  // namespace brelune::testing_rows
