// The yield's count and histogram against a count made apart: the same seeded draws, each
// output worked on GMP rationals by the textbook formulas, compared exactly with the band
// and the bins' edges; the worst case against the oracle's corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/answers/network.h"
#include "core/catalog/engineering_value.h"
#include "core/circuits/yield.h"
#include "tests/core/exact_oracle.h"
#include "tests/support/pattern_tree.h"

namespace brelune {
namespace {

using exact_oracle::Cmp;
using exact_oracle::Q;
using exact_oracle::ToQ;

ExactDecimal D(const char* text) { return *ReadEngineeringValue(text, '.'); }

Q FromDouble(double x) {
  Q q;
  mpq_set_d(q.get(), x);
  return q;
}

// In parallel, x y / (x + y) member after member; in series, the sum.
Q Network(const pattern_tree::Tree& t, const std::vector<Q>& x, bool capacitors) {
  if (t.letter >= 0) return x[static_cast<std::size_t>(t.letter)];
  const bool adds = t.series != capacitors;
  Q value = Network(t.members[0], x, capacitors);
  for (std::size_t i = 1; i < t.members.size(); ++i) {
    const Q m = Network(t.members[i], x, capacitors);
    value = adds ? value + m : value * m / (value + m);
  }
  return value;
}

Q Output(const YieldRequest& r, const std::vector<Q>& x) {
  Q value;
  if (r.circuit) {
    // R1, R2, then the source.
    const Q& r1 = x[0];
    const Q& r2 = x[1];
    const Q& source = x.back();
    if (r.circuit->kind == CircuitKind::Adjust) {
      return source * (r1 + r2) / r1 + ToQ(r.circuit->adjust_current) * r2;
    }
    const Q load = ToQ(*r.circuit->load);
    const Q lower = Q(1) / (Q(1) / r2 + Q(1) / load);
    return source * lower / (r1 + lower);
  }
  if (r.row != nullptr) {
    const Q& a = x[0];
    const Q& b = x[1];
    switch (r.row->operation) {
      case Operation::Product:
        value = a * b;
        break;
      case Operation::ProductOverSum:
        value = Q(1) / (Q(1) / a + Q(1) / b);
        break;
      case Operation::Sum:
        value = b + a;
        break;
      case Operation::Ratio:
        value = Q(1) / (Q(1) + a / b);
        break;
      case Operation::Gain:
        value = (a + b) / b;
        break;
    }
  } else {
    value = Network(pattern_tree::Read(r.pattern), x, r.capacitors);
  }
  return r.scale ? value * x.back() : value;
}

// One end of every part, the rising ones' (true) or the falling ones'.
Q Corner(const YieldRequest& r, bool high) {
  std::vector<Q> x;
  std::vector<YieldPart> parts = r.parts;
  if (r.scale) parts.push_back(*r.scale);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool up = high;
    if (r.row != nullptr && i < 2) {
      const Trend trend = i == 0 ? r.row->in_a : r.row->in_b;
      if (trend == Trend::Falling) up = !up;
    }
    // A loaded divider and the ADJ form fall in R1 alone.
    if (r.circuit && i == 0) up = !up;
    const Q share = ToQ(parts[i].percent) / Q(100);
    x.push_back(ToQ(parts[i].nominal) * (up ? Q(1) + share : Q(1) - share));
  }
  return Output(r, x);
}

std::vector<YieldRequest> Requests() {
  std::vector<YieldRequest> all;
  const auto pair = [&](const OperationRow& row, const char* a, const char* b, const char* wanted,
                        YieldSpread spread) {
    YieldRequest r;
    r.task = "paire";
    r.row = &row;
    r.parts = {{D(a), D("5")}, {D(b), D("2")}};
    r.wanted = D(wanted);
    r.tolerance = D("3");
    r.spread = spread;
    all.push_back(r);
  };
  for (const YieldSpread spread : {YieldSpread::Uniform, YieldSpread::Normal}) {
    pair(kProductRow, "10k", "100n", "1m", spread);
    pair(kProductOverSumRow, "18k", "22k", "10k", spread);
    pair(kSumRow, "2.2k", "1k", "3.3k", spread);
    pair(kRatioRow, "10k", "4.7k", "0.32", spread);
    pair(kGainRow, "22k", "1k", "23", spread);
  }
  YieldRequest regulator;
  regulator.task = "régulateur";
  regulator.row = &kGainRow;
  regulator.parts = {{D("12.4k"), D("1")}, {D("3.92k"), D("0.5")}};
  regulator.scale = YieldPart{D("1.25"), D("2")};
  regulator.wanted = D("5");
  regulator.tolerance = D("2");
  regulator.spread = YieldSpread::Normal;
  all.push_back(regulator);
  YieldRequest loaded;
  loaded.task = "pont";
  loaded.circuit = CircuitForm{CircuitKind::Divider, {}, D("10k"), {}};
  loaded.parts = {{D("5.1k"), D("1")}, {D("2.4k"), D("1")}};
  loaded.scale = YieldPart{D("12"), D("2")};
  loaded.wanted = D("3.3");
  loaded.tolerance = D("2");
  all.push_back(loaded);
  YieldRequest adjust = regulator;
  adjust.circuit = CircuitForm{CircuitKind::Adjust, {}, std::nullopt, D("50u")};
  adjust.row = nullptr;
  adjust.parts = {{D("240"), D("1")}, {D("715"), D("1")}};
  adjust.spread = YieldSpread::Uniform;
  all.push_back(adjust);
  // Every shape, by turns resistors under a normal spread and capacitors under an even one.
  const char* values[] = {"1k", "2.2k", "4.7k", "680"};
  bool capacitors = false;
  for (const NetworkShape& shape : NetworkShapes()) {
    {
      capacitors = !capacitors;
      YieldRequest r;
      r.task = "réseau";
      r.pattern = std::string(shape.pattern);
      r.capacitors = capacitors;
      for (int i = 0; i < shape.parts; ++i) r.parts.push_back({D(values[i]), D("5")});
      const std::vector<Q> nominal = [&] {
        std::vector<Q> x;
        for (const YieldPart& p : r.parts) x.push_back(ToQ(p.nominal));
        return x;
      }();
      // A wanted value a little off the nominal one, so the band cuts the histogram.
      r.wanted = *ReadEngineeringValue(
          std::to_string(std::lround(mpq_get_d(Output(r, nominal).get()) * 1.03)), '.');
      r.tolerance = D("4");
      r.spread = capacitors ? YieldSpread::Uniform : YieldSpread::Normal;
      r.draws = 5000;  // the first of the same stream: the count's rules are the same
      all.push_back(r);
    }
  }
  return all;
}

TEST(YieldOracle, CountsAndBinsMatchAnExactRecount) {
  for (const YieldRequest& r : Requests()) {
    SCOPED_TRACE(r.circuit ? r.task : r.row != nullptr ? std::string(r.row->word) : r.pattern);
    const YieldResult y = RunYield(r);

    // The worst case: the oracle's corners, rounded to the nearest double or a neighbour.
    const Q low = Corner(r, false), high = Corner(r, true);
    EXPECT_NEAR(y.lowest, mpq_get_d(low.get()), std::fabs(y.lowest) * 4e-16);
    EXPECT_NEAR(y.highest, mpq_get_d(high.get()), std::fabs(y.highest) * 4e-16);

    const Q width = ToQ(r.wanted).Abs() * ToQ(r.tolerance) / Q(100);
    const Q band_low = ToQ(r.wanted) - width, band_high = ToQ(r.wanted) + width;
    const Q bin_low = FromDouble(y.lowest);
    const Q bins_per_unit = Q(r.bins) / (FromDouble(y.highest) - bin_low);

    int inside = 0;
    std::vector<int> bins(static_cast<std::size_t>(r.bins), 0);
    double nearest_edge = 1;  // how near a draw came to an edge, relatively
    ForEachDraw(r, [&](std::span<const double> parts) {
      std::vector<Q> x;
      for (const double p : parts) x.push_back(FromDouble(p));
      const Q out = Output(r, x);
      inside += Cmp(out, band_low) >= 0 && Cmp(out, band_high) <= 0;
      for (const Q& edge : {band_low, band_high}) {
        nearest_edge = std::min(nearest_edge, std::fabs(mpq_get_d(((out - edge) / edge).get())));
      }
      // Within the worst case, the rounding of the parts' nominal values aside.
      EXPECT_GE(mpq_get_d((out / low).get()), 1 - 1e-15);
      EXPECT_LE(mpq_get_d((out / high).get()), 1 + 1e-15);
      const Q at = (out - bin_low) * bins_per_unit;
      mpz_t whole;
      mpz_init(whole);
      mpz_fdiv_q(whole, mpq_numref(at.get()), mpq_denref(at.get()));
      const long index = std::clamp(mpz_get_si(whole), 0L, static_cast<long>(r.bins) - 1);
      const Q fraction = at - Q(mpz_get_si(whole));
      mpz_clear(whole);
      const double f = mpq_get_d(fraction.get());
      if (index > 0 && index < r.bins - 1) nearest_edge = std::min({nearest_edge, f, 1 - f});
      ++bins[static_cast<std::size_t>(index)];
    });
    // The counts are compared exactly only where no draw sits within a rounding of an edge.
    ASSERT_GT(nearest_edge, 1e-12);
    EXPECT_EQ(y.inside, inside);
    EXPECT_EQ(y.bins, bins);
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, r.draws);
  }
}

}  // namespace
}  // namespace brelune
