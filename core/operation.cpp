/*
 * Gives the exact product, product over sum and sum of two decimals as rationals; only product
 * over sum can come back empty, when a + b is zero.
 */
#include "core/operation.h"

#include "core/exact_rational.h"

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

}  // namespace brelune::operation_rows
