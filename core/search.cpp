#include "core/search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/checked_float.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/pair_scan.h"
#include "core/prefix.h"
#include "core/wanted_value.h"

namespace brelune {

ToleranceWindow MakeToleranceWindow(long double wanted, std::int32_t tolerance) {
  const long double spread =
      CheckedMul(CheckedMul(static_cast<long double>(tolerance), wanted), 0.01L);
  return {CheckedSub(wanted, spread), CheckedAdd(wanted, spread)};
}

long double Combine(Operation operation, long double a, long double b) {
  return detail::CombineChecked(operation, a, b);
}

namespace {

// Each candidate text is converted at most once per search, whichever side reads it.
class ConversionCache {
 public:
  ConversionCache(const CandidateList* list, char separator)
      : list_(list), separator_(separator), slots_(list ? list->size() : 0) {}

  const CandidateList* list() const { return list_; }

  // The text's value, or nullopt with `fault` set to the conversion's message. An index
  // outside the list reads as the empty text.
  std::optional<long double> Convert(std::int64_t index, std::string& fault) {
    if (index < 0 || static_cast<std::size_t>(index) >= slots_.size()) {
      return Read(std::string_view(), fault);
    }
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    if (slot.state == Slot::kEmpty) {
      std::string message;
      const auto value = Read((*list_)[static_cast<std::size_t>(index)], message);
      if (value) {
        slot.state = Slot::kValue, slot.value = *value;
      } else {
        slot.state = Slot::kFault, slot.fault = std::move(message);
      }
    }
    if (slot.state == Slot::kFault) {
      fault = slot.fault;
      return std::nullopt;
    }
    return slot.value;
  }

 private:
  struct Slot {
    enum State : unsigned char { kEmpty, kValue, kFault } state = kEmpty;
    long double value = 0;
    std::string fault;
  };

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
  std::vector<Slot> slots_;
};

bool UnitLoopRuns(const SideRange& side) {
  return side.unit_low >= 0 && side.unit_low < kPrefixCount && side.unit_high >= 0 &&
         side.unit_high < kPrefixCount;
}

// One side's values in loop order (prefix, then candidate), up to its first fault: the
// conversion error of a text or the overflow of text x factor.
detail::SideValues CollectSide(const SideRange& side, ConversionCache& cache) {
  detail::SideValues out;
  if (!UnitLoopRuns(side)) return out;
  for (int i = side.unit_low; i <= side.unit_high; ++i) {
    for (std::int64_t j = side.candidate_low; j <= side.candidate_high; ++j) {
      std::string fault;
      const auto number = cache.Convert(j, fault);
      if (!number) {
        out.fault = std::move(fault);
        return out;
      }
      const long double value = *number * UnitFactor[i];
      if (std::isinf(value)) {
        out.fault = std::string(msg::kOverflow);
        return out;
      }
      out.values.push_back(value);
    }
  }
  return out;
}

}  // namespace

SearchOutcome SearchPairs(const SearchRequest& request, ResultStore& store) {
  store.ResultCount = 0;
  const WantedValue wanted = ParseWantedValue(request.wanted, request.separator);
  if (wanted.rejected) return SearchOutcome::Rejected;
  const ToleranceWindow window = MakeToleranceWindow(wanted.value, request.tolerance);

  ConversionCache cache_a(request.a.candidates, request.separator);
  std::optional<ConversionCache> own_cache_b;
  ConversionCache* cache_b = &cache_a;
  if (request.b.candidates != request.a.candidates) {
    own_cache_b.emplace(request.b.candidates, request.separator);
    cache_b = &*own_cache_b;
  }
  const detail::SideValues side_a = CollectSide(request.a, cache_a);
  // Side B is only read once side A has produced a value; collecting it has no effect of
  // its own, so only its fault's position matters (handled by the scan).
  const detail::SideValues side_b =
      side_a.values.empty() ? detail::SideValues{} : CollectSide(request.b, *cache_b);

  detail::ScanPairs(request.operation, window, side_a, side_b, store);
  return store.ResultCount > 0 ? SearchOutcome::Found : SearchOutcome::NoMatch;
}

}  // namespace brelune
