#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/answers/pair_answers.h"
#include "core/catalog/series.h"
#include "core/circuits/operation.h"
#include "core/numbers/error.h"
#include "core/requests/closest.h"
#include "core/requests/requests.h"
#include "tests/core/exact_oracle.h"
#include "tests/support/mpfr_oracle.h"
#include "tests/support/random_requests.h"
#include "tests/support/reference_search.h"

namespace brelune {
namespace {

using exact_oracle::Cmp;
using exact_oracle::Power;
using exact_oracle::Q;
using exact_oracle::ToQ;

// A side's value: the series value times a power of ten, for the program and the oracle.
struct Value {
  ExactDecimal exact;
  Q q;
};

Value MakeValue(std::uint32_t digits, long exponent) {
  return {ExactDecimal(false, ExactNatural(digits), exponent),
          exact_oracle::Decimal(false, std::to_string(digits), exponent)};
}

// The combination on GMP's rationals; nothing where the row divides by zero.
std::optional<Q> Combined(Operation operation, const Q& a, const Q& b) {
  switch (operation) {
    case Operation::Product:
      return a * b;
    case Operation::ProductOverSum:
      if ((a + b).Sign() == 0) return std::nullopt;
      return a * b / (a + b);
    case Operation::Sum:
      return a + b;
    case Operation::Ratio:
      if ((a + b).Sign() == 0) return std::nullopt;
      return b / (a + b);
    case Operation::Gain:
      if (b.Sign() == 0) return std::nullopt;
      return Q(1) + a / b;
  }
  return std::nullopt;
}

struct Reference {
  std::size_t a;
  std::size_t b;
  Q value;
  bool one = false;  // A = B: one distinct value
};

// Every pair in loop order, the window and the repeats decided on GMP, then a stable sort
// by distance, a pair of one value first at equal distance: the ranking as defined, without
// any of the program's shortcuts.
std::vector<Reference> ReferenceRanking(const OperationRow& row, const std::vector<Value>& a,
                                        const std::vector<Value>& b, const Q& wanted,
                                        std::size_t count, const std::optional<Q>& percent,
                                        bool distinct) {
  std::vector<Reference> kept;
  std::set<std::pair<std::string, std::string>> met;  // canonical GMP texts of the parts
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      const auto r = Combined(row.operation, a[i].q, b[j].q);
      if (!r) continue;
      if (distinct) {
        const std::string x = exact_oracle::Text(a[i].q), y = exact_oracle::Text(b[j].q);
        const bool repeat = met.contains({x, y}) || (row.symmetric && met.contains({y, x}));
        met.insert({x, y});
        if (repeat) continue;
      }
      const Q distance = (*r - wanted).Abs();
      if (percent && Cmp(distance * Q(100), *percent * wanted.Abs()) > 0) continue;
      kept.push_back({i, j, *r, Cmp(a[i].q, b[j].q) == 0});
    }
  }
  std::stable_sort(kept.begin(), kept.end(), [&](const Reference& x, const Reference& y) {
    const int c = Cmp((x.value - wanted).Abs(), (y.value - wanted).Abs());
    return c != 0 ? c < 0 : x.one && !y.one;
  });
  if (kept.size() > count) kept.resize(count);
  return kept;
}

// q as a decimal, when it is one with at most 80 places.
std::optional<ExactDecimal> DecimalOf(const Q& q) {
  for (long places = 0; places <= 80; ++places) {
    const Q scaled = q * Power(places);
    if (mpz_cmp_ui(mpq_denref(scaled.get()), 1) != 0) continue;
    const ExactRational whole = exact_oracle::FromQ(scaled);
    return ScaledByPowerOfTen(whole.numerator, -places);
  }
  return std::nullopt;
}

// What search --closest asks of the pair engine, over values given in loop order.
struct RankingRequest {
  const OperationRow* row = &kProductRow;
  ExactDecimal wanted;
  std::size_t count = 1;
  std::optional<ExactDecimal> tolerance_percent;
  bool distinct = false;
};

struct Ranked {
  std::size_t a, b;  // places in loop order
  ExactRational value;
};

