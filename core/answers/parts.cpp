#include "core/answers/parts.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <string>
#include <tuple>

#include "core/numbers/error.h"

namespace brelune {

namespace {
// The power of ten of the smallest prefix (p).
constexpr std::int64_t kSmallestPrefixPower = -12;
}  // namespace
namespace {

// The power of ten of a positive value's leading digit.
std::int64_t Magnitude(const ExactDecimal& value) {
  return value.exponent + static_cast<std::int64_t>(value.significand.ToDecimal().size()) - 1;
}

[[noreturn]] void TooMany(std::size_t at_most) {
  throw Error("Trop de valeurs dans la plage (plus de " + std::to_string(at_most) +
              ") ; resserrez --range");
}

// Whether two estimates may belong to values in either order: ToLongDouble errs by a few
// units in the last place (2^-64), far below 2^-60; zeros, subnormals and infinities give
// no relative bound and are always near.
bool Near(long double x, long double y) {
  if (!std::isnormal(x) || !std::isnormal(y)) return true;
  return std::fabs(x - y) <= std::max(std::fabs(x), std::fabs(y)) * 0x1p-60L;
}

// Near(x, y) for x < y, without a call for two positive normal estimates (as good as
// every part's): then |x - y| = y - x and the larger is y.
inline bool NearAbove(long double x, long double y) {
  if (x >= LDBL_MIN && y <= LDBL_MAX) return y - x <= y * 0x1p-60L;
  return Near(x, y);
}

}  // namespace

void PartList::Add(ExactDecimal value, std::uint32_t place, std::uint32_t count) {
  apart = false;
  estimates.push_back(ToLongDouble(value));
  values.push_back(std::move(value));
  loop.push_back(place);
  held.push_back(count);
}

bool PartList::operator==(const PartList& other) const {
  return values == other.values && loop == other.loop && held == other.held;
}

PartList PartsInLoopOrder(std::vector<ExactDecimal> values) {
  std::vector<long double> estimates;
  estimates.reserve(values.size());
  bool apart = true;  // each estimate clearly above the one before
  for (const ExactDecimal& v : values) {
    const long double e = ToLongDouble(v);
    if (apart && !estimates.empty() && (!(estimates.back() < e) || NearAbove(estimates.back(), e)))
      apart = false;
    estimates.push_back(e);
  }
  PartList parts;
  if (apart) {
    // Ascending already (a series under rising prefixes): taken over as they are.
    parts.loop.resize(values.size());
    std::iota(parts.loop.begin(), parts.loop.end(), 0u);
    parts.held.assign(values.size(), kHeldWithoutLimit);
    parts.values = std::move(values);
    parts.estimates = std::move(estimates);
    parts.apart = true;
    return parts;
  }
  std::vector<std::uint32_t> order(values.size());
  std::iota(order.begin(), order.end(), 0u);
  // By estimate, then each run of estimates too near to tell exactly; equal values keep
  // their loop order.
  // Sides in loop order are often ascending already (a series under rising prefixes).
  if (!std::is_sorted(estimates.begin(), estimates.end())) {
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t x, std::uint32_t y) { return estimates[x] < estimates[y]; });
  }
  const auto exactly = [&](std::uint32_t x, std::uint32_t y) {
    const auto c = values[x] <=> values[y];
    return c != 0 ? c < 0 : x < y;
  };
  for (std::size_t first = 0; first < order.size();) {
    std::size_t last = first + 1;
    while (last < order.size() && Near(estimates[order[last - 1]], estimates[order[last]])) ++last;
    if (last - first > 1) {
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(first),
                order.begin() + static_cast<std::ptrdiff_t>(last), exactly);
    }
    first = last;
  }
  parts.held.assign(values.size(), kHeldWithoutLimit);
  if (std::is_sorted(order.begin(), order.end())) {
    // Already in order: the lists are taken over, not copied (thousands of values).
    parts.loop = std::move(order);
    parts.values = std::move(values);
    parts.estimates = std::move(estimates);
    return parts;
  }
  parts.values.reserve(values.size());
  parts.estimates.reserve(values.size());
  parts.loop.reserve(values.size());
  for (const std::uint32_t k : order) {
    parts.values.push_back(std::move(values[k]));
    parts.estimates.push_back(estimates[k]);
    parts.loop.push_back(k);
  }
  return parts;
}

