/*
 * Holds ReadEngineeringValue against exact rationals, so no rounding can hide a difference. Two
 * tables fix forms that must be read and forms that must be refused. A seeded random test then
 * takes ParseWantedValue's verdict as the rule for acceptance and the oracle's digits, scaled by
 * the suffix, as the rule for the value.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/catalog/engineering_value.h"
#include "core/catalog/wanted_value.h"
#include "core/numbers/error.h"
#include "tests/core/exact_oracle.h"
#include "tests/support/mpfr_oracle.h"

namespace brelune {
namespace {

using exact_oracle::Cmp;
using exact_oracle::Power;
using exact_oracle::Q;
using exact_oracle::ToQ;

// The digits are always parsed with a point, whatever separator the case itself reads with, then
// scaled exactly: "4.7" with exponent 3 gives 4700. The text must be one the oracle parses, since
// its result is dereferenced directly.
Q Reference(std::string_view digits_and_point, long exponent) {
  const auto d = oracle::ParseNumberText(digits_and_point, '.');
  return exact_oracle::Decimal(d->negative, d->digits, static_cast<long>(d->exponent)) *
         Power(exponent);
}

TEST(EngineeringValue, ReadsTheEngineersForms) {
  struct Case {
    const char* text;
    char separator;
    const char* number;  // the value as "<digits>.<digits>" times 10^exponent
    long exponent;
  } cases[] = {
      {"4k7", '.', "4.7", 3},
      {"2R2", '.', "2.2", 0},
      {"0R47", '.', "0.47", 0},
      {"R47", '.', "0.47", 0},
      {"47R", '.', "47", 0},
      {"1M5", '.', "1.5", 6},
      {"10K", '.', "10", 3},
      {"4.7k\u03A9", '.', "4.7", 3},
      {"4,7k\u2126", ',', "4.7", 3},
      {"100nF", '.', "100", -9},
      {"3V3", '.', "3.3", 0},
      {"800m", '.', "800", -3},
      {"1.25V", '.', "1.25", 0},
      {"4k7\u03A9", ',', "4.7", 3},
      {"2n2F", '.', "2.2", -9},
      {"100 nF", '.', "100", -9},
      {" 10 K ", '.', "10", 3},
      {"-4k7", '.', "-4.7", 3},
      {"1mA", '.', "1", -3},
      {"10\u00B5F", '.', "10", -6},
      {"10uH", '.', "10", -6},
      {"10UF", '.', "10", -6},
      {"5 s", '.', "5", 0},
      {"50Hz", '.', "50", 0},
      {"2W", '.', "2", 0},
      {"1kohm", '.', "1", 3},
      {"4,7", ',', "4.7", 0},
      // The windows' own forms, read as the windows read them.
      {"1e3k", '.', "1", 6},
      {"-5k", '.', "-5", 3},
      {"4.7 k", '.', "4.7", 3},
      {"100u", '.', "100", -6},
      {"15P", '.', "15", -12},
      {"1e-4960", '.', "1", -4960},
      {",k", ',', "0", 0},
      {"2,2n", ',', "2.2", -9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = ReadEngineeringValue(c.text, c.separator);
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(Cmp(ToQ(*read), Reference(c.number, c.exponent)), 0);
  }
  // The NUL case needs its bytes past the NUL.
  const std::string with_nul("1\0zzk", 5);
  // The closing k still counts although a NUL and two letters separate it from the digit, so the
  // five bytes read as 1 times 1000.
  const auto read = ReadEngineeringValue(with_nul, '.');
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(Cmp(ToQ(*read), Q(1000)), 0);
}

TEST(EngineeringValue, RefusesWhatNeitherReads) {
  // A suffix can turn an accepted number into a refused one: 1e4932 lies below the roughly
  // 1.19e4932 an extended long double holds, but with k it stands for 1e4935. Likewise 1e3k is
  // read in the table above, yet 1e3kF, with a unit added, is not.
  for (const char* text : {"",    "k",     "abc",  "1.5kk",  "4k7k",    "4.7kF2",   "47nFF",
                           "1mm", "1G",    "4.7k", "1e4933", "1e4932k", "99e4931M", "R",
                           "k47", "1e3kF", "- 5k", "4k7.5",  "1 000",   "1K5.",     "4R7R"}) {
    // 4.7k is here for its point, which is not the separator once that is a comma.
    const char separator = std::string_view(text) == "4.7k" ? ',' : '.';
    EXPECT_FALSE(ReadEngineeringValue(text, separator).has_value()) << text;
  }
  // A size the windows refuse in an engineer's form too.
  EXPECT_FALSE(ReadEngineeringValue(std::string(5000, '9') + "k\u03A9", '.').has_value());
}

// Every text the windows read is read alike, and every text inside their grammar that they
// refuse for its size is refused.
TEST(EngineeringValue, WindowTextsKeepTheWindowsAcceptance) {
  std::mt19937_64 rng(9);
  // Single characters would rarely build a number out of range, so e49 and e-49 are whole pieces:
  // 1, e49 and 99 join into 1e4999.
  const std::string pieces[] = {"0", "1", "4", "7", "9", ".",   ",",      "e", "E", "-",
                                "+", " ", "k", "M", "m", "u",   "\u00B5", "n", "p", "P",
                                "N", "K", "R", "V", "F", "e49", "e-49",   "99"};
  // No entry is the ending of another, so at most one matches and their order is free. K is drawn
  // above but absent here, so a text ending in it counts as having no suffix.
  const std::pair<const char*, long> suffixes[] = {{"p", -12}, {"P", -12}, {"n", -9},
                                                   {"N", -9},  {"u", -6},  {"\u00B5", -6},
                                                   {"m", -3},  {"k", 3},   {"M", 6}};
  for (int round = 0; round < 40000; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < count; ++i) text += pieces[rng() % std::size(pieces)];
    const char separator = rng() % 2 == 0 ? '.' : ',';
    SCOPED_TRACE(text);
    bool accepted = false;
    // A thrown Error leaves accepted false, the same outcome as a returned rejection.
    try {
      accepted = !ParseWantedValue(text, separator).rejected;
    } catch (const Error&) {
    }
    const auto read = ReadEngineeringValue(text, separator);
    // The windows' suffix and number, by the independent grammar.
    std::string_view number = text;
    long exponent = 0;
    for (const auto& [suffix, power] : suffixes) {
      if (number.ends_with(suffix)) {
        number.remove_suffix(std::string_view(suffix).size());
        exponent = power;
        break;
      }
    }
    // An exponent of zero means no suffix matched, since no entry has power 0. Without a suffix
    // the text must end in a digit, so "4." gets no parts.
    const bool recognised =
        exponent != 0 || (!text.empty() && text.back() >= '0' && text.back() <= '9');
    const auto parts = recognised ? oracle::ParseNumberText(number, separator) : std::nullopt;
    if (accepted) {
      ASSERT_TRUE(parts.has_value());
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(Cmp(ToQ(*read), exact_oracle::Decimal(parts->negative, parts->digits,
                                                      static_cast<long>(parts->exponent)) *
                                    Power(exponent)),
                0);
    } else if (parts) {
      // Parts exist, so the grammar fits and the refusal was for size. A refused text without
      // parts is not checked, because it may be an engineers' form such as 4k7.
      EXPECT_FALSE(read.has_value());
    }
  }
}

}  // namespace
}  // namespace brelune
