// The pair search on requests decoded from the bytes, against the plain loop: the same
// outcome, the same store bit for bit, the same first error. Every stored value then goes
// through the prefix display, which may only give a text or raise its error. The ranked
// search on the same request against the plain ranked loop: the same outcome, the same
// pairs in the same order bit for bit, the same first error.
//
// Layout, read from the front (missing bytes read as 0):
//   flags      bit 0 "," as separator, bit 1 side B reads side A's list, bits 2-3 how the
//              wanted text is made, bit 4 side A's list written under the other separator,
//              bit 5 distinct pairs only
//   operation  byte % 7 - 1: -1 and 5 are other item indexes, which take the sum
//   tolerance  byte: below 200 it is byte - 100, else one of a few extreme values
//   list A     then list B unless shared: a count byte (255: no list at all, else % 13),
//              the values (a byte below 0xC0 picks a common value, else the next two bytes
//              are the value), an edit count (% 4) and per edit a position and a text
//   ranges     per side: unit low, unit high (% 9 - 1), candidate low, high (% (n + 4) - 2)
//   wanted     by mode: 0 a length and raw bytes; 1 a number and a suffix from small sets;
//              2 and 3 the combination of two values the sides can produce (a unit and a
//              candidate index each), written with a precision of 3 + byte % 16
//   count      the ranked search's number of pairs: 1 + byte % 12
//
// The plain loops convert B's text again for every pair, so one input's cost grows with the
// product of the ranges; before searching, ranges that would make the plain walk cost more
// than a fixed budget are cut from their high ends (see KeepWithinBudget). That keeps every
// input to milliseconds, so a loaded machine never runs into the time-out.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/series.h"
#include "core/circuits/operation.h"
#include "core/numbers/error.h"
#include "core/requests/closest.h"
#include "core/scan/search.h"
#include "core/text/number_text.h"
#include "core/text/prefix.h"
#include "tests/support/reference_closest.h"
#include "tests/support/reference_search.h"

