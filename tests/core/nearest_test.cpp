#include "core/requests/nearest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/catalog/series.h"
#include "core/numbers/error.h"
#include "core/text/number_text.h"

namespace brelune {
namespace {

constexpr int kPico = 0;
constexpr int kMilli = 3;
constexpr int kNoPrefix = 4;
constexpr int kKilo = 5;
constexpr int kMega = 6;

// Candidates 1 2.2 4.7 10 22 47 100 220 470.
CandidateList Trois(char separator = '.') {
  SeriesTable table;
  for (const std::uint16_t v : {100, 220, 470}) table.values[table.count++] = v;
  return BuildCandidateList(table, separator);
}

SideRange Whole(const CandidateList& list, int unit_low, int unit_high) {
  return {unit_low, unit_high, 0, static_cast<int>(list.size()) - 1, &list};
}

TEST(FindNearest, ValuesOnEitherSide) {
  const auto list = Trois();
  struct Case {
    const char* wanted;
    int unit_low;
    int unit_high;
    std::optional<long double> below;
    std::optional<long double> above;
  } cases[] = {
      {"4.65k", kNoPrefix, kKilo, 2200.0L, 4700.0L},
      {"4.7k", kNoPrefix, kKilo, 4700.0L, 4700.0L},  // an exact hit is both
      {"1000", kNoPrefix, kKilo, 1000.0L, 1000.0L},  // 1k and no other
      {"0.5", kNoPrefix, kKilo, std::nullopt, 1.0L},
      {"0", kNoPrefix, kNoPrefix, std::nullopt, 1.0L},
      {"-5k", kNoPrefix, kKilo, std::nullopt, 1.0L},
      {"1M", kNoPrefix, kKilo, 470000.0L, std::nullopt},
      {"1e4000", kMega, kMega, 470e6L, std::nullopt},
      {"4.65k", kKilo, kNoPrefix, std::nullopt, std::nullopt},  // reversed: an empty loop
      {"4.65k", -1, kKilo, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wanted);
    const auto found = FindNearest(c.wanted, '.', Whole(list, c.unit_low, c.unit_high));
    EXPECT_FALSE(found.rejected);
    EXPECT_EQ(found.below, c.below);
    EXPECT_EQ(found.above, c.above);
  }
}

// 4.7 under "m" is 4.7 times the double nearest 1e-3, not 4.7 divided by 1000: the two
// differ in their last bits, and the comparison sees it.
TEST(FindNearest, ComparesExactly) {
  const auto list = Trois(',');
  const auto found = FindNearest("4,7m", ',', Whole(list, kPico, kMega));
  const long double as_listed = ReadNumber("4,7", ',') * static_cast<long double>(1e-3);
  ASSERT_NE(as_listed, found.wanted);
  ASSERT_TRUE(found.below && found.above);
  EXPECT_LT(*found.below, found.wanted);
  EXPECT_GT(*found.above, found.wanted);
  EXPECT_EQ(as_listed < found.wanted ? *found.below : *found.above, as_listed);
}

TEST(FindNearest, RejectionsAndFaultsAsInTheSearch) {
  const auto list = Trois();
  EXPECT_TRUE(FindNearest("47nF", '.', Whole(list, kNoPrefix, kKilo)).rejected);
  auto fault = [](std::string_view wanted, const SideRange& side) {
    try {
      FindNearest(wanted, '.', side);
    } catch (const Error& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(fault("4k7", Whole(list, kNoPrefix, kKilo)), msg::NotANumber("4k7"));
  EXPECT_EQ(fault("", Whole(list, kNoPrefix, kKilo)), msg::kRangeCheck);
  // An empty list leaves no selection; the loop reads an empty text.
  const CandidateList empty;
  EXPECT_EQ(fault("1k", {kKilo, kKilo, -1, -1, &empty}), msg::NotANumber(""));
  // A list written with the other separator no longer reads back.
  const auto commas = Trois(',');
  EXPECT_EQ(fault("1k", Whole(commas, kKilo, kKilo)), msg::NotANumber("2,2"));
}

}  // namespace
}  // namespace brelune