PartList PartsInLoopOrder(std::vector<ExactDecimal> bases, std::vector<std::int64_t> shifts) {
  const auto every_value = [&] {
    std::vector<ExactDecimal> values;
    values.reserve(bases.size() * shifts.size());
    for (const std::int64_t shift : shifts) {
      for (const ExactDecimal& v : bases) {
        values.push_back(v);
        values.back().exponent += shift;
      }
    }
    return values;
  };
  // Under one prefix the values are all made anyway.
  if (bases.empty() || shifts.size() <= 1) return PartsInLoopOrder(every_value());
  const std::size_t size = bases.size() * shifts.size();
  std::vector<long double> estimates;
  estimates.reserve(size);
  bool apart = true;
  for (const std::int64_t shift : shifts) {
    for (const ExactDecimal& v : bases) {
      const long double e = ToLongDoubleShifted(v, shift);
      if (!estimates.empty() && (!(estimates.back() < e) || NearAbove(estimates.back(), e))) {
        apart = false;
        break;
      }
      estimates.push_back(e);
    }
    if (!apart) break;
  }
  if (!apart) return PartsInLoopOrder(every_value());  // not ascending: made, then sorted
  PartList parts;
  parts.loop.resize(size);
  std::iota(parts.loop.begin(), parts.loop.end(), 0u);
  parts.held.assign(size, kHeldWithoutLimit);
  parts.values = PartValues::Shifted(std::move(bases), std::move(shifts));
  parts.estimates = std::move(estimates);
  parts.apart = true;
  return parts;
}

PartList SeriesPartsBetween(const SeriesTable& table, const ValueRange& range, SeriesReach reach,
                            std::optional<std::size_t> at_most) {
  PartList parts;
  const ExactDecimal& low = range.low;
  const ExactDecimal& high = range.high;
  const bool every = reach == SeriesReach::EveryDecade;
  if (high < low || high.Sign() <= 0 || (every && low.Sign() <= 0)) {
    // Only a 0 can lie in a range that reaches no positive value.
    if (!every && !(high < low) && high.Sign() == 0 && low.Sign() <= 0 &&
        std::find(table.values.begin(), table.values.begin() + table.count, 0) !=
            table.values.begin() + table.count) {
      parts.Add(ExactDecimal(), 0);
    }
    return parts;
  }
  const std::int64_t top = Magnitude(high);
  // From 0: the smallest prefix's decade up (its 1 shows as 1p).
  const std::int64_t bottom =
      low.Sign() > 0 ? Magnitude(low) : std::min(top + 1, kSmallestPrefixPower);
  if (at_most) {
    std::size_t nonzero = 0;
    for (std::size_t n = 0; n < table.count; ++n) nonzero += table.values[n] != 0;
    const std::int64_t span = top - bottom + 1;
    if (span > static_cast<std::int64_t>(*at_most) ||
        static_cast<std::size_t>(span) * nonzero > 4 * *at_most) {
      TooMany(*at_most);
    }
  }
  // Each value as its digits without trailing zeros times a power of ten, so that equal values
  // have one form: v x 10^k runs over the same values as v's digits do.
  // Ordered exactly by the power of ten of the leading digit, then the digits as five.
  struct Item {
    std::int64_t magnitude;
    std::uint32_t scaled;
    std::uint32_t digits;
    std::int64_t exponent;
  };
  std::vector<std::uint32_t> digits;
  bool zero = false;
  for (std::size_t n = 0; n < table.count; ++n) {
    std::uint32_t d = table.values[n];
    if (d == 0) {
      zero = true;
      continue;
    }
    while (d % 10 == 0) d /= 10;
    digits.push_back(d);
  }
  std::sort(digits.begin(), digits.end());
  digits.erase(std::unique(digits.begin(), digits.end()), digits.end());
  struct Run {
    std::uint32_t digits;
    std::int64_t size;         // the power of ten of the leading digit
    std::int64_t first, last;  // the powers of ten within the range
  };
  std::vector<Run> runs;
  std::size_t total = 0;
  for (const std::uint32_t d : digits) {
    const ExactDecimal value = ExactDecimal::FromInteger(d);
    const std::int64_t size = Magnitude(value);
    std::int64_t last = top - size;  // d x 10^last has the magnitude of high
    if (high < ScaledByPowerOfTen(value, last)) --last;
    std::int64_t first = bottom - size;
    if (low.Sign() > 0) {
      if (ScaledByPowerOfTen(value, first) < low) ++first;
    }
    if (!every) first = std::max(first, top - 40 - size);
    if (first > last) continue;
    runs.push_back({d, size, first, last});
    total += static_cast<std::size_t>(last - first + 1);
  }
  if (at_most && total > *at_most) TooMany(*at_most);
  std::vector<Item> items;
  items.reserve(total);
  for (const Run& run : runs) {
    std::uint32_t scaled = run.digits;
    for (std::int64_t k = run.size; k < 4; ++k) scaled *= 10;
    for (std::int64_t k = run.first; k <= run.last; ++k)
      items.push_back({k + run.size, scaled, run.digits, k});
  }
  std::sort(items.begin(), items.end(), [](const Item& x, const Item& y) {
    return std::tie(x.magnitude, x.scaled) < std::tie(y.magnitude, y.scaled);
  });
  const std::size_t size = items.size() + (zero && low.Sign() <= 0 ? 1 : 0);
  parts.values.reserve(size);
  parts.estimates.reserve(size);
  parts.loop.reserve(size);
  parts.held.reserve(size);
  if (zero && low.Sign() <= 0) parts.Add(ExactDecimal(), 0);
  for (const Item& item : items) {
    parts.Add(ScaledByPowerOfTen(ExactDecimal::FromInteger(item.digits), item.exponent),
              static_cast<std::uint32_t>(parts.size()));
  }
  return parts;
}

