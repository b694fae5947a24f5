/*
 * Both searches walk a side's prefixes in the outer loop and its candidates in the inner one,
 * narrowing a lower and an upper neighbour of the wanted value as they go. One parses the wanted
 * text and works in long double, while the other takes an exact decimal and compares without
 * rounding.
 */
#include "core/requests/nearest.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/catalog/wanted_value.h"
#include "core/numbers/checked_float.h"
#include "core/text/exact_number.h"
#include "core/text/number_text.h"
#include "core/text/prefix.h"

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
  // Both ends must index the prefix table. Otherwise the result keeps the parsed wanted value but
  // has no neighbours.
  const bool units_run = side.unit_low >= 0 && side.unit_low < kPrefixCount &&
                         side.unit_high >= 0 && side.unit_high < kPrefixCount;
  if (!units_run) return result;
  // A null list or an index outside it reads as empty text, so the walk never indexes out of
  // bounds.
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
      // For V = 4650, the values 4300 and 4700 end up as below and above. An x equal to V passes
      // both tests.
      if (x <= v && (!result.below || x > *result.below)) result.below = x;
      if (x >= v && (!result.above || x < *result.above)) result.above = x;
    }
  }
  return result;
}

ExactNearestValues FindNearestExact(const ExactDecimal& wanted, char separator,
                                    const SideRange& side) {
  ExactNearestValues result;
  const bool units_run = side.unit_low >= 0 && side.unit_low < kPrefixCount &&
                         side.unit_high >= 0 && side.unit_high < kPrefixCount;
  if (!units_run) return result;
  // Holds each candidate's value without a prefix, so its text is converted once however many
  // prefixes follow.
  std::vector<std::optional<ExactDecimal>> read;
  for (int i = side.unit_low; i <= side.unit_high; ++i) {
    const std::int64_t exponent = kPrefixes[static_cast<std::size_t>(i)].exponent;
    for (std::int64_t j = side.candidate_low; j <= side.candidate_high; ++j) {
      const bool listed = side.candidates != nullptr && j >= 0 &&
                          j < static_cast<std::int64_t>(side.candidates->size());
      if (!listed) {
        CandidateValue("", Prefix::None, separator);  // raises, as the search does
        continue;
      }
      const auto k = static_cast<std::size_t>(j);
      read.resize(side.candidates->size());
      if (!read[k]) read[k] = CandidateValue((*side.candidates)[k], Prefix::None, separator);
      // Only the power of ten changes per prefix: 4.7 with exponent 3 gives exactly 4700.
      const ExactDecimal x = ScaledByPowerOfTen(*read[k], exponent);
      if (x <= wanted && (!result.below || x > *result.below)) result.below = x;
      if (x >= wanted && (!result.above || x < *result.above)) result.above = x;
    }
  }
  return result;
}

}  // namespace brelune
