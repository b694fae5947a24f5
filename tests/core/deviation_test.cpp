#include "core/text/deviation.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>

namespace brelune {
namespace {

long double Up(long double x) { return std::nextafter(x, LDBL_MAX); }
long double Down(long double x) { return std::nextafter(x, -LDBL_MAX); }

std::string WithComma(std::string text) {
  for (auto& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

// Exact halves of a hundredth of a percent sit where R - V is a multiple of 0.5 for V =
// 10000; one ulp either side must fall on either side.
TEST(Deviation, RoundsHalvesAwayFromZeroExactly) {
  struct Case {
    long double result;
    long double wanted;
    const char* text;
  } cases[] = {
      {10000, 10000, "0.00"},
      {Up(10000), 10000, "+0.00"},
      {Down(10000), 10000, "-0.00"},
      {10083, 10000, "+0.83"},
      {9880, 10000, "-1.20"},
      {10000.5L, 10000, "+0.01"},
      {Down(10000.5L), 10000, "+0.00"},
      {Up(10000.5L), 10000, "+0.01"},
      {10001.5L, 10000, "+0.02"},
      {Down(10001.5L), 10000, "+0.01"},
      {9999.5L, 10000, "-0.01"},
      {Up(9999.5L), 10000, "-0.00"},
      {Down(9999.5L), 10000, "-0.01"},
      // The quotient's sign: above -10000 in magnitude is a positive deviation.
      {-10000.5L, -10000, "+0.01"},
      {-9999.5L, -10000, "-0.01"},
      {Up(-10000), -10000, "-0.00"},
      // Near -100 % (R small against V) and beyond it (R of the other sign).
      {0.5L, 10000, "-100.00"},
      {Down(0.5L), 10000, "-100.00"},
      {Up(0.5L), 10000, "-99.99"},
      {0, 10000, "-100.00"},
      {-0.5L, 10000, "-100.01"},
      {Up(-0.5L), 10000, "-100.00"},
      {2, 1, "+100.00"},
      {-1, 1, "-200.00"},
      // Beyond what an extended estimate resolves: the exact digits.
      {10000 + 0x1p45L + 0.5L, 10000, "+351843720888.33"},
      {Down(10000 + 0x1p45L + 0.5L), 10000, "+351843720888.32"},
      {2, 0x1p-20L, "+209715100.00"},
      {-LDBL_MAX, LDBL_MAX, "-200.00"},
      {LDBL_TRUE_MIN, LDBL_MAX, "-100.00"},
      {LDBL_MAX, LDBL_MAX, "0.00"},
      // No deviation from zero, nor from what is not a number.
      {1, 0, "-"},
      {0, 0, "-"},
      {INFINITY, 1, "-"},
      {1, NAN, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<double>(c.result) << " for " << static_cast<double>(c.wanted));
    EXPECT_EQ(FormatDeviation(c.result, c.wanted, '.'), c.text);
    EXPECT_EQ(FormatDeviation(c.result, c.wanted, ','), WithComma(c.text));
  }
}

// The exact hundredths from MPFR: floor((20000 |R - V| + |V|) / (2 |V|)), every step exact
// at a precision that spans both values' bits.
std::string Reference(long double r, long double v) {
  const int top = std::max(std::ilogb(r == 0 ? v : r), std::ilogb(v));
  const int bottom = std::min(r == 0 ? top : std::ilogb(r), std::ilogb(v)) - 64;
  const auto precision = static_cast<mpfr_prec_t>(top - bottom + 100);
  mpfr_t x, y, d;
  mpfr_inits2(precision, x, y, d, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ld(x, r, MPFR_RNDN);
  mpfr_set_ld(y, v, MPFR_RNDN);
  mpfr_sub(d, x, y, MPFR_RNDN);
  mpfr_abs(d, d, MPFR_RNDN);
  mpfr_abs(y, y, MPFR_RNDN);
  mpfr_mul_ui(d, d, 20000, MPFR_RNDN);
  mpfr_add(d, d, y, MPFR_RNDN);
  mpfr_mul_2ui(y, y, 1, MPFR_RNDN);
  mpfr_div(d, d, y, MPFR_RNDZ);
  mpfr_floor(d, d);
  std::string digits = "0";
  if (!mpfr_zero_p(d)) {
    mpfr_exp_t exponent = 0;
    char* text = mpfr_get_str(nullptr, &exponent, 10, 0, d, MPFR_RNDN);
    digits.assign(text, static_cast<std::size_t>(exponent));
    mpfr_free_str(text);
  }
  mpfr_clears(x, y, d, static_cast<mpfr_ptr>(nullptr));
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  std::string sign = r == v ? "" : (r > v) == (v > 0) ? "+" : "-";
  return sign + digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
}

// Random pairs on and around the halves, near each other and far apart, against MPFR.
TEST(Deviation, MatchesAnExactReference) {
  std::mt19937_64 random(12);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  auto any = [&](int exponent_low, int exponent_high) {
    const long double m = static_cast<long double>(random() | (1ull << 63)) * 0x1p-64L;
    const long double x = std::ldexp(m, pick(exponent_low, exponent_high));
    return pick(0, 3) == 0 ? -x : x;
  };
  for (int n = 0; n < 3000; ++n) {
    long double v = any(-60, 60);
    long double r = 0;
    switch (n % 4) {
      case 0: {
        // V = 10000 m 2^s and R - V = m (j + 1/2) 2^s: a deviation of exactly j + 1/2
        // hundredths, give or take a few ulps.
        const auto m = static_cast<long double>(pick(1, 1 << 20));
        const int s = pick(-60, 20);
        v = std::ldexp(m * 10000, s);
        r = v + std::ldexp(m * (static_cast<long double>(pick(-400000, 400000)) + 0.5L), s);
        for (int k = pick(-3, 3); k < 0; ++k) r = Down(r);
        for (int k = pick(-3, 3); k > 0; --k) r = Up(r);
        break;
      }
      case 1:
        r = v * (1 + static_cast<long double>(pick(-5000, 5000)) / 10000);
        break;
      case 2:
        r = any(-60, 60);
        break;
      default:
        v = any(-16440, 16380);
        r = any(-16440, 16380);
        break;
    }
    if (v == 0) continue;
    SCOPED_TRACE(testing::Message() << std::hexfloat << static_cast<double>(r) << " "
                                    << static_cast<double>(v) << " case " << n);
    EXPECT_EQ(FormatDeviation(r, v, '.'), Reference(r, v));
  }
}

// Below half a hundredth a deviation is a signed 0.00 however small the ratio, from values
// near the bottom of the range (subnormals included) to the largest; the ratio's own digits
// never show.
TEST(Deviation, TooSmallForTwoDecimalsIsASignedZero) {
  for (int exponent = -16420; exponent <= 16382; exponent += 97) {
    for (const long double sign : {1.0L, -1.0L}) {
      const long double v = sign * std::ldexp(1.5L, exponent);
      for (const int k : {15, 20, 40, 60}) {
        for (const long double r : {v + std::ldexp(v, -k), v - std::ldexp(v, -k), Up(v), Down(v)}) {
          if (r == v) continue;
          SCOPED_TRACE(testing::Message()
                       << "2^" << exponent << " sign " << static_cast<int>(sign) << " k " << k);
          const std::string text = FormatDeviation(r, v, '.');
          EXPECT_EQ(text, Reference(r, v));
          EXPECT_TRUE(text == "+0.00" || text == "-0.00") << text;
        }
      }
    }
  }
}

}  // namespace
}  // namespace brelune
