#include "core/text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/numbers/big_unsigned.h"
#include "core/numbers/error.h"
#include "tests/support/error_message.h"
#include "tests/support/mpfr_oracle.h"

namespace brelune {
namespace {

using namespace std::string_literals;
using testing_support::ErrorMessage;

constexpr long double kMax = std::numeric_limits<long double>::max();
constexpr long double kMinNormal = std::numeric_limits<long double>::min();
constexpr long double kDenormMin = std::numeric_limits<long double>::denorm_min();

// The same value and the same sign (so -0 differs from 0).
bool Same(long double a, long double b) { return a == b && std::signbit(a) == std::signbit(b); }

std::string Show(long double x) { return WriteExact(x); }

// Cases are written with ',' as the separator and '.' as the foreign character; the run
// with '.' swaps the two.
std::string WithSeparator(std::string text, char separator) {
  if (separator == '.')
    for (char& c : text) c = c == ',' ? '.' : c == '.' ? ',' : c;
  return text;
}

TEST(DecimalSeparator, OneByteSettingsOnly) {
  EXPECT_EQ(DecimalSeparatorFrom(","), ',');
  EXPECT_EQ(DecimalSeparatorFrom("."), '.');
  EXPECT_EQ(DecimalSeparatorFrom(""), '.');
  EXPECT_EQ(DecimalSeparatorFrom(", "), '.');
  EXPECT_EQ(DecimalSeparatorFrom("\xC2\xB7"), '.');  // a two-byte middle dot
}

TEST(ReadInteger, AcceptedForms) {
  const struct {
    std::string text;
    std::int32_t value;
  } cases[] = {
      {"120", 120},
      {"  47", 47},
      {"+8", 8},
      {"007", 7},
      {"$10", 16},
      {"0x10", 16},
      {"0X10", 16},
      {"x1F", 31},
      {"X1f", 31},
      {"  $ff", 255},
      {"-12", -12},
      {"-0", 0},
      {"0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"000000000000002147483647", 2147483647},
      {"$FFFFFFFF", -1},
      {"$80000000", std::numeric_limits<std::int32_t>::min()},
      {"$7fffffff", 2147483647},
      {"$00000000000000000001", 1},  // leading zeros do not count against 32 bits
  };
  for (const auto& c : cases) EXPECT_EQ(ReadInteger(c.text), c.value) << c.text;
}

TEST(ReadInteger, RejectedForms) {
  const std::string cases[] = {
      "",           " ",           "47 ",
      "4.7",        "4,7",         "1e2",
      "2147483648", "-2147483649", "99999999999999999999",
      "-$10",       "+$10",        "-0x10",
      "$",          "0x",          "x",
      "$100000000", "$1FFFFFFFF",  "$G",
      "0x1g",       "$ 1",         "0 x1",
      "+",          "-",           "--1",
      "+-1",        "\t1",         "1 2",
      "0$10",       "1x",
  };
  for (const auto& text : cases)
    EXPECT_EQ(ErrorMessage([&] { ReadInteger(text); }), msg::NotAnInteger(text))
        << '[' << text << ']';
  EXPECT_EQ(ErrorMessage([] { ReadInteger("47 "); }),
            "'47 ' n'est pas une valeur entière correcte");
}

TEST(ReadNumber, AcceptedTexts) {
  const std::string zeros(5000, '0');
  const struct {
    std::string text;
    long double value;
  } cases[] = {
      {"4,7", 4.7L},
      {"  4,7  ", 4.7L},
      {",5", 0.5L},
      {"-2,2E3", -2200.0L},
      {"1e-3", 0.001L},
      {"1e500", 1e500L},
      {"1e-4960", 0.0L},
      {",", 0.0L},
      {"5,", 5.0L},
      {"1e", 1.0L},
      {"1E+", 1.0L},
      {"1e- ", 1.0L},
      {"+1e-0", 1.0L},
      {"0001,1000", 1.1L},
      {"  -,5e1  ", -5.0L},
      {"1e0000000000000000002", 100.0L},  // zeros never make the exponent grow
      {"1e499", 1e499L},
      {"1e4932", 1e4932L},
      {"4,7\0garbage"s, 4.7L},  // the text ends at the first NUL
      {"12345678901234567890123", 12345678901234567890123.0L},
      {"0,1", 0.1L},
      {",e", 0.0L},
      {"1,18973149535723176502e4932", kMax},
      {"3,6451995318824746025e-4951", kDenormMin},
      {"3,3621031431120935063e-4932", kMinNormal},
      {"1,8225997659412373012e-4951", 0.0L},        // just below half the smallest subnormal
      {"1,8225997659412373013e-4951", kDenormMin},  // just above it
      {"1" + zeros + "e-4999", 10.0L},
      {"0," + zeros + "1e500", 1e-4501L},
      {"0," + zeros + zeros + "5e4999", 0.0L},
      {"18446744073709551615", 18446744073709551615.0L},  // 2^64 - 1, exact
      {"18446744073709551617", 18446744073709551616.0L},  // 2^64 + 1, a tie to even
      {"9007199254740993", 9007199254740993.0L},          // exact in extended, not in double
  };
  for (char separator : {',', '.'}) {
    for (const auto& c : cases) {
      const std::string text = WithSeparator(c.text, separator);
      long double value = 0;
      ASSERT_NO_THROW(value = ReadNumber(text, separator)) << text.substr(0, 60);
      EXPECT_TRUE(Same(value, c.value))
          << text.substr(0, 60) << " gave " << Show(value) << ", expected " << Show(c.value);
    }
  }
  EXPECT_TRUE(Same(ReadNumber("-0", ','), -0.0L));
  EXPECT_TRUE(Same(ReadNumber("-1e-4960", '.'), -0.0L));
}

TEST(ReadNumber, RejectedTexts) {
  const std::string cases[] = {
      "4.7",
      "1 000",
      "4,7k",
      "",
      " ",
      "-",
      "+",
      "E5",
      "e5",
      "1e5000",
      "1e4933",
      "1e-5000",
      "1e4999",
      "1e50000",
      "1,,5",
      "1e5e5",
      "1e5,",
      "--1",
      "+-1",
      "1-",
      "0x10",
      "1e+-5",
      "\t1",
      "1\t",
      "inf",
      "nan",
      ", 5",
      "1 e5",
      "-1e4933",
      "1,2,3",
      "1,18973149535723176508e4932",
      "$10",
      "1e0005000",
  };
  for (char separator : {',', '.'}) {
    for (const auto& c : cases) {
      const std::string text = WithSeparator(c, separator);
      EXPECT_EQ(ErrorMessage([&] { ReadNumber(text, separator); }), msg::NotANumber(text))
          << '[' << text << ']';
    }
  }
  EXPECT_EQ(ErrorMessage([] { ReadNumber("4.7", ','); }),
            "'4.7' n'est pas une valeur en virgule flottante correcte");
  // A NUL ends the text, so the message quotes what comes before it.
  EXPECT_EQ(ErrorMessage([] { ReadNumber("k\0 4"s, ','); }), msg::NotANumber("k"));
  EXPECT_EQ(ErrorMessage([] { ReadNumber("\0 4"s, ','); }), msg::NotANumber(""));
}

TEST(WriteGeneral, WorkedExamples) {
  const struct {
    long double value;
    const char* p3;
    const char* p15;
  } cases[] = {
      {1.0L, "1", "1"},
      {4.7L, "4,7", "4,7"},
      {82.0L, "82", "82"},
      {123.456L, "123", "123,456"},
      {999.5L, "1E3", "999,5"},
      {1000.0L, "1E3", "1000"},
      {1234.0L, "1,23E3", "1234"},
      {12345.6789L, "1,23E4", "12345,6789"},
      {0.0001L, "0,0001", "0,0001"},
      {0.00012345L, "0,000123", "0,00012345"},
      {0.00001L, "1E-5", "1E-5"},
      {-2.5L, "-2,5", "-2,5"},
      {1e15L, "1E15", "1E15"},
      // Edge cases: the two roundings in a row.
      {99.95L, "100", "99,95"},
      {0.000099999L, "0,0001", "9,9999E-5"},
      // Zero of either sign, negatives in every layout.
      {0.0L, "0", "0"},
      {-0.0L, "0", "0"},
      {-1234.0L, "-1,23E3", "-1234"},
      {-0.00012345L, "-0,000123", "-0,00012345"},
      {-0.00001L, "-1E-5", "-1E-5"},
      // The layout limits: E = P stays plain, E = P + 1 goes scientific; 0.0001 is the
      // smallest plain value.
      {100.0L, "100", "100"},
      {999.0L, "999", "999"},
      {999.4L, "999", "999,4"},
      {123456789012345.0L, "1,23E14", "123456789012345"},
      {1234567890123456.0L, "1,23E15", "1,23456789012346E15"},
      {999999999999999.5L, "1E15", "1E15"},
      {0.00009995L, "0,0001", "9,995E-5"},
      {0.00009994L, "9,99E-5", "9,994E-5"},
      {0.001L, "0,001", "0,001"},
      {0.5L, "0,5", "0,5"},
      {10.0L, "10", "10"},
      {1e100L, "1E100", "1E100"},
      {1.5e-100L, "1,5E-100", "1,5E-100"},
      // The range ends.
      {kMax, "1,19E4932", "1,18973149535723E4932"},
      {kMinNormal, "3,36E-4932", "3,36210314311209E-4932"},
      {kDenormMin, "3,65E-4951", "3,64519953188247E-4951"},
      // The candidate texts of the series (value / 100 and value / 10).
      {976 * 0.01L, "9,76", "9,76"},
      {976 * 0.1L, "97,6", "97,6"},
      {1005 * 0.01L, "10,1", "10,05"},
      {1005 * 0.1L, "101", "100,5"},
      {9995 * 0.01L, "100", "99,95"},
      {9995 * 0.1L, "1E3", "999,5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteGeneral(c.value, 3, ','), c.p3) << Show(c.value);
    EXPECT_EQ(WriteGeneral(c.value, 15, ','), c.p15) << Show(c.value);
    std::string p3 = c.p3, p15 = c.p15;
    for (auto* s : {&p3, &p15})
      for (char& ch : *s) ch = ch == ',' ? '.' : ch;
    EXPECT_EQ(WriteGeneral(c.value, 3, '.'), p3) << Show(c.value);
    EXPECT_EQ(WriteGeneral(c.value, 15, '.'), p15) << Show(c.value);
  }
}

TEST(WriteGeneral, OtherPrecisions) {
  const struct {
    long double value;
    int precision;
    const char* text;
  } cases[] = {
      {0.5L, 1, "0,5"},
      {0.95L, 1, "1"},
      {9.5L, 1, "1E1"},
      {-9.5L, 1, "-1E1"},
      {100.0L, 2, "1E2"},
      {99.0L, 2, "99"},
      // The 18-digit step rounds 0.12499999999999999990 up to 0.125, which the second
      // step then rounds away from zero.
      {0.1249999999999999999L, 2, "0,13"},
      {0.1249999999999999999L, 18, "0,125"},
      // Ties at the 18th digit go to even.
      {1000000000000000005.0L, 18, "1E18"},
      {1000000000000000015.0L, 18, "1,00000000000000002E18"},
      {1000000000000000025.0L, 18, "1,00000000000000002E18"},
      {123456789012345678.0L, 18, "123456789012345678"},
      {1234567890123456789.0L, 18, "1,23456789012345679E18"},
      {18446744073709551615.0L, 18, "1,84467440737095516E19"},
      {4.7L, 18, "4,7"},
      {0.1L, 18, "0,1"},
      {1.0L / 3, 18, "0,333333333333333333"},
      {2.0L / 3, 18, "0,666666666666666667"},
      {2.0L / 3, 17, "0,66666666666666667"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WriteGeneral(c.value, c.precision, ','), c.text)
        << Show(c.value) << " P=" << c.precision;
}

// n/divisor as an exact decimal at three significant digits, halves up, written as the
// candidate lists show it: plain below 1000, "d,ddE3" from there.
std::string ThreeDigitText(std::uint32_t n, std::uint32_t divisor) {
  if (n == 0) return "0";
  std::uint32_t unit = 1;
  while (n / unit >= 1000) unit *= 10;
  const std::uint32_t rounded = (n + unit / 2) / unit * unit;  // in 1/divisor steps
  const std::uint32_t whole = rounded / divisor;
  std::string text;
  if (whole >= 1000) {
    std::string digits = std::to_string(whole);
    while (digits.back() == '0') digits.pop_back();
    text = digits.substr(0, 1);
    if (digits.size() > 1) text += ',' + digits.substr(1);
    return text + "E" + std::to_string(std::to_string(whole).size() - 1);
  }
  std::string fraction = std::to_string(rounded % divisor + divisor).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  text = std::to_string(whole);
  if (!fraction.empty()) text += ',' + fraction;
  return text;
}

TEST(WriteGeneral, EverySeriesValueGivesItsExactCandidateTexts) {
  for (std::uint32_t n = 0; n <= 65535; ++n) {
    ASSERT_EQ(WriteGeneral(n * 0.01L, 3, ','), ThreeDigitText(n, 100)) << n;
    ASSERT_EQ(WriteGeneral(n * 0.1L, 3, ','), ThreeDigitText(n, 10)) << n;
  }
}

TEST(WriteInteger, PlainDigits) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {4700, "4700"},
      {1000000, "1000000"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(WriteInteger(c.value), c.text);
}

TEST(RoundTwoDecimals, HalvesCanGoDown) {
  const struct {
    long double value;
    double rounded;
  } cases[] = {
      {0.125L, 0.12},
      {2.675L, 2.67},
      {12.345L, 12.35},
      {0.005L, 0.01},
      {999.995L, 999.99},
      {999.999L, 1000.0},
      {0.0L, 0.0},
      {4700.0L, 4700.0},
      {4.7L, 4.7},
      {1.0L / 3, 0.33},
      {-0.125L, -0.11},
      {-2.5L, -2.49},
      {92233720368547.0L, 92233720368547.0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundTwoDecimals(c.value), c.rounded) << Show(c.value);
}

TEST(RoundTwoDecimals, OutOfRangeValuesRaiseErrors) {
  const long double cases_invalid[] = {1e300L,
                                       -1e300L,
                                       9.3e16L,
                                       -9.3e16L,
                                       std::numeric_limits<long double>::quiet_NaN(),
                                       std::numeric_limits<long double>::infinity()};
  for (long double v : cases_invalid)
    EXPECT_EQ(ErrorMessage([v] { RoundTwoDecimals(v); }), msg::kInvalidOperation) << Show(v);
  for (long double v : {1e4000L, -1e4000L, kMax})
    EXPECT_EQ(ErrorMessage([v] { RoundTwoDecimals(v); }), msg::kOverflow) << Show(v);
}

// ---- The big integers beneath the exact conversions ----

BigUnsigned FromHex(std::string_view hex) {
  BigUnsigned v;
  for (char c : hex)
    v.MultiplyAdd(16, static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10));
  return v;
}

TEST(BigUnsigned, LongDivision) {
  const struct {
    const char* dividend;
    const char* divisor;
    const char* quotient;
    const char* remainder;
  } cases[] = {
      // Quotient digit estimates one too large, which only the add-back step mends.
      {"7fffffff000000000000000300000001", "800000000000000080000001", "fffffffd",
       "7fffffff8000000380000004"},
      {"1ffffffffffffffff00000001", "10000000100000001", "1fffffffd", "10000000000000004"},
      {"80000000ffffffff00000001fffffffefffffffe", "fffffffffffffffefffffffe", "80000000ffffffff",
       "80000003fffffffffffffffc"},
      {"80000001800000010000000080000000", "30000000300000001", "2aaaaaaaffffffff",
       "2d555555880000001"},
      {"80000000ffffffffffffffff800000017fffffff", "8000000000000000fffffffe", "100000001fffffffd",
       "7fffffff800000087ffffff9"},
      // Single-limb divisor, smaller dividend, equal operands, exact division.
      {"123456789abcdef0123456789", "7", "299c335ccf668fdb97530eca", "3"},
      {"ffff", "10000000000000000", "0", "ffff"},
      {"10000000000000000", "10000000000000000", "1", "0"},
      {"fffffffffffffffe0000000000000001", "ffffffffffffffff", "ffffffffffffffff", "0"},
  };
  for (const auto& c : cases) {
    BigUnsigned q, r;
    BigUnsigned::DivMod(FromHex(c.dividend), FromHex(c.divisor), q, r);
    EXPECT_TRUE(q == FromHex(c.quotient)) << c.dividend << " / " << c.divisor;
    EXPECT_TRUE(r == FromHex(c.remainder)) << c.dividend << " % " << c.divisor;
  }
}

TEST(BigUnsigned, PowersOfFiveAndBitWindows) {
  BigUnsigned slow(1);
  for (std::uint32_t n = 0; n <= 400; ++n) {
    ASSERT_TRUE(BigUnsigned::PowerOfFive(n) == slow) << n;
    slow.MultiplyAdd(5, 0);
  }
  for (std::uint32_t n = 401; n < 5000; ++n) slow.MultiplyAdd(5, 0);
  EXPECT_TRUE(BigUnsigned::PowerOfFive(5000) == slow);

  BigUnsigned v = FromHex("1f00000000000000000000000000000005");  // bits 0, 2 and 128..132
  EXPECT_EQ(v.BitLength(), 133u);
  EXPECT_TRUE(v.Bit(0) && !v.Bit(1) && v.Bit(2) && v.Bit(132) && !v.Bit(133) && !v.Bit(5000));
  EXPECT_FALSE(FromHex("4").AnyBitBelow(2));
  EXPECT_TRUE(FromHex("4").AnyBitBelow(3));
  EXPECT_FALSE(FromHex("100000000000000000").AnyBitBelow(68));
  EXPECT_TRUE(FromHex("100000000000000001").AnyBitBelow(68));
  EXPECT_EQ(v.BitsFrom(0), 5u);
  EXPECT_EQ(v.BitsFrom(100), std::uint64_t{0x1f} << 28);
  EXPECT_EQ(v.BitsFrom(129), 0xfu);
  v.ShiftLeft(77);
  v.ShiftRight(77);
  EXPECT_TRUE(v == FromHex("1f00000000000000000000000000000005"));
  v.ShiftRight(130);
  EXPECT_TRUE(v == FromHex("7"));
}

// ---- Against the exact MPFR reference ----

// A random finite extended value: every exponent equally likely, subnormals included.
long double RandomExtended(std::mt19937_64& rng, int min_exponent = -16445,
                           int max_exponent = 16320) {
  std::uint64_t mantissa = rng() | (std::uint64_t{1} << 63);
  const int exponent = std::uniform_int_distribution<int>(min_exponent, max_exponent)(rng);
  if (exponent < -16445 + 63) mantissa >>= (rng() % 64);  // subnormals and their neighbours
  long double x = std::ldexp(static_cast<long double>(mantissa), exponent);
  if (std::isinf(x)) x = kMax;
  if (x == 0) x = kDenormMin;
  return rng() % 2 ? -x : x;
}

std::string RandomDigits(std::mt19937_64& rng, std::size_t count) {
  std::string s(count, '0');
  for (auto& c : s) c = static_cast<char>('0' + rng() % 10);
  return s;
}

struct GeneratedText {
  std::string text;
  oracle::Decimal parts;
  bool valid = true;
};

// A text of the grammar with random blanks, sign, digit runs and exponent, aimed so its
// magnitude falls anywhere from below the subnormals to beyond the largest value; now and
// then one that breaks a rule.
GeneratedText RandomNumberText(std::mt19937_64& rng, char separator) {
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto run_length = [&]() -> std::size_t {
    switch (pick(6)) {
      case 0:
        return 0;
      case 1:
        return 1 + pick(3);
      case 2:
      case 3:
        return 1 + pick(19);
      case 4:
        return 20 + pick(40);
      default:
        return pick(10) == 0 ? 100 + pick(600) : pick(25);
    }
  };
  GeneratedText g;
  g.text.append(pick(3), ' ');
  if (const int s = pick(3); s > 0) {
    g.parts.negative = s == 2;
    g.text += s == 2 ? '-' : '+';
  }
  std::string integer = RandomDigits(rng, run_length());
  if (!integer.empty() && pick(4) == 0) integer[0] = '0';
  const bool has_separator = integer.empty() || pick(2) == 0;
  std::string fraction = has_separator ? RandomDigits(rng, run_length()) : "";
  if (fraction.size() > 3 && pick(3) == 0) fraction.replace(0, 3, "000");
  g.text += integer;
  if (has_separator) g.text += separator + fraction;
  g.parts.digits = integer + fraction;
  g.parts.exponent = -static_cast<std::int64_t>(fraction.size());

  // Aim the decimal magnitude at a random spot of the whole range, often near its ends.
  const std::int64_t length = static_cast<std::int64_t>(integer.size());
  std::int64_t target;
  switch (pick(5)) {
    case 0:
      target = 4930 + pick(5);
      break;
    case 1:
      target = -4955 + pick(10);
      break;
    case 2:
      target = -20 + pick(40);
      break;
    default:
      target = pick(9900) - 4960;
      break;
  }
  std::int64_t exponent = pick(4) == 0 ? 0 : target - length;
  if (exponent < -4999) exponent = -4999;
  if (exponent > 4999) exponent = 4999;
  const bool has_exponent = exponent != 0 || pick(5) == 0;
  if (has_exponent) {
    g.text += pick(2) ? 'e' : 'E';
    const std::int64_t magnitude = exponent < 0 ? -exponent : exponent;
    if (exponent < 0)
      g.text += '-';
    else if (pick(3) == 0)
      g.text += '+';
    g.text.append(pick(4) == 0 ? pick(3) : 0, '0');
    if (magnitude != 0 || pick(2) == 0) g.text += std::to_string(magnitude);
    g.parts.exponent += exponent;
  }
  g.text.append(pick(3), ' ');

  switch (pick(40)) {
    case 0:
      g.text += 'k';
      g.valid = false;
      break;
    case 1:
      g.text.insert(g.text.size() / 2, 1, '\t');
      g.valid = false;
      break;
    case 2:  // an exponent whose growth stops before its last digit
      g.text = "1e" + std::to_string(5000 + pick(5000));
      g.valid = false;
      break;
    case 3:
      g.text += '\0' + RandomDigits(rng, 3);
      break;  // ignored after the NUL
    default:
      break;
  }
  return g;
}

TEST(ReadNumberOracle, RandomTextsOfTheGrammar) {
  std::mt19937_64 rng(20240611);
  int overflows = 0, zeros = 0, subnormals = 0;
  for (int i = 0; i < 12000; ++i) {
    const char separator = i % 2 ? ',' : '.';
    const GeneratedText g = RandomNumberText(rng, separator);
    const auto parsed = oracle::ParseNumberText(g.text, separator);
    ASSERT_EQ(parsed.has_value(), g.valid) << g.text;
    if (!g.valid) {
      EXPECT_EQ(ErrorMessage([&] { ReadNumber(g.text, separator); }),
                msg::NotANumber(g.text.substr(0, g.text.find('\0'))))
          << g.text;
      continue;
    }
    ASSERT_EQ(parsed->digits, g.parts.digits) << g.text;
    ASSERT_EQ(parsed->exponent, g.parts.exponent) << g.text;
    const oracle::Nearest expected = oracle::NearestExtended(g.parts);
    if (expected.overflow) {
      ++overflows;
      EXPECT_EQ(ErrorMessage([&] { ReadNumber(g.text, separator); }),
                msg::NotANumber(g.text.substr(0, g.text.find('\0'))))
          << g.text;
      continue;
    }
    zeros += expected.value == 0;
    subnormals += std::fpclassify(expected.value) == FP_SUBNORMAL;
    long double value = 0;
    ASSERT_NO_THROW(value = ReadNumber(g.text, separator)) << g.text;
    ASSERT_TRUE(Same(value, expected.value))
        << g.text << " gave " << Show(value) << ", expected " << Show(expected.value);
  }
  // The generator does reach the ends of the range.
  EXPECT_GT(overflows, 100);
  EXPECT_GT(zeros, 100);
  EXPECT_GT(subnormals, 100);
}

// The plain decimals a list holds (digits, one separator at most, up to 20 characters and
// past them), leading zeros and all, against the nearest extended value.
TEST(ReadNumberOracle, PlainDecimalsOfEveryLength) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const char separator = i % 2 ? ',' : '.';
    const int digits = 1 + static_cast<int>(rng() % 21);
    std::string text;
    for (int k = 0; k < digits; ++k) text += static_cast<char>('0' + rng() % (k == 0 ? 2 : 10));
    if (rng() % 3 != 0 && digits > 1) {
      text.insert(1 + rng() % static_cast<unsigned>(digits - 1), 1, separator);
    }
    const auto parsed = oracle::ParseNumberText(text, separator);
    ASSERT_TRUE(parsed.has_value()) << text;
    const oracle::Nearest expected = oracle::NearestExtended(*parsed);
    long double value = 0;
    ASSERT_NO_THROW(value = ReadNumber(text, separator)) << text;
    ASSERT_TRUE(Same(value, expected.value))
        << text << " gave " << Show(value) << ", expected " << Show(expected.value);
  }
}

// digits x 10^exponent as a text ReadNumber accepts with '.', whatever the exponent:
// the digits go after the point so the written exponent stays within the reader's reach.
std::string ReadableText(const oracle::Decimal& d) {
  const std::int64_t shifted = d.exponent + static_cast<std::int64_t>(d.digits.size());
  std::string text = d.negative ? "-0." : "0.";
  if (shifted >= -4999) return text + d.digits + "e" + std::to_string(shifted);
  return text + std::string(static_cast<std::size_t>(-4999 - shifted), '0') + d.digits + "e-4999";
}

// Texts at, just below and just above the midpoint between neighbouring extended values,
// where only exact arithmetic decides; the padded forms carry thousands of digits.
TEST(ReadNumberOracle, MidpointsBetweenNeighbours) {
  std::mt19937_64 rng(7);
  std::vector<long double> values = {
      kDenormMin, 2 * kDenormMin,          kMinNormal, kMax,    1.0L, 4.7L,
      1e500L,     kMinNormal - kDenormMin, 0.1L,       1e-4940L};
  for (int i = 0; i < 50; ++i) values.push_back(std::fabs(RandomExtended(rng)));
  for (int i = 0; i < 50; ++i) values.push_back(std::fabs(RandomExtended(rng, -90, 90)));
  for (const long double x : values) {
    const long double next = x == kMax ? 0.0L : std::nextafter(x, kMax);
    const oracle::Decimal mid = oracle::MidpointAbove(x);
    // Just below: the last (nonzero) digit one less, then a run of nines.
    auto nines = [&mid](std::size_t count) {
      oracle::Decimal d = mid;
      d.digits.back() = static_cast<char>(d.digits.back() - 1);
      d.digits += std::string(count, '9');
      d.exponent -= static_cast<std::int64_t>(count);
      return d;
    };
    const oracle::Decimal below = nines(25);
    const oracle::Decimal below_padded = nines(3000);
    oracle::Decimal above = mid;
    above.digits += '1';
    above.exponent -= 1;
    oracle::Decimal above_padded = mid;
    above_padded.digits += std::string(9000, '0') + '1';
    above_padded.exponent -= 9001;

    const struct {
      const oracle::Decimal* decimal;
      int side;  // -1 below the midpoint, 0 at it, 1 above
    } texts[] = {{&mid, 0}, {&below, -1}, {&below_padded, -1}, {&above, 1}, {&above_padded, 1}};
    for (const auto& t : texts) {
      const std::string text = ReadableText(*t.decimal);
      const oracle::Nearest expected = oracle::NearestExtended(*t.decimal);
      if (t.side < 0) {
        ASSERT_TRUE(!expected.overflow && Same(expected.value, x)) << Show(x);
      }
      if (t.side > 0 && x != kMax) {
        ASSERT_TRUE(Same(expected.value, next)) << Show(x);
      }
      if (expected.overflow) {
        EXPECT_EQ(ErrorMessage([&] { ReadNumber(text, '.'); }), msg::NotANumber(text)) << Show(x);
        continue;
      }
      long double value = 0;
      ASSERT_NO_THROW(value = ReadNumber(text, '.')) << Show(x);
      EXPECT_TRUE(Same(value, expected.value))
          << Show(x) << " side " << t.side << ", " << t.decimal->digits.size() << " digits: gave "
          << Show(value) << ", expected " << Show(expected.value);
    }
  }
}

TEST(ReadNumberOracle, TenThousandDigitMantissas) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 24; ++i) {
    oracle::Decimal d;
    d.negative = i % 2 == 1;
    d.digits = RandomDigits(rng, 10000);
    d.digits[0] = static_cast<char>('1' + rng() % 9);
    // Magnitudes from the subnormals to the top of the range.
    const std::int64_t magnitudes[] = {-4950, -4940, -4932, -300, -1,   0,
                                       1,     20,    300,   4900, 4932, 4933};
    d.exponent = magnitudes[i % 12] - 10000;
    const std::string text = ReadableText(d);
    const oracle::Nearest expected = oracle::NearestExtended(d);
    if (expected.overflow) {
      EXPECT_EQ(ErrorMessage([&] { ReadNumber(text, '.'); }), msg::NotANumber(text));
      continue;
    }
    long double value = 0;
    ASSERT_NO_THROW(value = ReadNumber(text, '.')) << d.exponent;
    EXPECT_TRUE(Same(value, expected.value))
        << d.exponent << ": gave " << Show(value) << ", expected " << Show(expected.value);
  }
}

oracle::Digits RoundedDigits18(long double x) {
  oracle::Digits d = oracle::RoundedDigits(x, 18);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Digits and decimal exponent of a written number in any layout, so that 0,000123 and
// 1,23E-4 both read as "123" and -3 (0.123 x 10^-3).
oracle::Digits DigitsOf(const std::string& text) {
  std::string mantissa = text.substr(text[0] == '-' ? 1 : 0);
  long exponent = 0;
  if (const auto e = mantissa.find('E'); e != std::string::npos) {
    exponent = std::stol(mantissa.substr(e + 1));
    mantissa.resize(e);
  }
  const auto point = mantissa.find('.');
  std::string digits = mantissa;
  long integer_digits = static_cast<long>(mantissa.size());
  if (point != std::string::npos) {
    digits.erase(point, 1);
    integer_digits = static_cast<long>(point);
  }
  std::size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  digits.erase(0, lead);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return {digits, exponent + integer_digits - static_cast<long>(lead)};
}

// Rounds a digit string to `count` digits with halves away from zero.
oracle::Digits RoundHalfUp(oracle::Digits d, int count) {
  if (d.digits.size() > static_cast<std::size_t>(count)) {
    const bool up = d.digits[static_cast<std::size_t>(count)] >= '5';
    d.digits.resize(static_cast<std::size_t>(count));
    if (up) {
      int k = count - 1;
      while (k >= 0 && d.digits[static_cast<std::size_t>(k)] == '9')
        d.digits[static_cast<std::size_t>(k--)] = '0';
      if (k >= 0) {
        ++d.digits[static_cast<std::size_t>(k)];
      } else {
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        ++d.exponent;
      }
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// WriteGeneral's text against the reference: 18 correctly rounded digits, then halves away
// from zero at P, in whatever layout.
testing::AssertionResult MatchesReference(long double x, int p, const std::string& text) {
  const oracle::Digits got = DigitsOf(text);
  const oracle::Digits want = RoundHalfUp(RoundedDigits18(x), p);
  if (got.digits == want.digits && got.exponent == want.exponent && (text[0] == '-') == (x < 0))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << Show(x) << " P=" << p << ": " << text << ", expected "
                                     << want.digits << " x 10^" << want.exponent;
}

TEST(WriteGeneralOracle, EighteenDigitsThenPDigits) {
  std::mt19937_64 rng(4242);
  for (int i = 0; i < 6000; ++i) {
    // Everywhere in the range, and more often where displays live.
    const long double x = i % 3 == 0 ? RandomExtended(rng) : RandomExtended(rng, -80, 80);
    for (const int p : {18, 15, 3, 1}) ASSERT_TRUE(MatchesReference(x, p, WriteGeneral(x, p, '.')));
  }
}

// The first and last `lead` of the binades [2^lead, 2^(lead+1)) whose expansion to `digits`
// digits takes fixed-size integers, checked to be whole binades in one unbroken run.
std::pair<int, int> FixedLimbBinades(int digits) {
  std::optional<int> first;
  int last = 0;
  for (int lead = -16382; lead <= 16383; ++lead) {
    const long double bottom = std::ldexp(1.0L, lead);
    const long double top = std::ldexp(static_cast<long double>(UINT64_MAX), lead - 63);
    const bool fixed = detail::ExpandsWithFixedLimbs(bottom, digits);
    EXPECT_EQ(detail::ExpandsWithFixedLimbs(top, digits), fixed) << "binade 2^" << lead;
    if (!fixed) continue;
    EXPECT_TRUE(!first || last == lead - 1) << "gap below binade 2^" << lead;
    if (!first) first = lead;
    last = lead;
  }
  EXPECT_TRUE(first.has_value()) << digits << " digits";
  return {first.value_or(0), last};
}

TEST(WriteGeneralOracle, FixedLimbsCoverTheDisplayedMagnitudes) {
  for (const int digits : {18, 21}) {
    const auto [first, last] = FixedLimbBinades(digits);
    EXPECT_LE(std::ldexp(1.0L, first), 1e-30L) << digits << " digits";
    EXPECT_GE(std::ldexp(1.0L, last + 1), 1e30L) << digits << " digits";
  }
}

__extension__ using Wide = unsigned __int128;

// Values whose exact expansion has digits + 1 significant digits ending in 5, so they tie
// at the last kept digit: M x 2^-j has the digits of M x 5^j. For every j that allows one,
// the smallest, the largest and a random such M below 2^64.
std::vector<long double> TiesAtDigit(int digits, std::mt19937_64& rng) {
  Wide low = 1;
  for (int i = 0; i < digits; ++i) low *= 10;
  const Wide high = low * 10;
  std::vector<long double> ties;
  Wide five = 1;
  for (int j = 0; five < high; ++j, five *= 5) {
    const Wide m_low = (low + five - 1) / five;
    const Wide m_high = std::min<Wide>((high - 1) / five, UINT64_MAX);
    if (m_low > m_high) continue;
    for (const Wide pick : {m_low, m_high, m_low + rng() % (m_high - m_low + 1)}) {
      // M x 5^j ends in 5 when M is odd (j >= 1) or itself ends in 5 (j = 0).
      const Wide m = j == 0 ? pick - pick % 10 + 5 : pick | 1;
      if (m < m_low || m > m_high) continue;
      ties.push_back(std::ldexp(static_cast<long double>(static_cast<std::uint64_t>(m)), -j));
    }
  }
  return ties;
}

// Both ways of the exact expansion, where the fixed-size one applies, at its borders and
// just beyond them, and at ties of the last digit: the same text, digit for digit, and the
// reference's digits.
TEST(WriteGeneralOracle, BothExpansionsAgreeWithTheReference) {
  std::mt19937_64 rng(1818);
  std::vector<long double> values = {10000000000000000050.0L, 30000000000000000050.0L};
  for (const int digits : {18, 21}) {
    const auto [first, last] = FixedLimbBinades(digits);
    for (int lead = first - 3; lead <= last + 3; ++lead) {
      values.push_back(std::ldexp(1.0L, lead));
      values.push_back(std::ldexp(static_cast<long double>(UINT64_MAX), lead - 63));
      // Enough inside each binade to meet every shift with each kind of dropped part.
      for (int i = 0; i < 16; ++i)
        values.push_back(
            std::ldexp(static_cast<long double>(rng() | (std::uint64_t{1} << 63)), lead - 63));
    }
    for (const long double tie : TiesAtDigit(digits, rng)) {
      values.push_back(tie);
      values.push_back(std::nextafter(tie, 0.0L));
      values.push_back(std::nextafter(tie, kMax));
    }
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const long double x = i % 2 ? -values[i] : values[i];
    for (const int p : {18, 15, 3}) {
      const std::string shipped = WriteGeneral(x, p, '.');
      ASSERT_TRUE(MatchesReference(x, p, shipped));
      ASSERT_EQ(detail::WriteGeneral(x, p, '.', detail::Expansion::kBigIntegers), shipped)
          << Show(x);
    }
    const std::string exact = WriteExact(x);
    const oracle::Digits want = oracle::RoundedDigits(x, 21);
    ASSERT_EQ(exact.substr(exact[0] == '-' ? 1 : 0, 22),
              want.digits.substr(0, 1) + "." + want.digits.substr(1))
        << exact;
    ASSERT_EQ(DigitsOf(exact).exponent, want.exponent) << exact;
  }
}

TEST(WriteExact, ReadsBackToTheSameValue) {
  std::mt19937_64 rng(515);
  std::vector<long double> values = {0.0L,        -0.0L, kMax, -kMax, kMinNormal, kDenormMin,
                                     -kDenormMin, 1.0L,  4.7L, 0.1L,  1e500L};
  for (int i = 0; i < 3000; ++i) values.push_back(RandomExtended(rng));
  for (const long double x : values) {
    const std::string text = WriteExact(x);
    long double back = 0;
    ASSERT_NO_THROW(back = ReadNumber(text, '.')) << text;
    ASSERT_TRUE(Same(back, x)) << text;
    if (x != 0) {
      const oracle::Digits want = oracle::RoundedDigits(x, 21);
      ASSERT_EQ(text.substr(text[0] == '-' ? 1 : 0, 22),
                want.digits.substr(0, 1) + "." + want.digits.substr(1))
          << text;
      ASSERT_EQ(DigitsOf(text).exponent, want.exponent) << text;
    }
  }
  EXPECT_EQ(WriteExact(4.7L), "4.69999999999999999983E+0");
  EXPECT_EQ(WriteExact(-2200.0L), "-2.20000000000000000000E+3");
  EXPECT_EQ(WriteExact(kDenormMin), "3.64519953188247460253E-4951");
}

}  // namespace
}  // namespace brelune
