// The values a user cannot get (--exclude) leave every part list built from a series or a
// stock, compared exactly: checked against the lists as plain loops on rationals build them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/requests/requests.h"
#include "core/text/exact_text.h"
#include "tests/core/exact_oracle.h"

namespace brelune {
namespace {

using exact_oracle::Cmp;
using exact_oracle::Q;
using exact_oracle::ToQ;

ExactDecimal Dec(std::uint64_t digits, std::int64_t exponent) {
  return ExactDecimal(false, ExactNatural(digits), exponent);
}

bool Among(const Q& x, const std::vector<Q>& values) {
  return std::any_of(values.begin(), values.end(), [&](const Q& v) { return Cmp(v, x) == 0; });
}

// Ascending, each value once.
void SortUnique(std::vector<Q>& values) {
  std::sort(values.begin(), values.end(), [](const Q& x, const Q& y) { return Cmp(x, y) < 0; });
  values.erase(std::unique(values.begin(), values.end(),
                           [](const Q& x, const Q& y) { return Cmp(x, y) == 0; }),
               values.end());
}

struct Case {
  PartsSource source;
  std::vector<Q> expected;  // the parts a plain loop keeps, ascending
  std::vector<Q> excluded;
};

// A series or a stock of a few values, a range, and values to leave out: some of the list's
// own values written in another form (4.70k for 4700), some the list does not hold.
Case RandomCase(std::mt19937_64& rng) {
  static const std::uint16_t kValues[] = {100, 120, 150, 220, 240, 330, 470, 475, 910, 1000};
  std::uniform_int_distribution<int> pick(0, 9), count(1, 6), coin(0, 1), decade(-3, 4);
  std::uniform_int_distribution<std::int64_t> low(-2, 3), width(0, 3);
  const std::int64_t from = low(rng);
  const ValueRange range{Dec(1, from), Dec(999, from + width(rng))};
  const Q lo = ToQ(range.low), hi = ToQ(range.high);
  Case c;
  std::vector<ExactDecimal> excluded;
  std::vector<Q> listed;
  if (coin(rng)) {
    SeriesTable table;
    for (int n = count(rng); n > 0; --n) table.values[table.count++] = kValues[pick(rng)];
    for (std::size_t n = 0; n < table.count; ++n) {
      for (long e = -20; e <= 10; ++e) {
        const Q v = Q(table.values[n]) * exact_oracle::Power(e);
        if (Cmp(v, lo) >= 0 && Cmp(v, hi) <= 0) listed.push_back(v);
      }
    }
    c.source = FromSeries{table, range};
  } else {
    Stock stock;
    std::vector<Q> held;
    for (int n = count(rng); n > 0; --n) {
      const ExactDecimal v = Dec(kValues[pick(rng)], decade(rng));
      if (Among(ToQ(v), held)) continue;
      held.push_back(ToQ(v));
      stock.push_back({v, std::nullopt});
    }
    std::sort(stock.begin(), stock.end(),
              [](const StockEntry& x, const StockEntry& y) { return x.value < y.value; });
    for (const Q& v : held) {
      if (Cmp(v, lo) >= 0 && Cmp(v, hi) <= 0) listed.push_back(v);
    }
    c.source = FromStock{stock, range, std::nullopt};
  }
  SortUnique(listed);
  // Each excluded value built from its rational: digits x 10^e with one zero more.
  for (const Q& v : listed) {
    if (coin(rng)) continue;
    for (long e = -25; e <= 12; ++e) {
      for (const std::uint64_t d : {100u, 120u, 150u, 220u, 240u, 330u, 470u, 475u, 910u, 1000u}) {
        if (Cmp(Q(static_cast<long>(d)) * exact_oracle::Power(e), v) == 0) {
          excluded.push_back(Dec(d * 10, e - 1));
          goto next;
        }
      }
    }
  next:;
  }
  // A value of no list, and one beside a listed value.
  excluded.push_back(Dec(123, 0));
  if (!listed.empty()) excluded.push_back(Dec(4701, 0));
  for (const ExactDecimal& v : excluded) c.excluded.push_back(ToQ(v));
  for (const Q& v : listed) {
    if (!Among(v, c.excluded)) c.expected.push_back(v);
  }
  if (auto* series = std::get_if<FromSeries>(&c.source)) series->excluded = excluded;
  if (auto* stock = std::get_if<FromStock>(&c.source)) stock->excluded = excluded;
  return c;
}

// Networks of one part list every part once, nearest first.
std::vector<Q> NetworkParts(const PartsSource& source) {
  NetworkRequest request;
  request.wanted = Dec(1, 0);
  request.parts = source;
  request.max_parts = 1;
  request.count = 1000;
  const AnswerList answers = FindAnswers(request);
  std::vector<Q> parts;
  for (std::size_t k = 0; k < answers.size(); ++k) parts.push_back(ToQ(answers.Record(k).value));
  SortUnique(parts);
  return parts;
}

TEST(Exclusion, LeavesExactlyTheValuesOutOfEveryList) {
  std::mt19937_64 rng(4700);
  int left_out = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const Case c = RandomCase(rng);
    const std::string what = "trial " + std::to_string(trial);
    // Networks: the parts one by one.
    const std::vector<Q> networks = NetworkParts(c.source);
    ASSERT_EQ(networks.size(), c.expected.size()) << what;
    for (std::size_t k = 0; k < networks.size(); ++k)
      EXPECT_EQ(Cmp(networks[k], c.expected[k]), 0) << what;

    // Pairs: every pair of the parts kept, each once (sum, no tolerance, room for all).
    PairRequest pairs;
    pairs.operation = Operation::Sum;
    pairs.wanted = Dec(1, 0);
    pairs.a = c.source;
    pairs.b = c.source;
    pairs.count = 10000;
    const AnswerList answers = FindAnswers(pairs);
    std::size_t expected_pairs = c.expected.size() * c.expected.size();
    // A stock holds as many of a value as needed here: no pair is left out for its count.
    ASSERT_EQ(answers.size(), expected_pairs) << what;
    for (std::size_t k = 0; k < answers.size(); ++k) {
      const AnswerRecord record = answers.Record(k);
      for (const ExactDecimal& part : record.parts) {
        EXPECT_TRUE(Among(ToQ(part), c.expected)) << what;
        EXPECT_FALSE(Among(ToQ(part), c.excluded)) << what;
      }
    }
    left_out += networks.size() + 1 < c.excluded.size();
  }
  EXPECT_GT(left_out, 50);  // the cases left listed values out
}

// A divider whose best pair is left out shows the next family; a memo asked with and
// without the exclusion answers each request for itself.
TEST(Exclusion, DividerAndMemo) {
  SeriesTable e24;
  for (const std::uint16_t v : {100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
                                330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910}) {
    e24.values[e24.count++] = v;
  }
  CircuitRequest request;
  request.wanted = Dec(33, -1);
  request.source = Dec(12, 0);
  request.count = 1;
  request.a = FromSeries{e24, DefaultResistorRange()};
  request.b = FromSeries{e24, DefaultResistorRange()};
  RequestMemo memo;
  const auto first = [&] {
    const AnswerRecord r = FindAnswers(request, {}, nullptr, &memo).Record(0);
    return WriteExactValue(r.parts[0]) + "/" + WriteExactValue(r.parts[1]);
  };
  EXPECT_EQ(first(), "2400/910");
  std::get<FromSeries>(request.a).excluded = {Dec(24, 2)};  // 2k4
  EXPECT_EQ(first(), "24000/9100");
  std::get<FromSeries>(request.a).excluded = {Dec(24, 2), Dec(24000, 0)};
  EXPECT_NE(first().substr(0, 5), "24000");
  std::get<FromSeries>(request.a).excluded.clear();
  EXPECT_EQ(first(), "2400/910");
}

}  // namespace
}  // namespace brelune