std::vector<Ranked> RankInLoopOrder(const RankingRequest& r, const std::vector<ExactDecimal>& a,
                                    const std::vector<ExactDecimal>& b) {
  const PartList pa = PartsInLoopOrder(a), pb = PartsInLoopOrder(b);
  PairPolicy policy;
  policy.row = r.row;
  policy.wanted = r.wanted;
  policy.count = r.count;
  policy.tolerance = r.tolerance_percent;
  policy.grouping = r.distinct ? Grouping::Distinct : Grouping::EveryPair;
  policy.first_fault = true;
  std::vector<Ranked> out;
  for (PairAnswer& x : RankPairs(pa, pb, policy)) {
    out.push_back({pa.loop[x.a], pb.loop[x.b], std::move(x.value)});
  }
  return out;
}

std::vector<ExactDecimal> Exacts(const std::vector<Value>& values) {
  std::vector<ExactDecimal> out;
  for (const Value& v : values) out.push_back(v.exact);
  return out;
}

void ExpectSameRanking(const RankingRequest& request, const std::vector<Value>& a,
                       const std::vector<Value>& b, const std::optional<Q>& percent,
                       const std::string& context) {
  const Q wanted = ToQ(request.wanted);
  const auto expected =
      ReferenceRanking(*request.row, a, b, wanted, request.count, percent, request.distinct);
  const auto xa = Exacts(a);
  const auto xb = Exacts(b);
  const auto got = RankInLoopOrder(request, xa, xb);
  ASSERT_EQ(got.size(), expected.size()) << context;
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].a, expected[k].a) << context << " rank " << k;
    EXPECT_EQ(got[k].b, expected[k].b) << context << " rank " << k;
    EXPECT_EQ(Cmp(ToQ(got[k].value), expected[k].value), 0) << context << " rank " << k;
  }
}

// Small sides with repeated values under every prefix (10 x 1k and 10k x 1 meet), wanted
// values at combinations, between two of them (equal distances either side) and anywhere,
// windows whose edge falls exactly on a pair.
TEST(ClosestAnswers, MatchesTheDefinitionOnRandomRequests) {
  std::mt19937_64 rng(1717);
  const std::uint32_t pool[] = {0, 1, 10, 22, 47, 100, 220, 470, 1000, 1005, 999, 3300};
  auto side = [&] {
    std::vector<Value> values;
    const int n = 1 + static_cast<int>(rng() % 7);
    for (int k = 0; k < n; ++k) {
      std::uint32_t digits = pool[1 + rng() % (std::size(pool) - 1)];
      if (rng() % 40 == 0) digits = 0;
      values.push_back(MakeValue(digits, static_cast<long>(rng() % 7) * 3 - 14));
    }
    return values;
  };
  for (int round = 0; round < 1500; ++round) {
    const OperationRow& row = *kOperations[rng() % kOperations.size()];
    const auto a = side();
    const auto b = side();
    // The wanted value: a combination, the midpoint of two, or a random decimal.
    Q wanted = exact_oracle::Decimal(rng() % 6 == 0, std::to_string(1 + rng() % 99999),
                                     static_cast<long>(rng() % 22) - 16);
    const auto r1 = Combined(row.operation, a[rng() % a.size()].q, b[rng() % b.size()].q);
    const auto r2 = Combined(row.operation, a[rng() % a.size()].q, b[rng() % b.size()].q);
    const int kind = static_cast<int>(rng() % 3);
    if (kind == 1 && r1 && r1->Sign() != 0 && DecimalOf(*r1)) wanted = *r1;
    if (kind == 2 && r1 && r2) {
      const Q mid = (*r1 + *r2) / Q(2);
      if (mid.Sign() != 0 && DecimalOf(mid)) wanted = mid;
    }
    RankingRequest request;
    request.row = &row;
    request.wanted = *DecimalOf(wanted);
    request.count = 1 + rng() % 12;
    request.distinct = rng() % 2 == 0;
    std::optional<Q> percent;
    if (rng() % 2 == 0) {
      // Mostly the exact percentage of some pair, so that pair sits on the edge.
      Q t = exact_oracle::Decimal(false, std::to_string(rng() % 2000), -2);
      if (r1 && rng() % 3 != 0) {
        const Q edge = (*r1 - wanted).Abs() * Q(100) / wanted.Abs();
        if (DecimalOf(edge)) t = edge;
      }
      percent = t;
      request.tolerance_percent = *DecimalOf(t);
    }
    const bool faults = [&] {
      for (const Value& x : a) {
        for (const Value& y : b) {
          if (!Combined(row.operation, x.q, y.q)) return true;
        }
      }
      return false;
    }();
    const std::string context = "round " + std::to_string(round) + " " + std::string(row.word);
    if (faults) {
      const auto xa = Exacts(a);
      const auto xb = Exacts(b);
      EXPECT_THROW(RankInLoopOrder(request, xa, xb), Error) << context;
      continue;
    }
    ExpectSameRanking(request, a, b, percent, context);
  }
}

