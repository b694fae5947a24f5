#pragma once

// Exact in decimals: the combinations of exact candidate values. A product and a sum are
// decimals; a product over sum, a divider ratio B/(A+B), a gain 1 + A/B and a parallel
// network are quotients of decimals, kept unreduced (reduction is only needed for text).

#include <compare>
#include <optional>
#include <span>

#include "core/numbers/exact_decimal.h"

namespace brelune {

// numerator / denominator with a positive denominator.
struct ExactRational {
  ExactDecimal numerator;
  ExactDecimal denominator = ExactDecimal::FromInteger(1);

  ExactRational() = default;
  // A decimal is a rational over 1; implicit so that every exact answer takes decimals too.
  ExactRational(ExactDecimal value);  // NOLINT(google-explicit-constructor)
  // Nothing when the denominator is zero.
  static std::optional<ExactRational> Quotient(ExactDecimal numerator, ExactDecimal denominator);

  bool IsZero() const { return numerator.IsZero(); }
  int Sign() const { return numerator.Sign(); }
  // Whether the denominator is exactly 1 (the value is the numerator as it stands).
  bool OverOne() const;
};

ExactRational operator-(ExactRational a);
ExactRational operator+(const ExactRational& a, const ExactRational& b);
ExactRational operator-(const ExactRational& a, const ExactRational& b);
ExactRational operator*(const ExactRational& a, const ExactRational& b);
// Nothing when b is zero.
std::optional<ExactRational> Divide(const ExactRational& a, const ExactRational& b);

std::strong_ordering operator<=>(const ExactRational& a, const ExactRational& b);
bool operator==(const ExactRational& a, const ExactRational& b);

// An estimate in extended, as ToLongDouble of a decimal: for ranking, not for answers.
long double ToLongDouble(const ExactRational& a);

// A divider's ratio B / (A + B); nothing when A + B is zero.
std::optional<ExactRational> DividerRatio(const ExactRational& a, const ExactRational& b);
// A non-inverting amplifier's gain 1 + A / B; nothing when B is zero.
std::optional<ExactRational> FeedbackGain(const ExactRational& a, const ExactRational& b);
// Parts in series: their sum (0 for no parts).
ExactRational SeriesValue(std::span<const ExactRational> parts);
// Parts in parallel: 1 / (1/x1 + 1/x2 + ...), taken as the product of the parts over the
// sum of the products leaving one out, so a single zero part (a short) gives 0, as the
// product over sum does; nothing when that denominator is zero (two zero parts, or none).
std::optional<ExactRational> ParallelValue(std::span<const ExactRational> parts);

}  // namespace brelune
