#include <gtest/gtest.h>

#include "core/error.h"
#include "core/prefix.h"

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

TEST(FormatWithPrefix, TooLargeToRoundThroughDoubleIsAnError) {
  EXPECT_THROW(FormatWithPrefix(1e40L, '.'), Error);
}

}  // namespace
}  // namespace brelune
