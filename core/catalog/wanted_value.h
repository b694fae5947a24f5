#pragma once

#include <string_view>

namespace brelune {

struct WantedValue {
  bool rejected = false;  // the last character is no recognised suffix
  long double value = 0;  // in base units, when not rejected
};

// Reads a typed wanted value in UTF-8: a number as ReadNumber reads it, optionally followed
// by one prefix letter p P n N u µ m k M (only the last character is looked at). Raises
// Error(msg::kRangeCheck) for an empty text, ReadNumber's error quoting the number part
// without its suffix, and the overflow error when the multiplier takes it out of range.
WantedValue ParseWantedValue(std::string_view text, char separator);

}  // namespace brelune
