#pragma once

// The one list of parts every exact answer is built from: each part its exact value, its
// estimate, its place in the loop order (which settles equal answers) and how many of it
// the user holds.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/answers/part_values.h"
#include "core/catalog/series.h"
#include "core/catalog/stock.h"
#include "core/numbers/exact_decimal.h"

namespace brelune {

// Both ends included; low is not above high.
struct ValueRange {
  ExactDecimal low;
  ExactDecimal high;
  bool operator==(const ValueRange&) const = default;
};

// A part nobody counts: a series offers as many as a network needs.
inline constexpr std::uint32_t kHeldWithoutLimit = std::numeric_limits<std::uint32_t>::max();

// Ascending by exact value, equal values in loop order.
struct PartList {
  PartValues values;
  std::vector<long double> estimates;  // ToLongDouble of each value
  std::vector<std::uint32_t> loop;     // the part's place in the loop order
  std::vector<std::uint32_t> held;     // how many the user holds, 1 or more
  // Known: each estimate lies above the one before by more than the estimates' error, so
  // that no two values are equal (false when nobody checked).
  bool apart = false;

  std::size_t size() const { return values.size(); }
  bool empty() const { return values.empty(); }
  // Appends a part; the caller keeps the order.
  void Add(ExactDecimal value, std::uint32_t place, std::uint32_t count = kHeldWithoutLimit);
  bool operator==(const PartList& other) const;
};

// Values given in loop order (the classic window's side), sorted, each as many as needed.
PartList PartsInLoopOrder(std::vector<ExactDecimal> values);
// The same for each of `bases` under each power of ten in `shifts` in turn (a window's side:
// its list under each prefix): made only as asked for when they come in ascending order.
PartList PartsInLoopOrder(std::vector<ExactDecimal> bases, std::vector<std::int64_t> shifts);

// How far down a series reaches: for pairs 40 decades below the range's top at most, and a
// range from 0 from the smallest prefix's values (1p) up; networks take every decade of a
// range, which must start above 0.
enum class SeriesReach { FromSmallestPrefix, EveryDecade };

// The series' values (its whole numbers, 100 for 1.00) times every power of ten that brings
// them within the range, each value once, ascending; the loop order is the ascending order.
// A 0 in the series is a part when the range starts at 0 or below. With `at_most`, raises
// Error ("Trop de valeurs dans la plage (plus de N) ; resserrez --range") beyond that many
// values, before building them when the range spans too many decades.
PartList SeriesPartsBetween(const SeriesTable& table, const ValueRange& range, SeriesReach reach,
                            std::optional<std::size_t> at_most = std::nullopt);

// The stock's values within the range (all without one), and with `shown` only those shown
// under one of the prefixes shown->first to shown->second (see ShownPrefix), each with the
// count held.
PartList StockPartsBetween(const Stock& stock, const std::optional<ValueRange>& range,
                           const std::optional<std::pair<int, int>>& shown = std::nullopt);

// The parts without those of a value in `excluded` (compared exactly), in the same order,
// their loop places renumbered in the same order.
PartList WithoutValues(const PartList& parts, std::span<const ExactDecimal> excluded);

// Raises the error of SeriesPartsBetween when the list holds more than `at_most` parts.
void CheckPartCount(const PartList& parts, std::size_t at_most);

}  // namespace brelune
