/*
 * Builds exact fractions of decimals and does arithmetic and comparison on them by
 * cross-multiplying, without ever reducing. Results with a denominator other than 1 are made in
 * Quotient, which keeps the denominator positive; the operators and the circuit formulas below
 * rely on that. When the operands are plain decimals over 1, sums, products and comparisons skip
 * the cross products.
 */
#include "core/numbers/exact_rational.h"

#include <utility>

namespace brelune {

ExactRational::ExactRational(ExactDecimal value) : numerator(std::move(value)) {}

std::optional<ExactRational> ExactRational::Quotient(ExactDecimal numerator,
                                                     ExactDecimal denominator) {
  if (denominator.IsZero()) return std::nullopt;
  ExactRational r;
  // The sign moves to the numerator, so 4 / -6 is stored as -4 / 6 and Sign() can read the
  // numerator alone.
  if (denominator.negative) {
    numerator = -std::move(numerator);
    denominator.negative = false;
  }
  r.numerator = std::move(numerator);
  r.denominator = std::move(denominator);
  return r;
}

bool ExactRational::OverOne() const {
  // Looks at the stored form, not the value: an unreduced 2/2 does not count and takes the general
  // path.
  return denominator.exponent == 0 && denominator.significand.IsOne();
}

ExactRational operator-(ExactRational a) {
  a.numerator = -std::move(a.numerator);
  return a;
}

ExactRational operator+(const ExactRational& a, const ExactRational& b) {
  if (a.OverOne() && b.OverOne()) return ExactRational(a.numerator + b.numerator);
  if (b.OverOne())
    return *ExactRational::Quotient(a.numerator + b.numerator * a.denominator, a.denominator);
  if (a.OverOne())
    return *ExactRational::Quotient(a.numerator * b.denominator + b.numerator, b.denominator);
  // Dereferencing is sound because both denominators are positive, so their product cannot be
  // zero. Nothing is reduced: 1/2 + 1/2 gives 4/4.
  return *ExactRational::Quotient(a.numerator * b.denominator + b.numerator * a.denominator,
                                  a.denominator * b.denominator);
}

ExactRational operator-(const ExactRational& a, const ExactRational& b) { return a + (-b); }

ExactRational operator*(const ExactRational& a, const ExactRational& b) {
  if (a.OverOne() && b.OverOne()) return ExactRational(a.numerator * b.numerator);
  return *ExactRational::Quotient(a.numerator * b.numerator, a.denominator * b.denominator);
}

std::optional<ExactRational> Divide(const ExactRational& a, const ExactRational& b) {
  // A negative b makes this denominator negative, which Quotient then corrects; a zero b makes it
  // zero and yields nothing.
  return ExactRational::Quotient(a.numerator * b.denominator, a.denominator * b.numerator);
}

std::strong_ordering operator<=>(const ExactRational& a, const ExactRational& b) {
  if (a.Sign() != b.Sign()) return a.Sign() <=> b.Sign();
  if (a.OverOne() && b.OverOne()) return a.numerator <=> b.numerator;
  // Cross-multiplying keeps the order only because both denominators are positive; 1/3 and 2/6
  // compare as 6 and 6, hence equal.
  return a.numerator * b.denominator <=> b.numerator * a.denominator;
}

bool operator==(const ExactRational& a, const ExactRational& b) { return (a <=> b) == 0; }

long double ToLongDouble(const ExactRational& a) {
  if (a.OverOne()) return ToLongDouble(a.numerator);
  return ToLongDouble(a.numerator) / ToLongDouble(a.denominator);
}

std::optional<ExactRational> DividerRatio(const ExactRational& a, const ExactRational& b) {
  return Divide(b, a + b);
}

std::optional<ExactRational> FeedbackGain(const ExactRational& a, const ExactRational& b) {
  std::optional<ExactRational> ratio = Divide(a, b);
  if (!ratio) return std::nullopt;
  return ExactRational(ExactDecimal::FromInteger(1)) + *ratio;
}

ExactRational SeriesValue(std::span<const ExactRational> parts) {
  ExactRational sum;
  for (const ExactRational& part : parts) sum = sum + part;
  return sum;
}

std::optional<ExactRational> ParallelValue(std::span<const ExactRational> parts) {
  // x_i = p_i / q_i: 1 / sum(q_i / p_i) = prod(p) / sum_i(q_i prod_{j != i} p_j).
  ExactDecimal numerator = ExactDecimal::FromInteger(1);
  ExactDecimal denominator;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    numerator = numerator * parts[i].numerator;
    ExactDecimal term = parts[i].denominator;
    for (std::size_t j = 0; j < parts.size(); ++j)
      if (j != i) term = term * parts[j].numerator;
    // For 2 and 3 the terms are 3 and 2, giving 6/5.
    denominator = denominator + term;
  }
  return ExactRational::Quotient(std::move(numerator), std::move(denominator));
}

}  // namespace brelune
