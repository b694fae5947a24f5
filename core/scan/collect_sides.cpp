#include "core/scan/collect_sides.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/numbers/error.h"
#include "core/text/prefix.h"
#include "core/text/read_number.h"

namespace brelune::detail {
namespace {

// Each candidate text is converted at most once per search, whichever side reads it.
class ConversionCache {
 public:
  ConversionCache(const CandidateList* list, char separator, std::vector<ConvertedText>& slots)
      : list_(list), separator_(separator), slots_(slots) {
    slots_.assign(list ? list->size() : 0, ConvertedText{});
  }

  // The text's value, or nullopt with `fault` set to the conversion's message. An index
  // outside the list reads as the empty text.
  std::optional<long double> Convert(std::int64_t index, std::string& fault) {
    if (index < 0 || static_cast<std::size_t>(index) >= slots_.size()) {
      return Read(std::string_view(), fault);
    }
    ConvertedText& slot = slots_[static_cast<std::size_t>(index)];
    if (slot.state == ConvertedText::kEmpty) {
      std::string message;
      const auto value = Read((*list_)[static_cast<std::size_t>(index)], message);
      slot.state = value ? ConvertedText::kValue : ConvertedText::kFault;
      if (value) slot.value = *value;
    }
    if (slot.state == ConvertedText::kFault) {
      // Converted again for its message: the search stops at this fault anyway.
      return Read((*list_)[static_cast<std::size_t>(index)], fault);
    }
    return slot.value;
  }

 private:
  std::optional<long double> Read(std::string_view text, std::string& fault) const {
    try {
      return ReadNumber(text, separator_);
    } catch (const Error& e) {
      fault = e.what();
      return std::nullopt;
    }
  }

  const CandidateList* list_;
  char separator_;
  std::vector<ConvertedText>& slots_;
};

bool UnitLoopRuns(const SideRange& side) {
  return side.unit_low >= 0 && side.unit_low < kPrefixCount && side.unit_high >= 0 &&
         side.unit_high < kPrefixCount;
}

constexpr std::size_t kNoZero = static_cast<std::size_t>(-1);

// Tame values (0 or within [1e-2000, 1e2000]) can neither overflow nor underflow in any
// combination; only on tame sides do the scans bound their search.
constexpr long double kTiny = 1e-2000L;
constexpr long double kHuge = 1e2000L;

// Whether a value scaled by any unit factor stays tame. The unit factors lie within
// [1e-12, 1e6]: keep 100 decades of room.
bool TameBeforeScaling(long double number) {
  return number == 0 || (number >= kTiny * 1e100L && number <= kHuge * 1e-100L);
}

// Beyond this a number times a unit factor might overflow.
constexpr long double kScalesSafely = 1e4920L;

// One side's values in loop order (prefix, then candidate), up to its first fault: the
// conversion error of a text or the overflow of text x factor. Each text is converted once.
// `numbers` is scratch space.
void CollectSide(const SideRange& side, ConversionCache& cache, std::vector<long double>& numbers,
                 SideValues& out) {
  out.values.clear();
  out.fault.reset();
  out.first_zero = 0;
  out.block = 0;
  out.tame = true;
  out.lowest = out.highest = 0;
  if (!UnitLoopRuns(side) || side.unit_high < side.unit_low) return;
  numbers.clear();
  {
    // Room for the range's texts within the list; the others read as empty texts and stop it.
    const std::int64_t listed =
        side.candidates ? static_cast<std::int64_t>(side.candidates->size()) : 0;
    const std::int64_t first = std::max<std::int64_t>(side.candidate_low, 0);
    const std::int64_t last = std::min<std::int64_t>(side.candidate_high, listed - 1);
    if (last >= first) numbers.reserve(static_cast<std::size_t>(last - first + 1));
  }
  std::optional<std::string> conversion_fault;
  std::size_t zero = kNoZero;
  bool scales_safely = true;
  long double lowest = 0, highest = 0;
  for (std::int64_t j = side.candidate_low; j <= side.candidate_high; ++j) {
    std::string fault;
    const auto number = cache.Convert(j, fault);
    if (!number) {
      conversion_fault = std::move(fault);
      break;
    }
    if (numbers.empty() || *number < lowest) lowest = *number;
    if (numbers.empty() || *number > highest) highest = *number;
    if (*number == 0 && zero == kNoZero) zero = numbers.size();
    numbers.push_back(*number);
    out.tame = out.tame && TameBeforeScaling(*number);
    scales_safely = scales_safely && std::fabs(*number) <= kScalesSafely;
  }
  // The first prefix already reaches a text that does not convert.
  const int last_unit = conversion_fault ? side.unit_low : side.unit_high;
  if (scales_safely) {
    out.values.resize(numbers.size() * static_cast<std::size_t>(last_unit - side.unit_low + 1));
    long double* value = out.values.data();
    for (int i = side.unit_low; i <= last_unit; ++i) {
      const long double factor = UnitFactor[i];
      for (const long double number : numbers) *value++ = number * factor;
    }
    out.block = numbers.size();
  } else {
    for (int i = side.unit_low; i <= last_unit; ++i) {
      for (const long double number : numbers) {
        const long double value = number * UnitFactor[i];
        if (std::isinf(value)) {
          out.fault = std::string(msg::kOverflow);
          return;
        }
        out.values.push_back(value);
      }
    }
  }
  // The first prefix's values come first: a zero number gives its first zero there, and on
  // a tame side no other number gives one (the scan reads it only for tame sides).
  out.first_zero = std::min(zero, out.values.size());
  if (out.tame && !out.values.empty()) {
    // Rounding is monotonic and tame values are not negative: the extremes are these.
    out.lowest = lowest * UnitFactor[side.unit_low];
    out.highest = highest * UnitFactor[last_unit];
  }
  out.fault = std::move(conversion_fault);
}

bool SameSide(const SideRange& x, const SideRange& y) {
  return x.unit_low == y.unit_low && x.unit_high == y.unit_high &&
         x.candidate_low == y.candidate_low && x.candidate_high == y.candidate_high &&
         x.candidates == y.candidates;
}

}  // namespace

void CollectSides(const SearchRequest& request, SearchWorkspace& workspace) {
  ConversionCache cache_a(request.a.candidates, request.separator, workspace.converted_a);
  std::optional<ConversionCache> own_cache_b;
  ConversionCache* cache_b = &cache_a;
  if (request.b.candidates != request.a.candidates) {
    own_cache_b.emplace(request.b.candidates, request.separator, workspace.converted_b);
    cache_b = &*own_cache_b;
  }
  CollectSide(request.a, cache_a, workspace.numbers, workspace.side_a);
  // Side B is only read once side A has produced a value; collecting it has no effect of
  // its own, so only its fault's position matters (handled by the scan). Both sides on the
  // same list and ranges, the usual case, share one collection.
  workspace.side_b.values.clear();
  workspace.side_b.fault.reset();
  workspace.side_b.tame = false;
  workspace.side_b.first_zero = 0;
  workspace.side_b.block = 0;
  if (!SameSide(request.a, request.b) && !workspace.side_a.values.empty()) {
    CollectSide(request.b, *cache_b, workspace.numbers, workspace.side_b);
  }
}

const SideValues& SideB(const SearchRequest& request, const SearchWorkspace& workspace) {
  return SameSide(request.a, request.b) ? workspace.side_a : workspace.side_b;
}

}  // namespace brelune::detail