// Sides of a real size, so that the rows are walked from the crossing and stop early.
TEST(ClosestAnswers, WalksWideSidesAsTheDefinitionRanks) {
  const std::uint32_t e12[] = {100, 120, 150, 180, 220, 270, 330, 390, 470, 560, 680, 820};
  std::vector<Value> side;
  for (const long exponent : {-12, -6, -3, -2, -1, 0, 3}) {
    for (const std::uint32_t v : e12) side.push_back(MakeValue(v, exponent));
  }
  const char* wanted[] = {"1", "47", "1005", "3", "999999", "2"};
  for (const OperationRow* row : kOperations) {
    for (const char* text : wanted) {
      for (const bool distinct : {false, true}) {
        RankingRequest request;
        request.row = row;
        request.wanted = ExactDecimal(false, ExactNatural(std::stoull(text)), -3);
        request.count = 25;
        request.distinct = distinct;
        ExpectSameRanking(request, side, side, std::nullopt,
                          std::string(row->word) + " " + text + (distinct ? " distinct" : ""));
      }
    }
  }
}

// Values past the double's range either way, and neighbours a unit in the last place of
// an extended value apart, where only exact arithmetic orders them.
TEST(ClosestAnswers, RanksValuesOutsideTheDoubleRange) {
  std::vector<Value> side;
  for (const long exponent : {-400L, -330L, 0L, 330L, 400L}) {
    for (const std::uint32_t digits : {1u, 2u, 3u, 10u})
      side.push_back(MakeValue(digits, exponent));
  }
  side.push_back({ExactDecimal(false, ExactNatural(10000000000000000001ull), -19),
                  exact_oracle::Decimal(false, "10000000000000000001", -19)});
  // Wanted values among them, far above every pair, and below 0, with windows whose
  // bound lies below, at and beyond the distance to every pair.
  for (const OperationRow* row : kOperations) {
    for (const long exponent : {-400L, -330L, 0L, 330L, 400L, 1000L}) {
      for (const bool negative : {false, true}) {
        for (const long percent : {-1L, 50L, 100L, 150L}) {
          RankingRequest request;
          request.row = row;
          request.wanted = ExactDecimal(negative, ExactNatural(2), exponent);
          request.count = 7;
          request.distinct = exponent % 2 == 0;
          std::optional<Q> window;
          if (percent >= 0) {
            request.tolerance_percent = ExactDecimal::FromInteger(percent);
            window = Q(percent);
          }
          ExpectSameRanking(request, side, side, window,
                            std::string(row->word) + (negative ? " -2e" : " 2e") +
                                std::to_string(exponent) + " " + std::to_string(percent) + "%");
        }
      }
    }
  }
}

TEST(ClosestAnswers, RaisesTheFirstDivisionByZeroInLoopOrder) {
  const std::vector<ExactDecimal> a = {ExactDecimal::FromInteger(5), ExactDecimal::FromInteger(0)};
  const std::vector<ExactDecimal> b = {ExactDecimal::FromInteger(0), ExactDecimal::FromInteger(2)};
  RankingRequest request;
  request.row = &kProductOverSumRow;
  request.wanted = ExactDecimal::FromInteger(1);
  try {
    RankInLoopOrder(request, a, b);
    FAIL() << "0/0 ranked";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), std::string(msg::kInvalidOperation));
  }
  request.row = &kProductRow;
  const auto ranked = RankInLoopOrder(request, a, b);
  ASSERT_EQ(ranked.size(), 1u);
  // 5 x 0 = 0 and 0 x 0 lie 1 away, the pair of one value first; 5 x 2 = 10 lies 9 away.
  EXPECT_EQ(ranked[0].a, 1u);
  EXPECT_EQ(ranked[0].b, 0u);
}

