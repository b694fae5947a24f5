/*
 * Prepares what the pictures show: the numbers of a yield run copied into plain data, and values,
 * counts and shares written as text. A dash stands for a value or share that cannot be written.
 */
#include "ui/pictures/picture_data.h"

#include <cmath>

#include "core/circuits/yield.h"
#include "core/numbers/error.h"
#include "core/text/prefix.h"

namespace brelune::ui::pictures {

YieldHistogramData HistogramDataOf(const YieldResult& result) {
  YieldHistogramData data;
  data.bins = result.bins;
  data.lowest = result.lowest;
  data.highest = result.highest;
  data.nominal = result.nominal;
  data.band_low = result.band_low;
  data.band_high = result.band_high;
  data.wanted = result.wanted;
  data.draws = result.draws;
  data.inside = result.inside;
  return data;
}

std::string ValueText(double value, char separator) {
  if (!std::isfinite(value)) return "-";
  try {
    return FormatWithPrefix(value, separator);
  } catch (const Error&) {
    return "-";  // beyond what engineering notation writes; a picture never holds one
  }
}

std::string CountText(long long count) {
  std::string digits = std::to_string(count < 0 ? -count : count);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Counts from the right: in 20000 the separator goes before index 2, where three digits
    // remain.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += "\u202F";
    text += digits[i];
  }
  return (count < 0 ? "-" : "") + text;
}

std::string ShareText(int inside, int draws, char separator) {
  if (draws <= 0) return "-";
  // The exact ends are settled first, so the rounding below never has to express them.
  if (inside >= draws) return "100\u00A0%";
  if (inside <= 0) return "0\u00A0%";
  // Tenths of a percent, halves up, in whole numbers.
  const long long tenths = (2000LL * inside + draws) / (2LL * draws);
  // 19999 of 20000 rounds to 1000 tenths, so it is written as above 99.9 rather than as 100.
  if (tenths >= 1000) return "> 99" + std::string(1, separator) + "9\u00A0%";
  if (tenths <= 0) return "< 0" + std::string(1, separator) + "1\u00A0%";
  return std::to_string(tenths / 10) + separator + std::to_string(tenths % 10) + "\u00A0%";
}

}  // namespace brelune::ui::pictures
