// CSV's fields and plain numbers, against GMP: a decimal keeps every digit, a fraction is
// rounded once to 15 significant digits; and the quoting RFC 4180 asks for.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cli/csv_output.h"
#include "core/numbers/exact_rational.h"
#include "core/text/exact_text.h"
#include "tests/core/exact_oracle.h"

namespace brelune::cli {
namespace {

using exact_oracle::Cmp;
using exact_oracle::Q;

// A number text as GMP reads it: "-12.5e-3", no exponent limit.
Q ReadQ(const std::string& text) {
  // Collects the digits without their point and moves the scale into the exponent: "-12.5e-3"
  // gives digits "125" and exponent -1 - 3 = -4, so -0.0125.
  std::string digits;
  long exponent = 0;
  bool negative = false, fraction = false;
  std::size_t i = 0;
  if (text[0] == '-') negative = true, ++i;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      fraction = true;
    } else {
      digits += text[i];
      // The flag counts as 1 after the point, so each decimal digit lowers the exponent by one.
      exponent -= fraction;
    }
  }
  if (i < text.size()) exponent += std::stol(text.substr(i + 1));
  return exact_oracle::Decimal(negative, digits, exponent);
}

// The significant digits of a number text ("0.00470" and "4.7e-3" both "47").
std::string Significant(const std::string& text) {
  std::string digits;
  for (const char c : text.substr(0, text.find('e'))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // For a text of zeros the search returns npos and this erases the whole string; the npos + 1 on
  // the next line then wraps to 0, which is harmless on an empty string.
  digits.erase(0, digits.find_first_not_of('0'));
  digits.erase(digits.find_last_not_of('0') + 1);
  return digits;
}

TEST(CsvNumber, DecimalsExactlyAndFractionsToFifteenDigits) {
  std::mt19937_64 rng(4180);
  std::uniform_int_distribution<long> numerator(-999999, 999999), denominator(1, 9999);
  std::uniform_int_distribution<int> power(-20, 20);
  int fractions = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    // The fixed seed above repeats the same trials on every run; each value is p * 10^e / q.
    const long p = numerator(rng), q = denominator(rng);
    const int e = power(rng);
    const auto value = ExactRational::Quotient(ScaledByPowerOfTen(ExactDecimal::FromInteger(p), e),
                                               ExactDecimal::FromInteger(q));
    ASSERT_TRUE(value);
    const std::string exact = WriteExactValue(*value);
    const std::string number = CsvNumber(exact);
    const Q wanted = Q(p) * exact_oracle::Power(e) / Q(q);
    ASSERT_FALSE(number.empty()) << exact;
    const Q read = ReadQ(number);
    // Without a slash the value is a finite decimal, and not one digit may be lost.
    if (exact.find('/') == std::string::npos) {
      EXPECT_EQ(Cmp(read, wanted), 0) << exact << " " << number;
      continue;
    }
    ++fractions;
    // Rounded once: within half a unit of the 15th digit, which is what it keeps.
    EXPECT_LE(Significant(number).size(), 15u) << exact << " " << number;
    // Finds the power of ten at or just below |read|. For 6666.66666666667 the unit climbs to
    // 10000, drops to 1000, and over 10^14 becomes 1e-11. The error is doubled rather than the
    // unit halved. The second loop ends only because read is not zero.
    Q unit = exact_oracle::Power(0);
    while (Cmp(unit, read.Abs()) <= 0) unit = unit * Q(10);
    while (Cmp(unit, read.Abs()) > 0) unit = unit / Q(10);
    unit = unit / exact_oracle::Power(14);  // a unit of the 15th significant digit
    EXPECT_LE(Cmp((read - wanted).Abs() * Q(2), unit), 0) << exact << " " << number;
  }
  // Keeps the rounding branch from being skipped unnoticed if most quotients came out as decimals.
  EXPECT_GT(fractions, 1000);
}

TEST(CsvNumber, WrittenAsSpreadsheetsReadThem) {
  // The pairs sit on both sides of each switch: 0.0001 stays plain while 0.00001 takes an
  // exponent, and 15 nines stay plain while 10^15 becomes 1e15. The quotient just under 1 carries
  // through all its nines. Text that is no number, or divides by zero, gives an empty field.
  const std::pair<const char*, const char*> cases[] = {
      {"4700", "4700"},
      {"0.001", "0.001"},
      {"0.0001", "0.0001"},
      {"0.00001", "1e-5"},
      {"0.000000000001", "1e-12"},
      {"0.0000047", "4.7e-6"},
      {"-2.5", "-2.5"},
      {"7.505", "7.505"},
      {"999999999999999", "999999999999999"},
      {"1000000000000000", "1e15"},
      {"1e-4999", "1e-4999"},
      {"0", "0"},
      {"20000/3", "6666.66666666667"},
      {"-1/3", "-0.333333333333333"},
      {"2/3", "0.666666666666667"},
      {"1/7000000", "1.42857142857143e-7"},
      {"9999999999999999/10000000000000001", "1"},
      {"x", ""},
      {"1/0", ""},
  };
  for (const auto& [exact, number] : cases) EXPECT_EQ(CsvNumber(exact), number) << exact;
}

TEST(CsvField, QuotedOnlyWhenItMustBe) {
  // A comma, a quote, a line feed or a carriage return forces quotes, and inner quotes are
  // doubled; spaces, parentheses and accents do not.
  const std::pair<const char*, const char*> cases[] = {
      {"4.7k", "4.7k"},
      {"\u00C9cart", "\u00C9cart"},
      {"4,7k", "\"4,7k\""},
      {"10k + (22k // 47k)", "10k + (22k // 47k)"},
      {"dit \"oui\"", "\"dit \"\"oui\"\"\""},
      {"a\nb", "\"a\nb\""},
      {"a\rb", "\"a\rb\""},
      {"", ""},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
  // A deviation cell loses its plus and percent signs, its decimal comma becomes a point and E
  // becomes e; a lone dash gives an empty field.
  const std::pair<const char*, const char*> deviations[] = {{"+0.83%", "0.83"},
                                                            {"-1,20%", "-1.20"},
                                                            {"0.00%", "0.00"},
                                                            {"+1.00E4940%", "1.00e4940"},
                                                            {"-", ""}};
  for (const auto& [cell, number] : deviations) EXPECT_EQ(CsvDeviation(cell), number) << cell;
}

}  // namespace
}  // namespace brelune::cli
