#pragma once

// The design tasks as requests (see requests.h for the conventions): an RC filter's cutoff
// 1/(2 pi R C), an LC circuit's resonance 1/(2 pi sqrt(L C)), a 555 astable's frequency
// 1/(ln 2 (R1 + 2 R2) C) with its duty (R1 + R2)/(R1 + 2 R2), and an LED's resistor. pi and
// ln 2 are taken to 40 digits (core/circuits/design.h). Answers are ranked by the exact
// frequency deviation, nearest first, equal deviations in loop order (R or L outer, then
// R2, then C, each ascending).

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/answers/pair_answers.h"
#include "core/circuits/tolerance_band.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"
#include "core/requests/requests.h"

namespace brelune {

// The defaults of the design tasks' parts.
ValueRange DefaultRcResistorRange();        // 100 to 1M
ValueRange DefaultRcCapacitorRange();       // 100p to 10u
ValueRange DefaultLcInductorRange();        // 1n to 10m
ValueRange DefaultLcCapacitorRange();       // 1p to 10u
ValueRange DefaultAstableResistorRange();   // 1k to 1M
ValueRange DefaultAstableCapacitorRange();  // 100p to 100u
inline constexpr std::string_view kDefaultDesignCapacitorSeries = "E12";
inline constexpr std::string_view kDefaultInductorSeries = "E12";

// What the three frequency tasks share. `first` is R (rc, astable) or L (lc), `second` C;
// the band's `a` is first's tolerance, `b` C's. With `guaranteed` (needs `tolerance` and
// `band`), only answers whose whole band lies within the tolerance, by the farther end.
struct FrequencyRequest {
  ExactDecimal frequency;  // > 0
  PartsSource first = FromSeries{};
  PartsSource second = FromSeries{};
  std::size_t count = kDefaultAnswerCount;
  std::optional<ExactDecimal> tolerance;  // percent of the frequency
  std::optional<BandTolerances> band;     // `source` unused
  bool guaranteed = false;
};
struct RcRequest : FrequencyRequest {};
struct LcRequest : FrequencyRequest {};
// R1 and R2 both from `first`; only pairs whose duty lies within duty_low to duty_high
// percent, both ends included.
struct AstableRequest : FrequencyRequest {
  ExactDecimal duty_low = ExactDecimal::FromInteger(50);
  ExactDecimal duty_high = ExactDecimal::FromInteger(100);
};

// One answer: its parts (R, C; L, C; R1, R2, C), its frequency, exact (for lc the root as
// SquareRootNear gives it, which every text rounds as the root itself), the exact deviation
// (f - F) / F as the same kind of value, the product RC or LC, the astable's duty, and the
// band of frequencies when the request has one.
struct DesignRecord {
  std::vector<ExactDecimal> parts;
  ExactRational frequency;
  bool frequency_exact = true;
  std::optional<ExactDecimal> product;
  std::optional<ExactRational> duty;
  std::optional<ToleranceBand> band;
};

class DesignAnswerList {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  DesignRecord Record(std::size_t k) const { return record_(k); }
  bool stopped = false;

 private:
  friend struct DesignListBuilder;
  std::size_t size_ = 0;
  std::function<DesignRecord(std::size_t)> record_;
};

DesignAnswerList FindAnswers(const RcRequest& request, std::stop_token stop = {},
                             SearchProgress* progress = nullptr);
DesignAnswerList FindAnswers(const LcRequest& request, std::stop_token stop = {},
                             SearchProgress* progress = nullptr);
DesignAnswerList FindAnswers(const AstableRequest& request, std::stop_token stop = {},
                             SearchProgress* progress = nullptr);

// led: the resistor (supply - forward) / current and the values of `resistors` nearest it,
// the largest at or below and the smallest at or above (one when they are the same).
struct LedRequest {
  ExactDecimal supply;   // above forward
  ExactDecimal forward;  // 0 or more
  ExactDecimal current;  // > 0
  PartsSource resistors = FromSeries{};
};
struct LedRecord {
  ExactDecimal resistor;
  ExactRational computed;               // (supply - forward) / current
  ExactRational current;                // through the resistor
  ExactRational power;                  // taken by the resistor
  std::optional<ExactRational> rating;  // the next usual rating, none above 2 W
};
std::vector<LedRecord> FindAnswers(const LedRequest& request);

}  // namespace brelune
