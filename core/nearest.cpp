/*
 * Finds the nearest values at or below and at or above a wanted number by trying each candidate
 * under each unit of a side, with no order assumed among them.
 */
#include "core/nearest.h"

#include <cstdint>
#include <string>

#include "core/checked_float.h"
#include "core/number_text.h"
#include "core/prefix.h"
#include "core/wanted_value.h"

namespace brelune {

NearestValues FindNearest(std::string_view wanted, char separator, const SideRange& side) {
  NearestValues result;
  const WantedValue parsed = ParseWantedValue(wanted, separator);
  if (parsed.rejected) {
    result.rejected = true;
    return result;
  }
  const long double v = parsed.value;
  result.wanted = v;
  const bool units_run = side.unit_low >= 0 && side.unit_low < kPrefixCount &&
                         side.unit_high >= 0 && side.unit_high < kPrefixCount;
  if (!units_run) return result;
  // An index outside the list gives an empty text, which ReadNumber refuses with an Error, so it
  // is not skipped.
  auto text = [&](std::int64_t index) -> std::string_view {
    if (side.candidates == nullptr || index < 0 ||
        index >= static_cast<std::int64_t>(side.candidates->size())) {
      return {};
    }
    return (*side.candidates)[static_cast<std::size_t>(index)];
  };
  for (int i = side.unit_low; i <= side.unit_high; ++i) {
    for (std::int64_t j = side.candidate_low; j <= side.candidate_high; ++j) {
      const long double x = CheckedMul(ReadNumber(text(j), separator), UnitFactor[i]);
      // An exact hit fills both sides: for 5, candidates 4.7 and 5.1 give those two, but adding 5
      // makes both 5.
      if (x <= v && (!result.below || x > *result.below)) result.below = x;
      if (x >= v && (!result.above || x < *result.above)) result.above = x;
    }
  }
  return result;
}

}  // namespace brelune