// A side of a request as the oracle sees it: each candidate text read by the independent
// grammar, times its prefix's power of ten, in loop order.
std::vector<Value> ReferenceSide(const SideRange& side, char separator) {
  std::vector<Value> values;
  for (int unit = side.unit_low; unit <= side.unit_high; ++unit) {
    for (int k = side.candidate_low; k <= side.candidate_high; ++k) {
      const auto d =
          oracle::ParseNumberText((*side.candidates)[static_cast<std::size_t>(k)], separator);
      const long exponent = kPrefixes[static_cast<std::size_t>(unit)].exponent;
      values.push_back({ExactDecimal(), exact_oracle::Decimal(d->negative, d->digits, d->exponent) *
                                            Power(exponent)});
    }
  }
  return values;
}

// Requests as the command line builds them, under every prefix and both separators: the
// ranked pairs, the window at its exact edges, and nearest.
TEST(ExactAnswers, ClosestAndNearestOnRequestsMatchTheDefinition) {
  std::mt19937_64 rng(2017);
  const std::uint16_t pool[] = {1,   10,  22,  47,   100,  120,  150,  220,  470,
                                499, 500, 999, 1000, 1005, 3300, 9995, 65535};
  for (int round = 0; round < 400; ++round) {
    const char separator = rng() % 2 == 0 ? '.' : ',';
    auto list = [&] {
      SeriesTable table;
      const int n = 1 + static_cast<int>(rng() % 3);
      for (int k = 0; k < n; ++k) table.values[table.count++] = pool[rng() % std::size(pool)];
      return BuildCandidateList(table, separator);
    };
    const CandidateList list_a = list();
    const CandidateList list_b = rng() % 3 == 0 ? list_a : list();
    auto range = [&](const CandidateList& l) {
      SideRange side;
      side.candidates = &l;
      side.unit_low = static_cast<int>(rng() % 7);
      side.unit_high = side.unit_low + static_cast<int>(rng() % (7 - side.unit_low));
      side.candidate_low = static_cast<int>(rng() % l.size());
      side.candidate_high =
          side.candidate_low + static_cast<int>(rng() % (l.size() - side.candidate_low));
      return side;
    };
    SearchRequest request;
    request.separator = separator;
    request.operation = kOperations[rng() % kOperations.size()]->operation;
    request.a = range(list_a);
    request.b = range(list_b);
    request.distinct = rng() % 2 == 0;
    const auto a = ReferenceSide(request.a, separator);
    const auto b = ReferenceSide(request.b, separator);
    Q wanted = exact_oracle::Decimal(false, std::to_string(1 + rng() % 99999),
                                     static_cast<long>(rng() % 30) - 20);
    const auto hit = Combined(request.operation, a[rng() % a.size()].q, b[rng() % b.size()].q);
    if (rng() % 2 == 0 && hit && DecimalOf(*hit)) wanted = *hit;
    std::optional<Q> percent;
    if (rng() % 2 == 0) {
      percent = exact_oracle::Decimal(false, std::to_string(rng() % 3000), -2);
      const auto edge = Combined(request.operation, a[rng() % a.size()].q, b[rng() % b.size()].q);
      if (edge && rng() % 2 == 0) {
        const Q t = (*edge - wanted).Abs() * Q(100) / wanted;
        if (DecimalOf(t)) percent = t;
      }
    }
    const std::size_t count = 1 + rng() % 10;
    const std::string context = "round " + std::to_string(round);

    const auto expected =
        ReferenceRanking(RowOf(request.operation), a, b, wanted, count, percent, request.distinct);
    PairRequest closest;
    closest.operation = request.operation;
    closest.wanted = *DecimalOf(wanted);
    closest.a = FromList{request.a, separator};
    closest.b = FromList{request.b, separator};
    closest.count = count;
    closest.distinct = request.distinct;
    if (percent) closest.tolerance = *DecimalOf(*percent);
    const AnswerList got = FindAnswers(closest);
    ASSERT_EQ(got.size(), expected.size()) << context;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const AnswerRecord record = got.Record(k);
      EXPECT_EQ(Cmp(ToQ(record.parts[0]), a[expected[k].a].q), 0) << context;
      EXPECT_EQ(Cmp(ToQ(record.parts[1]), b[expected[k].b].q), 0) << context;
      EXPECT_EQ(Cmp(ToQ(record.value), expected[k].value), 0) << context;
    }

    // nearest: the largest value at most V and the smallest at least V, exactly.
    const AnswerList near =
        FindAnswers(NearestRequest{*DecimalOf(wanted), FromList{request.a, separator}});
    std::optional<Q> below, above;
    for (const Value& v : a) {
      if (Cmp(v.q, wanted) <= 0 && (!below || Cmp(v.q, *below) > 0)) below = v.q;
      if (Cmp(v.q, wanted) >= 0 && (!above || Cmp(v.q, *above) < 0)) above = v.q;
    }
    // One record when they are the same value.
    std::vector<Q> expected_values;
    if (below) expected_values.push_back(*below);
    if (above && (!below || Cmp(*above, *below) != 0)) expected_values.push_back(*above);
    ASSERT_EQ(near.size(), expected_values.size()) << context;
    for (std::size_t k = 0; k < near.size(); ++k) {
      EXPECT_EQ(Cmp(ToQ(near.Record(k).value), expected_values[k]), 0) << context;
    }
  }
}