namespace {

using namespace brelune;

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string Text(std::size_t n) {
    n = std::min(n, size_ - pos_);
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Series values that matter: zero, the decades, a twelve-value series, values whose
// tenths and hundredths round at three digits, and the largest.
constexpr std::array<std::uint16_t, 28> kValues = {
    0,   1,   2,   5,   10,  100,  120,  150,  180,   220, 270, 330, 390, 470,
    560, 680, 820, 976, 999, 1000, 1005, 9995, 65535, 3,   499, 500, 50,  7};

constexpr std::int32_t kExtremeTolerances[] = {2147483647, -2147483647 - 1, 1000000,   65536, 101,
                                               200,        -100000,         2147483600};

// Texts a list can hold when it did not come from a series file: values far outside the
// tame range, overflowing and subnormal ones, negatives, zeros and texts that fail.
constexpr std::string_view kOddTexts[] = {
    "",       "1e4000",  "1e-4000", "1e4930", "1e-4940", "1.18e4932", "-470",
    "-0",     "0",       "abc",     "1e5000", " 47 ",    "1e1910",    "1e-1910",
    "1e2100", "1e-2100", "4#7",     "1e4920", "-1e4920", "1e-4945",   "3.3e-4950"};

// With far and half-typed values, as a user types them key by key.
constexpr std::string_view kNumbers[] = {
    "100",     "4#7",    "1",      "0",     "-5",  "1e3", "2#2",  "10",    "1e4932",
    "1e-4950", "1e4000", "",       "#",     "47",  "500", "1100", "11",    "1e-20",
    " 4#7 ",   "-0",     "1e4927", "470",   "1e",  "1e3", "1e30", "1e-30", "1e300",
    "1e-300",  "1e21",   "1e41",   "-1e30", "1e+", "1e-"};
constexpr std::string_view kSuffixes[] = {"",  "p", "P", "n", "N", "u",  "\xC2\xB5", "m",
                                          "k", "M", "K", "U", "F", " k", "\xB5",     "x"};

std::string WithSeparator(std::string_view text, char separator) {
  std::string s(text);
  for (char& c : s)
    if (c == '#') c = separator;
  return s;
}

// A list with, per entry, whether it converts slowly: only the odd texts with an exponent
// (in the thousands, taking big integers) do.
struct DecodedList {
  CandidateList texts;
  std::vector<bool> slow;
};

std::optional<DecodedList> DecodeList(Bytes& in, char separator) {
  const std::uint8_t count = in.Next();
  if (count == 255) return std::nullopt;
  SeriesTable table;
  table.count = count % 13;
  for (std::size_t i = 0; i < table.count; ++i) {
    const std::uint8_t pick = in.Next();
    if (pick < 0xC0) {
      table.values[i] = kValues[pick % kValues.size()];
    } else {
      const std::uint16_t high = in.Next();
      table.values[i] = static_cast<std::uint16_t>(high << 8 | in.Next());
    }
  }
  DecodedList list{BuildCandidateList(table, separator), {}};
  list.slow.assign(list.texts.size(), false);
  for (int edits = in.Next() % 4; edits > 0; --edits) {
    const std::size_t at = in.Next() % (list.texts.size() + 1);
    const std::string text = WithSeparator(kOddTexts[in.Next() % std::size(kOddTexts)], separator);
    const bool slow = text.find('e') != std::string::npos;
    if (at == list.texts.size()) {
      list.texts.push_back(text);
      list.slow.push_back(slow);
    } else {
      list.texts[at] = text;
      list.slow[at] = slow;
    }
  }
  return list;
}

void DecodeRange(Bytes& in, SideRange& side) {
  const auto n = static_cast<int>(side.candidates ? side.candidates->size() : 0);
  side.unit_low = in.Next() % 9 - 1;
  side.unit_high = in.Next() % 9 - 1;
  side.candidate_low = in.Next() % (n + 4) - 2;
  side.candidate_high = in.Next() % (n + 4) - 2;
}

// What the plain walk may cost for one input, counted in pairs (a few microseconds each
// with the sanitizers, all four searches and the display together): enough for the store to
// fill up (more than 1000 matches) while one input stays within tens of milliseconds.
constexpr std::int64_t kWalkBudget = 5000;
// A slow text's conversion: up to a millisecond or two, about 500 pairs.
constexpr std::int64_t kSlowTextCost = 500;

std::int64_t UnitCount(const SideRange& side) {
  if (!testing_support::UnitLoopRuns(side)) return 0;
  return std::max(0, side.unit_high - side.unit_low + 1);
}

std::int64_t CandidateCount(const SideRange& side) {
  return std::max(0, side.candidate_high - side.candidate_low + 1);
}

// Per candidate of the range its conversion (and on side B the pair it makes): 1, or
// kSlowTextCost for a slow text. An index outside the list reads as an empty text, which
// fails at once.
std::int64_t ConversionCost(const SideRange& side, const std::vector<bool>* slow_texts) {
  std::int64_t cost = 0;
  for (std::int64_t j = side.candidate_low; j <= side.candidate_high; ++j) {
    const bool slow = slow_texts != nullptr && j >= 0 &&
                      j < static_cast<std::int64_t>(slow_texts->size()) &&
                      (*slow_texts)[static_cast<std::size_t>(j)];
    cost += slow ? kSlowTextCost : 1;
  }
  return cost;
}

// What the plain walk costs when no fault stops it early: every A value converted, and for
// each of them every B value converted and combined.
std::int64_t WalkCost(const SearchRequest& request, const std::vector<bool>* slow_a,
                      const std::vector<bool>* slow_b) {
  const std::int64_t units_a = UnitCount(request.a);
  const std::int64_t per_a =
      CandidateCount(request.a) * UnitCount(request.b) * ConversionCost(request.b, slow_b);
  return units_a * (ConversionCost(request.a, slow_a) + per_a);
}

// Cuts the larger side's larger range by one from its high end until the walk fits the
// budget. A side of one value and one prefix costs at most 2 x kSlowTextCost, within it.
void KeepWithinBudget(SearchRequest& request, const std::vector<bool>* slow_a,
                      const std::vector<bool>* slow_b) {
  while (WalkCost(request, slow_a, slow_b) > kWalkBudget) {
    const auto entries = [](const SideRange& s) { return UnitCount(s) * CandidateCount(s); };
    SideRange& side = entries(request.a) >= entries(request.b) ? request.a : request.b;
    if (CandidateCount(side) >= UnitCount(side)) {
      --side.candidate_high;
    } else {
      --side.unit_high;
    }
  }
}

// A value side `side` could produce, for wanted values near real combinations.
long double SomeValue(Bytes& in, const SideRange& side, char separator) {
  const std::uint8_t unit = in.Next() % kPrefixCount;
  const std::uint8_t index = in.Next();
  if (side.candidates == nullptr || side.candidates->empty()) return 1;
  try {
    return ReadNumber((*side.candidates)[index % side.candidates->size()], separator) *
           UnitFactor[unit];
  } catch (const Error&) {
    return 1;
  }
}

struct Run {
  std::optional<SearchOutcome> outcome;
  std::optional<std::string> fault;
};

template <typename Search>
Run RunSearch(Search search, const SearchRequest& request, ResultStore& store) {
  Run run;
  try {
    run.outcome = search(request, store);
  } catch (const Error& e) {
    run.fault = e.what();
  }
  return run;
}

bool SameBits(long double x, long double y) { return std::memcmp(&x, &y, 10) == 0; }

void Check(bool ok) {
  if (!ok) std::abort();
}

// Stale slots must never matter: each store starts out full of different junk.
void Spoil(ResultStore& store, long double junk) {
  store.entries.fill(Match{{junk, junk}, junk});
  store.ResultCount = 12345;
}

void Display(long double x, char separator) {
  try {
    Check(!FormatWithPrefix(x, separator).empty());
  } catch (const Error&) {
    // Too large to round through double: the display's own error.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  const std::uint8_t flags = in.Next();
  const char separator = flags & 1 ? ',' : '.';
  const bool shared = flags & 2;
  const int wanted_mode = (flags >> 2) & 3;

  SearchRequest request;
  request.separator = separator;
  request.distinct = flags & 32;
  // -1 .. 5: the five operations, and numbers outside the table, which take the sum.
  request.operation = static_cast<Operation>(in.Next() % 7 - 1);
  const std::uint8_t t = in.Next();
  request.tolerance =
      t < 200 ? t - 100 : kExtremeTolerances[(t - 200) % std::size(kExtremeTolerances)];

  const auto list_a = DecodeList(in, flags & 16 ? (separator == '.' ? ',' : '.') : separator);
  const auto own_b = shared ? std::nullopt : DecodeList(in, separator);
  const auto& list_b = shared ? list_a : own_b;
  request.a.candidates = list_a ? &list_a->texts : nullptr;
  request.b.candidates = list_b ? &list_b->texts : nullptr;
  DecodeRange(in, request.a);
  DecodeRange(in, request.b);
  KeepWithinBudget(request, list_a ? &list_a->slow : nullptr, list_b ? &list_b->slow : nullptr);

  if (wanted_mode == 1) {
    request.wanted = WithSeparator(kNumbers[in.Next() % std::size(kNumbers)], separator);
    request.wanted += kSuffixes[in.Next() % std::size(kSuffixes)];
  } else if (wanted_mode == 2 || wanted_mode == 3) {
    const long double a = SomeValue(in, request.a, separator);
    const long double b = SomeValue(in, request.b, separator);
    const long double r = request.operation == Operation::Product          ? a * b
                          : request.operation == Operation::ProductOverSum ? a * b / (a + b)
                          : request.operation == Operation::Ratio          ? b / (a + b)
                          : request.operation == Operation::Gain           ? 1 + a / b
                                                                           : a + b;
    request.wanted = WriteGeneral(r, 3 + in.Next() % 16, separator);
  } else {
    request.wanted = in.Text(in.Next() % 48);
  }

  static ResultStore expected_store, actual_store;
  Spoil(expected_store, 1.5L);
  Spoil(actual_store, -2.5L);
  const Run expected = RunSearch(testing_support::PlainSearchPairs, request, expected_store);
  // One workspace for every input: whatever a search leaves in it must not matter.
  static SearchWorkspace workspace;
  const auto shipped = [](const SearchRequest& r, ResultStore& s) {
    return SearchPairs(r, s, workspace);
  };
  const Run actual = RunSearch(shipped, request, actual_store);

  Check(actual.fault == expected.fault);
  Check(actual.outcome == expected.outcome);
  const std::int32_t count = expected_store.ResultCount;
  Check(actual_store.ResultCount == count && count >= 0 && count <= kResultCapacity);
  if (actual.outcome) Check((*actual.outcome == SearchOutcome::Found) == (count > 0));
  for (std::int32_t n = 0; n < count; ++n) {
    Check(SameBits(actual_store.entries[n].a(), expected_store.entries[n].a()));
    Check(SameBits(actual_store.entries[n].b(), expected_store.entries[n].b()));
    Check(SameBits(actual_store.entries[n].value, expected_store.entries[n].value));
    Display(actual_store.entries[n].a(), separator);
    Display(actual_store.entries[n].b(), separator);
    Display(actual_store.entries[n].value, separator);
  }

  const std::size_t ranked_count = 1 + in.Next() % 12;
  std::optional<ClosestResult> expected_ranked, actual_ranked;
  std::optional<std::string> expected_fault, actual_fault;
  try {
    expected_ranked = testing_support::PlainSearchClosest(request, ranked_count);
  } catch (const Error& e) {
    expected_fault = e.what();
  }
  try {
    actual_ranked = SearchClosest(request, ranked_count, workspace);
  } catch (const Error& e) {
    actual_fault = e.what();
  }
  Check(actual_fault == expected_fault);
  if (expected_ranked) {
    Check(actual_ranked->outcome == expected_ranked->outcome);
    Check(actual_ranked->matches.size() == expected_ranked->matches.size());
    for (std::size_t n = 0; n < expected_ranked->matches.size(); ++n) {
      const Match& x = actual_ranked->matches[n];
      const Match& y = expected_ranked->matches[n];
      Check(SameBits(x.a(), y.a()) && SameBits(x.b(), y.b()) && SameBits(x.value, y.value));
    }
  }
  return 0;
}
