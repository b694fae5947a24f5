#include "core/circuits/circuit_form.h"

#include <array>
#include <span>
#include <utility>

namespace brelune {
namespace {

// The output as a quotient of decimals: every form's formula multiplied out.
std::optional<ExactRational> Output(CircuitKind kind, const ExactDecimal& source,
                                    const std::optional<ExactDecimal>& load,
                                    const ExactDecimal& adjust, const ExactDecimal& r1,
                                    const ExactDecimal& r2) {
  switch (kind) {
    case CircuitKind::Divider:
      if (!load) return ExactRational::Quotient(source * r2, r1 + r2);
      // Vin R2 RL / (R1 (R2 + RL) + R2 RL).
      return ExactRational::Quotient(source * r2 * *load, r1 * (r2 + *load) + r2 * *load);
    case CircuitKind::Feedback:
      return ExactRational::Quotient(source * (r1 + r2), r2);
    case CircuitKind::Adjust:
      // (Vref (R1 + R2) + Iadj R2 R1) / R1.
      return ExactRational::Quotient(source * (r1 + r2) + adjust * r2 * r1, r1);
  }
  return std::nullopt;
}

ExactRational Square(const ExactRational& x) { return x * x; }

}  // namespace

std::optional<ExactRational> CircuitOutput(const CircuitForm& form, const ExactDecimal& r1,
                                           const ExactDecimal& r2) {
  return Output(form.kind, form.source, form.load, form.adjust_current, r1, r2);
}

std::optional<ToleranceBand> CircuitBand(const CircuitForm& form, const ExactDecimal& r1,
                                         const ExactDecimal& r2, const ExactDecimal& r1_percent,
                                         const ExactDecimal& r2_percent,
                                         const ExactDecimal& source_percent) {
  // The corners are decimals: each part times 1 -/+ p/100.
  const auto factor = [](const ExactDecimal& percent, int direction) {
    const ExactDecimal share = ScaledByPowerOfTen(percent, -2);
    return direction < 0 ? ExactDecimal::FromInteger(1) - share
                         : ExactDecimal::FromInteger(1) + share;
  };
  // +1 where the output rises in the part: feedback's 1 + R1 / R2 rises in R1 and falls in
  // R2, the divider and the adjust form the other way round.
  const int r1_trend = form.kind == CircuitKind::Feedback ? +1 : -1;
  const int r2_trend = -r1_trend;
  const auto at = [&](int direction) {
    return Output(form.kind, form.source * factor(source_percent, direction), form.load,
                  form.adjust_current, r1 * factor(r1_percent, direction * r1_trend),
                  r2 * factor(r2_percent, direction * r2_trend));
  };
  std::optional<ExactRational> lowest = at(-1);
  std::optional<ExactRational> highest = at(+1);
  if (!lowest || !highest) return std::nullopt;
  return ToleranceBand{std::move(*lowest), std::move(*highest)};
}

std::optional<CircuitCurrents> CurrentsOf(const CircuitForm& form, const ExactDecimal& r1,
                                          const ExactDecimal& r2) {
  const std::optional<ExactRational> output = CircuitOutput(form, r1, r2);
  if (!output) return std::nullopt;
  CircuitCurrents out;
  switch (form.kind) {
    case CircuitKind::Divider: {
      // The input's current: Vin (R2 + RL) / (R1 (R2 + RL) + R2 RL), or Vin / (R1 + R2).
      const std::optional<ExactRational> current =
          form.load ? ExactRational::Quotient(form.source * (r2 + *form.load),
                                              r1 * (r2 + *form.load) + r2 * *form.load)
                    : ExactRational::Quotient(form.source, r1 + r2);
      if (!current) return std::nullopt;
      out.current = *current;
      out.power_r1 = Square(out.current) * ExactRational(r1);
      // Vout^2 / R2; a short across R2 takes no power.
      out.power_r2 = r2.IsZero() ? ExactRational() : *Divide(Square(*output), ExactRational(r2));
      return out;
    }
    case CircuitKind::Feedback: {
      out.current = *ExactRational::Quotient(form.source, r2);
      out.power_r1 = Square(out.current) * ExactRational(r1);
      out.power_r2 = Square(out.current) * ExactRational(r2);
      return out;
    }
    case CircuitKind::Adjust: {
      out.current = *ExactRational::Quotient(form.source, r1);
      out.power_r1 = Square(out.current) * ExactRational(r1);
      out.power_r2 = Square(out.current + ExactRational(form.adjust_current)) * ExactRational(r2);
      return out;
    }
  }
  return std::nullopt;
}

}  // namespace brelune