// The count of matches a plain search reports beyond its 1000 is the plain loop's.
TEST(ExactAnswers, MatchesMetAreThePlainLoopCount) {
  testing_support::RandomRequests random(20);
  for (int round = 0; round < 3000; ++round) {
    const char separator = round % 2 == 0 ? '.' : ',';
    const CandidateList list_a = random.List(separator);
    const CandidateList list_b = random.List(separator);
    SearchRequest request = random.Request(list_a, list_b, separator);
    request.distinct = round % 3 == 0;
    std::int64_t expected = 0;
    try {
      const WantedValue wanted = ParseWantedValue(request.wanted, separator);
      if (wanted.rejected) continue;
      testing_support::PlainWalk(request, wanted.value,
                                 [&](long double, long double, long double) { ++expected; });
    } catch (const Error&) {
      continue;
    }
    SearchWorkspace workspace;
    EXPECT_EQ(CountMatches(request, workspace), expected) << request.wanted;
    // Counted over the sides a search just collected, as the command line counts.
    ResultStore store;
    SearchPairs(request, store, workspace);
    EXPECT_EQ(CountMatches(request, workspace, true), expected) << request.wanted;
  }
}

}  // namespace
}  // namespace brelune

namespace brelune {
namespace {

// A list's bad texts on sides over several prefixes, one list read by both sides over the
// same range or two: the fault raised is the one the plain loop meets first.
TEST(ExactAnswers, ListFaultsAreThePlainLoopsFirst) {
  const char* const kTexts[] = {"1", "2.2", "", "x", "1,5", "47", "3.3", "k"};
  std::mt19937_64 rng(11);
  int faults = 0;
  for (int round = 0; round < 400; ++round) {
    CandidateList list;
    for (std::size_t n = 1 + rng() % 6; n > 0; --n) list.push_back(kTexts[rng() % 8]);
    const auto range = [&] {
      SideRange side;
      side.candidates = &list;
      side.unit_low = static_cast<int>(rng() % 7);
      side.unit_high = side.unit_low + static_cast<int>(rng() % (7 - side.unit_low));
      // A range may reach past the list's end, whose texts read as empty.
      side.candidate_low = static_cast<int>(rng() % (list.size() + 1));
      side.candidate_high = side.candidate_low + static_cast<int>(rng() % 3);
      return side;
    };
    SearchRequest plain;
    plain.operation = Operation::Sum;
    plain.a = range();
    plain.b = rng() % 3 == 0 ? plain.a : range();
    std::optional<std::string> expected;
    try {
      testing_support::PlainWalk(plain, 1000, [](long double, long double, long double) {});
    } catch (const Error& e) {
      expected = e.what();
    }
    PairRequest request;
    request.operation = Operation::Sum;
    request.wanted = ExactDecimal::FromInteger(1000);
    request.a = FromList{plain.a, '.'};
    request.b = FromList{plain.b, '.'};
    request.count = 3;
    std::optional<std::string> got;
    try {
      FindAnswers(request);
    } catch (const Error& e) {
      got = e.what();
    }
    EXPECT_EQ(got, expected) << "round " << round;
    faults += expected.has_value();
  }
  EXPECT_GT(faults, 100);
}

}  // namespace
}  // namespace brelune
