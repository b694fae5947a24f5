#include "core/prefix.h"

#include "core/checked_float.h"
#include "core/number_text.h"

namespace brelune {
namespace {

// Thresholds are the double constants widened; 1, 1000 and 1e6 are exact either way.
constexpr long double kBelowNano = static_cast<long double>(1e-9);
constexpr long double kBelowMicro = static_cast<long double>(1e-6);
constexpr long double kBelowMilli = static_cast<long double>(1e-3);

// The four small-prefix scales are reciprocals of the double constants, rounded once to
// extended; the two large ones are the extended values nearest 0.001 and 0.000001.
constexpr long double kScalePico = 1.0L / static_cast<long double>(1e-12);
constexpr long double kScaleNano = 1.0L / static_cast<long double>(1e-9);
constexpr long double kScaleMicro = 1.0L / static_cast<long double>(1e-6);
constexpr long double kScaleMilli = 1.0L / static_cast<long double>(1e-3);
constexpr long double kScaleKilo = 0.001L;
constexpr long double kScaleMega = 0.000001L;

}  // namespace

namespace detail {

std::string FormatWithPrefix(long double x, char separator, Expansion expansion) {
  long double scale = 1.0L;
  Prefix prefix = Prefix::None;
  // Strict comparisons: a value exactly on a threshold takes the larger prefix, and zero
  // and negative values land under "p".
  if (x < kBelowNano) {
    scale = kScalePico, prefix = Prefix::Pico;
  } else if (x < kBelowMicro) {
    scale = kScaleNano, prefix = Prefix::Nano;
  } else if (x < kBelowMilli) {
    scale = kScaleMicro, prefix = Prefix::Micro;
  } else if (x < 1.0L) {
    scale = kScaleMilli, prefix = Prefix::Milli;
  } else if (x < 1000.0L) {
    prefix = Prefix::None;
  } else if (x < 1000000.0L) {
    scale = kScaleKilo, prefix = Prefix::Kilo;
  } else {
    scale = kScaleMega, prefix = Prefix::Mega;
  }
  const long double scaled = prefix == Prefix::None ? x : CheckedMul(x, scale);
  std::string text = detail::WriteTwoDecimals(scaled, separator, expansion);
  text += UnitPrefix[PrefixIndex(prefix)];
  return text;
}

}  // namespace detail

std::string FormatWithPrefix(long double x, char separator) {
  return detail::FormatWithPrefix(x, separator, detail::Expansion::kShipped);
}

}  // namespace brelune
