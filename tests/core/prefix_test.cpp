#include "core/text/prefix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/numbers/error.h"

namespace brelune {
namespace {

TEST(Prefix, NamesLineUpWithTheTables) {
  const struct {
    Prefix prefix;
    const char* text;
    long double factor;
  } cases[] = {
      {Prefix::Pico, "p", static_cast<long double>(1e-12)},
      {Prefix::Nano, "n", static_cast<long double>(1e-9)},
      {Prefix::Micro, "\u00B5", static_cast<long double>(1e-6)},
      {Prefix::Milli, "m", static_cast<long double>(1e-3)},
      {Prefix::None, "", 1.0L},
      {Prefix::Kilo, "k", 1000.0L},
      {Prefix::Mega, "M", 1000000.0L},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnitPrefix[PrefixIndex(c.prefix)], c.text);
    EXPECT_EQ(UnitFactor[PrefixIndex(c.prefix)], c.factor) << c.text;
  }
}

struct FormatCase {
  long double value;
  const char* text;
};

TEST(FormatWithPrefix, WorkedExamplesAndEdges) {
  const FormatCase cases[] = {
      // Worked examples.
      {4700.0L, "4.7k"},
      {1e-7L, "100n"},
      {0.000012L, "12\u00B5"},
      {0.5L, "500m"},
      {330.0L, "330"},
      {2.2e6L, "2.2M"},
      {1e-4L, "100\u00B5"},
      {47e-12L, "47p"},
      {0.0015L, "1.5m"},
      {1234.567L, "1.23k"},
      {12345.678L, "12.35k"},
      // Just below a threshold the smaller prefix stays even when rounding reaches 1000.
      {999.999L, "1000"},
      {0.9999999L, "1000m"},
      {999999.0L, "1000k"},
      // Halves of the second decimal follow the display rounding and can go down.
      {1.125L, "1.12"},
      {2675.0L, "2.67k"},
      {12.345L, "12.35"},
      // Exactly on a threshold takes the larger prefix.
      {1000.0L, "1k"},
      {1e6L, "1M"},
      {1.0L, "1"},
      {UnitFactor[2], "1\u00B5"},
      {1e-6L, "1\u00B5"},
      {UnitFactor[1], "1n"},
      {UnitFactor[3], "1m"},
      // The thresholds are the double constants: the extended 1e-9 lies below double 1e-9,
      // and the extended 0.001 below double 0.001.
      {1e-9L, "1000p"},
      {0.001L, "1000\u00B5"},
      {1e-12L, "1p"},
      {5e-13L, "0.5p"},
      {4e-15L, "0p"},
      {4.7e9L, "4700M"},
      // Zero and negative values fall under "p"; negative values truncate toward zero.
      {0.0L, "0p"},
      {-1e-12L, "-0.99p"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatWithPrefix(c.value, '.'), c.text) << static_cast<double>(c.value);
  }
}

TEST(FormatWithPrefix, UsesTheGivenSeparator) {
  EXPECT_EQ(FormatWithPrefix(4700.0L, ','), "4,7k");
  EXPECT_EQ(FormatWithPrefix(474.7L, ','), "474,7");
  EXPECT_EQ(FormatWithPrefix(4000.0L, ','), "4k");
}

// The shipped way writes the rounded hundredths straight as decimals below 1e15 of them;
// the digits must be those of the full expansion: for every E192 value under every prefix
// and their parallel combinations, around each power of ten, at the 1e15 edge, at random
// magnitudes, both signs and both separators.
TEST(FormatWithPrefix, PlainHundredthsAreTheExpandedDigits) {
  std::vector<long double> values;
  std::vector<long double> series;
  for (int i = 0; i < 192; ++i) {
    series.push_back(std::round(100.0L * std::pow(10.0L, i / 192.0L)));
  }
  for (const long double factor : UnitFactor) {
    for (const long double v : series) {
      values.push_back(v * factor);
      values.push_back(v * 0.01L * factor);
      const long double other = series[(static_cast<std::size_t>(v) * 7) % series.size()] * factor;
      values.push_back(v * other / (v + other));
    }
  }
  for (int e = -14; e <= 20; ++e) {
    const long double p = std::pow(10.0L, static_cast<long double>(e));
    for (const long double x : {p, std::nextafter(p, 0.0L), std::nextafter(p, 2 * p),
                                p * (1 - 0.005L), p * (1 + 0.005L), p * 0.995L, p * 0.99499999L}) {
      values.push_back(x);
    }
  }
  // Scaled under "M", 1e15 hundredths are 1e19.
  for (const long double edge :
       {1e19L, 9.99999999999999e18L, 9.999999999999995e18L, 1.000000000000001e19L}) {
    values.push_back(edge);
    values.push_back(std::nextafter(edge, 0.0L));
    values.push_back(std::nextafter(edge, 2 * edge));
  }
  std::mt19937_64 rng(4747);
  std::uniform_real_distribution<double> exponent(-15.0, 19.0);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::pow(10.0L, static_cast<long double>(exponent(rng))));
  }
  for (const long double x : values) {
    for (const long double signed_x : {x, -x}) {
      // Negative values fall under "p": beyond 1e4 their hundredths leave the 64-bit range.
      if (signed_x < -1e4L) continue;
      for (const char separator : {'.', ','}) {
        ASSERT_EQ(detail::FormatWithPrefix(signed_x, separator, detail::Expansion::kShipped),
                  detail::FormatWithPrefix(signed_x, separator, detail::Expansion::kBigIntegers))
            << static_cast<double>(signed_x);
      }
    }
  }
}

TEST(FormatWithPrefix, TooLargeToRoundThroughDoubleIsAnError) {
  EXPECT_THROW(FormatWithPrefix(1e40L, '.'), Error);
}

}  // namespace
}  // namespace brelune
