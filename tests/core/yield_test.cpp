// The yield's draws: the same answer gives the same histogram on every system (the counts
// below are the Linux ones; the Windows check runs this file under Wine), the spreads have
// the shapes they claim, and bad requests are refused.
#include "core/circuits/yield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "core/catalog/engineering_value.h"
#include "core/numbers/error.h"
#include "tests/support/sample_yields.h"

namespace brelune {
namespace {

ExactDecimal D(const char* text) { return *ReadEngineeringValue(text, '.'); }

YieldRequest Divider() {
  YieldRequest r;
  r.task = "pont";
  r.row = &kRatioRow;
  r.parts = {{D("10k"), D("1")}, {D("4.7k"), D("1")}};
  r.scale = YieldPart{D("12"), D("0")};
  r.wanted = D("3.84");
  r.tolerance = D("1");
  return r;
}

YieldRequest Regulator() { return testing_support::RegulatorYield(YieldSpread::Normal); }

YieldRequest Network() {
  YieldRequest r;
  r.task = "réseau";
  r.pattern = "A + (B // (C + D))";
  r.parts = {{D("1k"), D("5")}, {D("2.2k"), D("5")}, {D("1.5k"), D("5")}, {D("680"), D("5")}};
  r.wanted = D("2.2k");
  r.tolerance = D("5");
  r.spread = YieldSpread::Normal;
  return r;
}

TEST(Yield, FixedSeedsGiveFixedHistograms) {
  struct Case {
    YieldRequest request;
    std::uint64_t seed;
    int inside;
    int bins[5];  // bins 6, 12, 24, 30 and 40 of 48
  };
  const Case cases[] = {
      {Divider(), 0x4352fe102852aa7bull, 18568, {232, 482, 802, 586, 251}},
      {Regulator(), 0xa1ea53a8fc71ded2ull, 19696, {0, 84, 1649, 579, 0}},
      {Network(), 0x24e2869cc848a322ull, 11957, {2, 83, 1774, 630, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.task);
    const YieldResult y = RunYield(c.request);
    EXPECT_EQ(y.seed, c.seed);
    EXPECT_EQ(y.inside, c.inside);
    ASSERT_EQ(y.bins.size(), 48u);
    const int at[5] = {6, 12, 24, 30, 40};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(y.bins[at[i]], c.bins[i]) << "bin " << at[i];
    EXPECT_EQ(std::accumulate(y.bins.begin(), y.bins.end(), 0), y.draws);
    EXPECT_EQ(y.draws, kYieldDraws);
    EXPECT_DOUBLE_EQ(y.share, c.inside / 20000.0);
    // Every draw within the exact worst case, give or take the rounding of a double.
    EXPECT_GE(y.drawn_low, y.lowest * (1 - 1e-15));
    EXPECT_LE(y.drawn_high, y.highest * (1 + 1e-15));
    EXPECT_LT(y.lowest, y.nominal);
    EXPECT_LT(y.nominal, y.highest);
  }
}

TEST(Yield, SeedFollowsTheAnswerNotItsTolerances) {
  const std::uint64_t base = YieldSeed(Divider());
  YieldRequest same = Divider();
  same.parts[0].nominal = ExactDecimal(false, ExactNatural(10000), 0);  // 10k written apart
  same.parts[0].percent = D("5");
  same.wanted = D("4");
  same.tolerance = D("3");
  same.spread = YieldSpread::Normal;
  EXPECT_EQ(YieldSeed(same), base);

  YieldRequest other_task = Divider();
  other_task.task = "paire";
  YieldRequest other_part = Divider();
  other_part.parts[1].nominal = D("4.75k");
  YieldRequest swapped = Divider();
  std::swap(swapped.parts[0], swapped.parts[1]);
  YieldRequest other_input = Divider();
  other_input.scale->nominal = D("24");
  for (const YieldRequest& r : {other_task, other_part, swapped, other_input}) {
    EXPECT_NE(YieldSeed(r), base);
  }
  // The same tolerance stretches the same draws: a wider band holds them all.
  YieldRequest wide = Divider();
  wide.tolerance = D("50");
  EXPECT_EQ(RunYield(wide).inside, kYieldDraws);
}

// Each part's factor seen through a one-part network: uniform draws cover ±p evenly, normal
// ones hold 68.45 % within one sigma (the share of a normal within ±3 sigma that lies
// within ±1 sigma) and none beyond 3 sigma.
TEST(Yield, SpreadsHaveTheirShapes) {
  YieldRequest r;
  r.task = "forme";
  r.pattern = "A";
  r.parts = {{D("1"), D("3")}};
  r.wanted = D("1");
  r.tolerance = D("1");
  r.draws = 200000;
  r.bins = 6;

  const YieldResult uniform = RunYield(r);
  for (const int count : uniform.bins) EXPECT_NEAR(count, r.draws / 6.0, 600);
  EXPECT_NEAR(uniform.share, 1.0 / 3, 0.004);  // ±1 % of ±3 %

  r.spread = YieldSpread::Normal;
  const YieldResult normal = RunYield(r);
  EXPECT_NEAR(normal.share, 0.6845, 0.004);  // ±1 % is one sigma
  EXPECT_GE(normal.drawn_low, 0.97 * (1 - 1e-15));
  EXPECT_LE(normal.drawn_high, 1.03 * (1 + 1e-15));
  EXPECT_NEAR(normal.bins[0], normal.bins[5], 300);  // symmetric
  EXPECT_NEAR(normal.bins[2] / double(r.draws), 0.3413 / 0.9973, 0.004);
}

TEST(Yield, PortableLogIsTheLog) {
  for (double x = 1e-300; x < 1e300; x *= 1.7) {
    const double relative = std::fabs(PortableLog(x) - std::log(x)) / std::fabs(std::log(x));
    ASSERT_LT(relative, 8 * std::numeric_limits<double>::epsilon()) << x;
  }
  for (double x = 0.25; x < 4; x += 1.0 / 4096) {
    ASSERT_NEAR(PortableLog(x), std::log(x), 4 * std::numeric_limits<double>::epsilon()) << x;
  }
  EXPECT_EQ(PortableLog(1), 0);
}

TEST(Yield, BadRequestsAreRefused) {
  const auto with = [](auto change) {
    YieldRequest r = Divider();
    change(r);
    return r;
  };
  const YieldRequest bad[] = {
      with([](YieldRequest& r) { r.parts.pop_back(); }),
      with([](YieldRequest& r) { r.parts[0].nominal = D("0"); }),
      with([](YieldRequest& r) { r.parts[1].percent = D("100"); }),
      with([](YieldRequest& r) { r.parts[1].percent = D("-1"); }),
      with([](YieldRequest& r) { r.scale->nominal = D("-12"); }),
      with([](YieldRequest& r) { r.tolerance = D("-1"); }),
      with([](YieldRequest& r) { r.draws = 0; }),
      with([](YieldRequest& r) { r.bins = 0; }),
      with([](YieldRequest& r) {
        r.row = nullptr;
        r.pattern = "A + B // C";
      }),
      with([](YieldRequest& r) {
        r.row = nullptr;
        r.pattern = "A + C";
      }),
      with([](YieldRequest& r) {
        r.row = nullptr;
        r.pattern = "A + (B";
      }),
      with([](YieldRequest& r) {
        r.row = nullptr;
        r.pattern = "A + B + C";
      }),
      with([](YieldRequest& r) {
        r.row = nullptr;
        r.pattern = "";
      }),
  };
  for (const YieldRequest& r : bad) {
    EXPECT_THROW(RunYield(r), Error) << r.pattern;
    EXPECT_THROW(YieldSeed(r), Error) << r.pattern;
  }
}

TEST(Yield, NoToleranceGivesOneValue) {
  YieldRequest r = Network();
  for (YieldPart& part : r.parts) part.percent = D("0");
  const YieldResult y = RunYield(r);
  EXPECT_EQ(y.lowest, y.highest);
  EXPECT_EQ(y.bins[0], y.draws);
  EXPECT_EQ(y.drawn_low, y.drawn_high);
}

}  // namespace
}  // namespace brelune
