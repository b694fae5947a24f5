#pragma once

#include <optional>
#include <string_view>

#include "core/numbers/exact_decimal.h"
#include "core/scan/search.h"

// The quick question "which standard value is closest to 4.65k", answered on one side's
// values with the search's own arithmetic.
namespace brelune {

struct NearestValues {
  bool rejected = false;             // the wanted value's last character is no suffix
  long double wanted = 0;            // V, in base units, when not rejected
  std::optional<long double> below;  // the largest value <= V; none when all lie above
  std::optional<long double> above;  // the smallest value >= V; none when all lie below
};

// Walks the side's values as the search walks side A (each prefix, each candidate, the
// candidate text read back and multiplied by the prefix's factor) and keeps the nearest
// ones on either side of the wanted value, compared exactly. A value equal to V is both.
// Raises Error as the search does: for the wanted value's conversion faults and for a
// candidate text that does not convert once reached.
NearestValues FindNearest(std::string_view wanted, char separator, const SideRange& side);

struct ExactNearestValues {
  std::optional<ExactDecimal> below;  // the largest value <= V exactly
  std::optional<ExactDecimal> above;  // the smallest value >= V exactly
};

// The same walk on the candidates' exact values against the exact wanted value: an exact
// hit is both. Raises Error for a candidate text that does not convert, once reached.
ExactNearestValues FindNearestExact(const ExactDecimal& wanted, char separator,
                                    const SideRange& side);

}  // namespace brelune
