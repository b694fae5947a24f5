#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/number_text.h"

namespace brelune {

inline constexpr int kPrefixCount = 7;

// The seven unit prefixes, in the order of the table below and of every unit selector.
enum class Prefix { Pico, Nano, Micro, Milli, None, Kilo, Mega };

// A prefix as an index into the table (and a unit selector's item index).
constexpr int PrefixIndex(Prefix prefix) { return static_cast<int>(prefix); }

// Where a spelling of a prefix is taken: after the number of a typed wanted value, or as a
// word of the command line's unit options (--a-units, --b-units, --units).
enum PrefixUse : unsigned { kAfterNumber = 1, kUnitWord = 2, kEverywhere = 3 };

struct PrefixSpelling {
  std::string_view text;  // UTF-8
  unsigned uses = 0;      // PrefixUse bits; 0 for an unused slot
};

struct PrefixRow {
  Prefix prefix;
  std::string_view letter;  // as written after a value; "µ" is U+00B5, none is empty
  int exponent;             // the power of ten it stands for
  // The multiplier of a selector's prefix: the decimal constant as a double, widened, so
  // 1e-12 … 1e-3 carry the double rounding rather than being the nearest extended values.
  long double factor;
  // Every accepted spelling. A typed value without a prefix ends in a digit instead; the
  // command line names that one "1". Greek mu (U+03BC) is taken for the micro sign only as
  // a word.
  std::array<PrefixSpelling, 3> spellings;
};

inline constexpr std::array<PrefixRow, kPrefixCount> kPrefixes = {{
    {Prefix::Pico,
     "p",
     -12,
     static_cast<long double>(1e-12),
     {{{"p", kEverywhere}, {"P", kAfterNumber}}}},
    {Prefix::Nano,
     "n",
     -9,
     static_cast<long double>(1e-9),
     {{{"n", kEverywhere}, {"N", kAfterNumber}}}},
    {Prefix::Micro,
     "\u00B5",
     -6,
     static_cast<long double>(1e-6),
     {{{"\u00B5", kEverywhere}, {"u", kEverywhere}, {"\u03BC", kUnitWord}}}},
    {Prefix::Milli, "m", -3, static_cast<long double>(1e-3), {{{"m", kEverywhere}}}},
    {Prefix::None, "", 0, 1.0L, {{{"1", kUnitWord}}}},
    {Prefix::Kilo, "k", 3, 1000.0L, {{{"k", kEverywhere}}}},
    {Prefix::Mega, "M", 6, 1000000.0L, {{{"M", kEverywhere}}}},
}};

static_assert(
    [] {
      for (int i = 0; i < kPrefixCount; ++i) {
        if (PrefixIndex(kPrefixes[static_cast<std::size_t>(i)].prefix) != i) return false;
      }
      return true;
    }(),
    "the table lists the prefixes in the order of their numbers");

// The table's two columns every search and display reads, indexed by PrefixIndex.
inline constexpr std::array<std::string_view, kPrefixCount> UnitPrefix = [] {
  std::array<std::string_view, kPrefixCount> letters{};
  for (std::size_t i = 0; i < letters.size(); ++i) letters[i] = kPrefixes[i].letter;
  return letters;
}();
inline constexpr std::array<long double, kPrefixCount> UnitFactor = [] {
  std::array<long double, kPrefixCount> factors{};
  for (std::size_t i = 0; i < factors.size(); ++i) factors[i] = kPrefixes[i].factor;
  return factors;
}();

// The prefix a spelling stands for where `use` says; nothing for any other text.
constexpr std::optional<Prefix> PrefixSpelledAs(std::string_view text, PrefixUse use) {
  for (const PrefixRow& row : kPrefixes) {
    for (const PrefixSpelling& spelling : row.spellings) {
      if ((spelling.uses & use) != 0 && spelling.text == text) return row.prefix;
    }
  }
  return std::nullopt;
}

// The prefix a typed value ends with, as the windows read it: only the last character
// counts, a spelling taken after a number (p P n N u µ m k M), or a digit for none (then
// `length` is 0). Nothing for an empty text or any other ending.
struct PrefixEnding {
  Prefix prefix;
  std::size_t length;  // the bytes the prefix takes at the end
};
std::optional<PrefixEnding> PrefixAtEnd(std::string_view text);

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
