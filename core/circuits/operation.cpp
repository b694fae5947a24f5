#include "core/circuits/operation.h"

#include "core/numbers/exact_rational.h"

namespace brelune::operation_rows {

std::optional<ExactRational> ProductExact(const ExactDecimal& a, const ExactDecimal& b) {
  return ExactRational(a * b);
}

// 0/0 for two zero parts, as in extended arithmetic.
std::optional<ExactRational> ParallelExact(const ExactDecimal& a, const ExactDecimal& b) {
  return ExactRational::Quotient(a * b, a + b);
}

std::optional<ExactRational> SumExact(const ExactDecimal& a, const ExactDecimal& b) {
  return ExactRational(a + b);
}

// Nothing when both parts are zero (0/0).
std::optional<ExactRational> RatioExact(const ExactDecimal& a, const ExactDecimal& b) {
  return DividerRatio(a, b);
}

// Nothing when B is zero (x/0, or 0/0 with A zero too).
std::optional<ExactRational> GainExact(const ExactDecimal& a, const ExactDecimal& b) {
  return FeedbackGain(a, b);
}

}  // namespace brelune::operation_rows

namespace brelune {

std::optional<ExactRational> CombineExact(Operation operation, const ExactDecimal& a,
                                          const ExactDecimal& b) {
  return RowOf(operation).exact(a, b);
}

}  // namespace brelune
