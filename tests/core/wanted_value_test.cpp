/*
 * Pins the three outcomes of reading a typed value: a number scaled by its suffix, a rejected
 * flag, or an error with a set message. The last character decides first, and what stands before a
 * known suffix must then read as a number with the given separator. Values are compared exactly,
 * so the order and rounding of the scaling count.
 */
#include "core/catalog/wanted_value.h"

#include <gtest/gtest.h>

#include <string>

#include "core/numbers/error.h"
#include "tests/support/error_message.h"

namespace brelune {
namespace {

struct ValueCase {
  const char* text;
  char separator;
  long double value;
};

TEST(ParseWantedValue, ReadsNumberAndSuffix) {
  // Case matters for m and M, 0.01 against 1e7 for a 10, but not for p or n.
  const ValueCase cases[] = {
      {"100u", '.', 1e-4L},    {"100\u00B5", '.', 1e-4L}, {"4.7k", '.', 4700.0L},
      {"4.7 k", '.', 4700.0L}, {"2.2M", '.', 2.2e6L},     {"15p", '.', 1.5e-11L},
      {"15P", '.', 1.5e-11L},  {"2,2n", ',', 2.2e-9L},    {"2.2N", '.', 2.2e-9L},
      {"1000", '.', 1000.0L},  {"  47", '.', 47.0L},      {"0.5m", '.', 5e-4L},
      {"1e3k", '.', 1e6L},     {"10M", '.', 1e7L},        {"10m", '.', 0.01L},
      {"1k", '.', 1000.0L},    {"0", '.', 0.0L},          {"-5k", '.', -5000.0L},
  };
  for (const auto& c : cases) {
    const WantedValue w = ParseWantedValue(c.text, c.separator);
    EXPECT_FALSE(w.rejected) << c.text;
    EXPECT_EQ(w.value, c.value) << c.text;
  }
}

TEST(ParseWantedValue, ALoneSeparatorBeforeTheSuffixIsZero) {
  EXPECT_EQ(ParseWantedValue(".k", '.').value, 0.0L);
  EXPECT_EQ(ParseWantedValue(",k", ',').value, 0.0L);
}

TEST(ParseWantedValue, ScalesWithExactIntegersMultiplyingFirst) {
  // The divisor is the exact integer, not a rounded 1e-12 factor: 15 / 10^12 once rounded.
  EXPECT_EQ(ParseWantedValue("15p", '.').value, 15.0L / 1000000000000.0L);
  EXPECT_EQ(ParseWantedValue("3m", '.').value, 3.0L / 1000.0L);
  // Holds only where long double is wider than double: 1e-3 is rounded to a double before the
  // product.
  EXPECT_NE(ParseWantedValue("3m", '.').value, 3.0L * static_cast<long double>(1e-3));
}

TEST(ParseWantedValue, RejectsAnUnknownLastCharacter) {
  // An unknown ending is rejected before the number is read: "abc" lands here, while "abck" is an
  // error.
  const char* rejected[] = {
      "47nF",    "100U", "1K", "abc", "5 ", "5.", "u5x", "1\u00B5F",
      "5\xB5",    // a lone Windows-1252 micro byte is no UTF-8 micro sign
      "5\xC2",    // a cut-off sequence
      "5\u00E9",  // another non-ASCII letter
      "5\u03BC",  // Greek mu is not the micro sign
  };
  for (const char* text : rejected) {
    EXPECT_TRUE(ParseWantedValue(text, '.').rejected) << text;
  }
}

TEST(ParseWantedValue, ConversionFaultsAreErrors) {
  // Only one suffix is taken off, so "1.5kk" leaves "1.5k"; "4k7" ends in a digit and is read
  // whole. In "1e4932k" the number still fits an x87 long double, and the factor of 1000 overflows
  // it.
  struct ErrorCase {
    const char* text;
    char separator;
    std::string message;
  } cases[] = {
      {"", '.', std::string(msg::kRangeCheck)}, {"abck", '.', msg::NotANumber("abc")},
      {"1.5kk", '.', msg::NotANumber("1.5k")},  {"4k7", '.', msg::NotANumber("4k7")},
      {"1.2k", ',', msg::NotANumber("1.2")},    {"k", '.', msg::NotANumber("")},
      {"\u00B5", '.', msg::NotANumber("")},     {"1e4932k", '.', std::string(msg::kOverflow)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing_support::ErrorMessage([&] { ParseWantedValue(c.text, c.separator); }),
              c.message)
        << c.text;
  }
}

}  // namespace
}  // namespace brelune
