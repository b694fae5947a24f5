#pragma once

// A divider's or a regulator's output, band and currents from its two resistors, exactly:
// R1 the upper resistor, R2 the lower one, in every form.
//   divider:  Vout = Vin x R2' / (R1 + R2'), R2' = R2 // RL with a load RL across R2;
//   feedback: the reference across R2 (a feedback pin), Vout = Vref x (1 + R1 / R2);
//   adjust:   the reference across R1 (output to adjust pin), Vout = Vref x (1 + R2 / R1)
//             + Iadj x R2, Iadj the adjust pin's current (0 or more) flowing down R2.

#include <optional>

#include "core/circuits/tolerance_band.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

enum class CircuitKind { Divider, Feedback, Adjust };

struct CircuitForm {
  CircuitKind kind = CircuitKind::Divider;
  ExactDecimal source;               // > 0: Vin, or Vref
  std::optional<ExactDecimal> load;  // divider only: RL > 0 across R2
  ExactDecimal adjust_current;       // adjust only: Iadj, 0 or more

  // Whether the output depends on R1 / R2 alone, so that 2.4k/910 and 24k/9.1k give one
  // output: no load, no adjust pin's current.
  bool RatioOnly() const { return !load && adjust_current.IsZero(); }
};

// Nothing where the pair has no output: R1 = R2 = 0 for a divider, R2 = 0 for feedback,
// R1 = 0 for the adjust form.
std::optional<ExactRational> CircuitOutput(const CircuitForm& form, const ExactDecimal& r1,
                                           const ExactDecimal& r2);

// The output's lowest and highest with R1, R2 and the source each anywhere within its
// percent. The output is monotonic in each of them (rising in the source and R2, falling in
// R1, in every form: Iadj >= 0 keeps the adjust form rising in R2), so its ends over the box
// of tolerances lie at two opposite corners, worked exactly. Nothing where CircuitOutput
// has none.
std::optional<ToleranceBand> CircuitBand(const CircuitForm& form, const ExactDecimal& r1,
                                         const ExactDecimal& r2, const ExactDecimal& r1_percent,
                                         const ExactDecimal& r2_percent,
                                         const ExactDecimal& source_percent);

// The currents and powers at the nominal values. `current` is what the request's current
// options check: a divider's input current Vin / (R1 + R2 // RL), a regulator's current
// through the resistor the reference sits across (Vref / R2, or Vref / R1 in the adjust
// form). Each power is I^2 x R with the current through that resistor (under a load R2
// carries Vout / R2; in the adjust form R2 carries Vref / R1 + Iadj).
struct CircuitCurrents {
  ExactRational current;
  ExactRational power_r1;
  ExactRational power_r2;
};
std::optional<CircuitCurrents> CurrentsOf(const CircuitForm& form, const ExactDecimal& r1,
                                          const ExactDecimal& r2);

}  // namespace brelune
