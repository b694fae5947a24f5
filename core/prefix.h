#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/number_text.h"

namespace brelune {

inline constexpr int kPrefixCount = 7;

// The seven unit prefixes, in the order of the tables below and of every unit selector.
enum class Prefix { Pico, Nano, Micro, Milli, None, Kilo, Mega };

// A prefix as an index into UnitPrefix and UnitFactor (and a unit selector's item index).
constexpr int PrefixIndex(Prefix prefix) { return static_cast<int>(prefix); }

// "µ" is U+00B5 in UTF-8.
inline constexpr std::array<std::string_view, kPrefixCount> UnitPrefix = {
    "p", "n", "\u00B5", "m", "", "k", "M"};

// Each factor is the double constant widened to extended, so 1e-12 … 1e-3 carry the
// double rounding rather than being the nearest extended values.
inline constexpr std::array<long double, kPrefixCount> UnitFactor = {
    static_cast<long double>(1e-12), static_cast<long double>(1e-9),
    static_cast<long double>(1e-6),  static_cast<long double>(1e-3),
    1.0L, 1000.0L, 1000000.0L};

// Engineering notation: the value scaled into its prefix range, rounded to two decimals,
// written with up to 15 significant digits, then the prefix letter (4700 -> "4.7k").
// Zero and negative values fall under "p". Raises Error when the value is too large to
// round through double (beyond about 9e18 M).
std::string FormatWithPrefix(long double x, char separator);

namespace detail {
// The same with the exact expansion taken one given way, for the benchmark.
std::string FormatWithPrefix(long double x, char separator, Expansion expansion);
}  // namespace detail

}  // namespace brelune
