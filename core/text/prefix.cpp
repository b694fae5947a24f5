#include "core/text/prefix.h"

#include <cstddef>
#include <utility>

#include "core/numbers/checked_float.h"
#include "core/text/two_decimals.h"

namespace brelune {
namespace {

// What a value under each prefix is multiplied by to be shown: the reciprocal of the
// factor rounded once to extended (for k and M the extended values nearest 0.001 and
// 0.000001, as 1000 and 1e6 are exact).
constexpr std::array<long double, kPrefixCount> kDisplayScale = [] {
  std::array<long double, kPrefixCount> scales{};
  for (std::size_t i = 0; i < scales.size(); ++i) scales[i] = 1.0L / kPrefixes[i].factor;
  return scales;
}();
static_assert(kDisplayScale[PrefixIndex(Prefix::Kilo)] == 0.001L &&
              kDisplayScale[PrefixIndex(Prefix::Mega)] == 0.000001L);

// The prefix a value is shown under: each prefix from nano up starts at its factor, the
// double constant widened (1, 1000 and 1e6 are exact either way). Strict comparisons: a
// value exactly on a threshold takes the larger prefix, and zero, negative values and those
// below nano land under "p"; NaN under "M". The comparisons unfold against constants.
template <std::size_t... I>
std::size_t PrefixShownFor(long double x, std::index_sequence<I...>) {
  std::size_t shown = kPrefixCount - 1;
  (void)((x < kPrefixes[I + 1].factor ? (shown = I, true) : false) || ...);
  return shown;
}

}  // namespace

namespace detail {

std::string FormatWithPrefix(long double x, char separator, Expansion expansion) {
  const std::size_t i = PrefixShownFor(x, std::make_index_sequence<kPrefixCount - 1>());
  const long double scaled =
      kPrefixes[i].prefix == Prefix::None ? x : CheckedMul(x, kDisplayScale[i]);
  std::string text = detail::WriteTwoDecimals(scaled, separator, expansion);
  text += kPrefixes[i].letter;
  return text;
}

}  // namespace detail

std::optional<PrefixEnding> PrefixAtEnd(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // In UTF-8 the micro sign is two bytes; any other non-ASCII ending (or a stray byte) is
  // no prefix at all.
  for (const PrefixRow& row : kPrefixes) {
    for (const PrefixSpelling& spelling : row.spellings) {
      if ((spelling.uses & kAfterNumber) != 0 && text.ends_with(spelling.text)) {
        return PrefixEnding{row.prefix, spelling.text.size()};
      }
    }
  }
  if (text.back() >= '0' && text.back() <= '9') return PrefixEnding{Prefix::None, 0};
  return std::nullopt;
}

std::string FormatWithPrefix(long double x, char separator) {
  return detail::FormatWithPrefix(x, separator, detail::Expansion::kShipped);
}

}  // namespace brelune
