/*
 * Turns a series, repeated over the decades, or a stock into the values within a range that a
 * network search may use, each with the number available, and raises an error when too many
 * remain.
 */
#include "core/answers/network_parts.h"

#include <algorithm>
#include <string>

#include "core/numbers/error.h"

namespace brelune {
namespace {

// The power of ten of a positive value's leading digit.
std::int64_t Magnitude(const ExactDecimal& value) {
  return value.exponent + static_cast<std::int64_t>(value.significand.ToDecimal().size()) - 1;
}

[[noreturn]] void TooMany() {
  throw Error("Trop de valeurs dans la plage (plus de " + std::to_string(kMaxNetworkValues) +
              ") ; resserrez --range");
}

}  // namespace

NetworkParts SeriesParts(std::span<const std::uint16_t> series, const ExactDecimal& low,
                         const ExactDecimal& high) {
  std::vector<ExactDecimal> values;
  // Magnitude needs positive values, so an empty or non-positive range ends here with no parts.
  if (low.Sign() <= 0 || high < low) return {};
  const std::int64_t span = Magnitude(high) - Magnitude(low) + 1;
  std::size_t nonzero = 0;
  for (const std::uint16_t v : series) nonzero += v != 0;
  // Bounds the work before anything is expanded; the factor 4 leaves room for duplicates, such as
  // 10 and 100 in one series, which merge below.
  if (span > static_cast<std::int64_t>(kMaxNetworkValues) ||
      static_cast<std::size_t>(span) * nonzero > 4 * kMaxNetworkValues) {
    TooMany();
  }
  for (const std::uint16_t v : series) {
    if (v == 0) continue;
    ExactDecimal value(false, ExactNatural(v), 0);
    // Starts one decade under low's, then climbs: for low 30 and v 22, 2.2 and 22 are passed and
    // 220 is the first kept.
    value.exponent = Magnitude(low) - Magnitude(value) - 1;
    while (value < low) ++value.exponent;
    for (; value <= high; ++value.exponent) values.push_back(value);
  }
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  if (values.size() > kMaxNetworkValues) TooMany();
  NetworkParts parts;
  parts.reserve(values.size());
  for (ExactDecimal& value : values) parts.push_back({std::move(value), kMaxNetworkParts});
  return parts;
}

NetworkParts StockParts(const Stock& stock, const ExactDecimal& low, const ExactDecimal& high) {
  NetworkParts parts;
  for (const StockEntry& entry : stock) {
    if (entry.value < low || entry.value > high) continue;
    // An entry without a count gets the most one network can use; clamping before the cast keeps
    // huge counts within int.
    const std::uint64_t count = entry.count.value_or(kMaxNetworkParts);
    parts.push_back(
        {entry.value, static_cast<int>(std::min<std::uint64_t>(count, kMaxNetworkParts))});
  }
  if (parts.size() > kMaxNetworkValues) TooMany();
  return parts;
}

}  // namespace brelune