PartList StockPartsBetween(const Stock& stock, const std::optional<ValueRange>& range,
                           const std::optional<std::pair<int, int>>& shown) {
  PartList parts;
  for (const StockEntry& entry : stock) {
    if (range && (entry.value < range->low || range->high < entry.value)) continue;
    if (shown) {
      const int prefix = ShownPrefix(entry.value);
      if (prefix < shown->first || prefix > shown->second) continue;
    }
    const std::uint32_t held =
        entry.count ? static_cast<std::uint32_t>(*entry.count) : kHeldWithoutLimit;
    parts.Add(entry.value, static_cast<std::uint32_t>(parts.size()), held);
  }
  return parts;
}

void CheckPartCount(const PartList& parts, std::size_t at_most) {
  if (parts.size() > at_most) TooMany(at_most);
}

PartList WithoutValues(const PartList& parts, std::span<const ExactDecimal> excluded) {
  if (excluded.empty()) return parts;
  std::vector<ExactDecimal> sorted(excluded.begin(), excluded.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::size_t> kept;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (!std::binary_search(sorted.begin(), sorted.end(), parts.values[k])) kept.push_back(k);
  }
  // The loop places of the parts kept, in their order, become 0, 1, 2 ...
  std::vector<std::size_t> by_place = kept;
  std::sort(by_place.begin(), by_place.end(),
            [&](std::size_t x, std::size_t y) { return parts.loop[x] < parts.loop[y]; });
  std::vector<std::uint32_t> place(parts.size());
  for (std::size_t r = 0; r < by_place.size(); ++r)
    place[by_place[r]] = static_cast<std::uint32_t>(r);
  PartList out;
  for (const std::size_t k : kept) {
    out.values.push_back(parts.values[k]);
    out.estimates.push_back(parts.estimates[k]);
    out.loop.push_back(place[k]);
    out.held.push_back(parts.held[k]);
  }
  return out;
}

}  // namespace brelune
