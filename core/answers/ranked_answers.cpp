#include "core/answers/ranked_answers.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <map>
#include <numeric>
#include <queue>
#include <tuple>

#include "core/numbers/exact_compare.h"

namespace brelune {
namespace {

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

// Far above the estimates' own error (a few units in the last place): two estimates closer
// than this are settled exactly.
long double Slack(long double scale) { return (std::fabs(scale) + 1e-300L) * 1e-14L; }

ExactRational AbsoluteDifference(const ExactRational& x, const ExactRational& y) {
  ExactRational d = x - y;
  return d.Sign() < 0 ? -d : d;
}

// What makes pairs one answer: normalized significands and exponents of A and B (for
// Decades, the exponents' difference only).
struct GroupKey {
  ExactNatural a_digits;
  std::int64_t a_exponent = 0;
  ExactNatural b_digits;
  std::int64_t b_exponent = 0;
  std::size_t i = 0, j = 0;  // the pair itself, for EveryPair

  bool operator<(const GroupKey& o) const {
    if (auto c = a_digits <=> o.a_digits; c != 0) return c < 0;
    if (a_exponent != o.a_exponent) return a_exponent < o.a_exponent;
    if (auto c = b_digits <=> o.b_digits; c != 0) return c < 0;
    if (b_exponent != o.b_exponent) return b_exponent < o.b_exponent;
    return std::tie(i, j) < std::tie(o.i, o.j);
  }
};

GroupKey KeyOf(Grouping grouping, bool symmetric, const ExactDecimal& a, const ExactDecimal& b,
               std::size_t i, std::size_t j) {
  GroupKey key;
  if (grouping == Grouping::EveryPair) {
    key.i = i;
    key.j = j;
    return key;
  }
  ExactDecimal x = Normalized(a), y = Normalized(b);
  if (grouping == Grouping::SameValues && symmetric && y < x) std::swap(x, y);
  key.a_digits = std::move(x.significand);
  key.a_exponent = x.exponent;
  key.b_digits = std::move(y.significand);
  key.b_exponent = y.exponent;
  if (grouping == Grouping::Decades) {
    key.a_exponent -= key.b_exponent;
    key.b_exponent = 0;
  }
  return key;
}

// How far a sum lies from the geometric middle m of [low, high], on a ratio scale:
// max(s^2 / m^2, m^2 / s^2) with m^2 = low x high; for low = 0, the sum itself.
ExactRational FarFromMiddle(const ExactDecimal& sum, const ExactDecimal& square_of_middle) {
  if (square_of_middle.IsZero()) return sum;
  const ExactDecimal s2 = sum * sum;
  // Both parts 0: no row has a value there that reaches this choice.
  if (s2.IsZero()) return ExactRational(square_of_middle * ExactDecimal::PowerOfTen(60));
  return s2 < square_of_middle ? *ExactRational::Quotient(square_of_middle, s2)
                               : *ExactRational::Quotient(s2, square_of_middle);
}

// The distance in double: its rounding (2^-53) stays far below the slack.
struct Step {
  double distance;
  std::uint32_t a_loop, b_loop;
  std::uint32_t i, j;
  int direction;  // -1 walking down B, +1 up

  bool operator>(const Step& o) const {
    return std::tie(distance, a_loop, b_loop) > std::tie(o.distance, o.a_loop, o.b_loop);
  }
};

struct Candidate {
  std::size_t i, j;
  ExactRational value;
  std::optional<ToleranceBand> band;
  ExactRational key;  // the distance it is ranked by
  std::uint32_t a_loop, b_loop;
};

long double Estimate(const ExactDecimal& x) { return ToLongDouble(x); }

}  // namespace

std::vector<Answer> RankAnswers(const PartList& a, const PartList& b,
                                const AnswerRequest& request) {
  const OperationRow& row = *request.row;
  const long double scale = Estimate(request.scale);
  if (!(scale > 0) || request.count == 0 || a.size() == 0 || b.size() == 0) return {};
  // Everything below is in the combination's terms: r is the combination wanted.
  const long double r = Estimate(request.wanted) / scale;
  const long double slack = Slack(r);
  long double limit = kInfinity;
  if (request.tolerance) {
    limit = std::fabs(r) * Estimate(*request.tolerance) / 100 * (1 + 1e-12L) + slack;
  }
  const bool rising_in_b = row.in_b == Trend::Rising;
  const bool banded = request.parts.has_value();
  const bool guaranteed = request.guaranteed && banded && request.tolerance.has_value();

  // The corners' factors, estimated.
  long double a_low = 1, a_high = 1, b_low = 1, b_high = 1, s_low = 1, s_high = 1;
  if (banded) {
    const long double ta = Estimate(request.parts->a) / 100, tb = Estimate(request.parts->b) / 100;
    const long double ts = Estimate(request.parts->scale) / 100;
    a_low = row.in_a == Trend::Rising ? 1 - ta : 1 + ta;
    a_high = row.in_a == Trend::Rising ? 1 + ta : 1 - ta;
    b_low = rising_in_b ? 1 - tb : 1 + tb;
    b_high = rising_in_b ? 1 + tb : 1 - tb;
    s_low = 1 - ts;
    s_high = 1 + ts;
  }
  const auto distance = [&](std::size_t i, std::size_t j) {
    const long double d = std::fabs(row.raw(a.estimates[i], b.estimates[j]) - r);
    return std::isnan(d) ? kInfinity : d;
  };
  const auto worst = [&](std::size_t i, std::size_t j) {
    const long double x = a.estimates[i], y = b.estimates[j];
    const long double low = row.raw(x * a_low, y * b_low) * s_low;
    const long double high = row.raw(x * a_high, y * b_high) * s_high;
    const long double w = std::max(std::fabs(low - r), std::fabs(high - r));
    return std::isnan(w) ? kInfinity : w;
  };

  // Each row of A walks B outward from where its combination crosses r, both ways, each way
  // moving away from r; one queue merges the walks nearest first.
  std::vector<Step> first_steps;  // every row's first steps, made a heap at once
  first_steps.reserve(2 * a.size());
  std::priority_queue<Step, std::vector<Step>, std::greater<>> queue;
  std::vector<std::pair<std::size_t, std::size_t>> limits(a.size());  // B's allowed [first, last)
  const long double total_low = request.total ? Estimate(request.total->first) : 0;
  const long double total_high = request.total ? Estimate(request.total->second) : 0;
  const auto push = [&](std::size_t i, std::int64_t j, int direction) {
    if (j < static_cast<std::int64_t>(limits[i].first) ||
        j >= static_cast<std::int64_t>(limits[i].second))
      return;
    const auto jj = static_cast<std::size_t>(j);
    const long double d = distance(i, jj);
    if (d > limit) return;
    const Step step{
        static_cast<double>(d),         a.loop[i], b.loop[jj], static_cast<std::uint32_t>(i),
        static_cast<std::uint32_t>(jj), direction};
    if (first_steps.capacity() > 0) {
      first_steps.push_back(step);
    } else {
      queue.push(step);
    }
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::size_t first = 0, last = b.size();
    if (request.total) {
      // A + B within the total: B from low - A to high - A. The estimates decide unless
      // a B lies within their error of an edge; then A + B is compared exactly.
      const long double x = a.estimates[i];
      const long double from_est = total_low - x, to_est = total_high - x;
      const long double margin = (std::fabs(total_low) + std::fabs(total_high) + x) * 1e-14L;
      const auto sum_below = [&](std::size_t j) {  // A + B < low
        const long double y = b.estimates[j];
        if (std::fabs(y - from_est) > margin) return y < from_est;
        return a.values[i] + b.values[j] < request.total->first;
      };
      const auto sum_above = [&](std::size_t j) {  // A + B > high
        const long double y = b.estimates[j];
        if (std::fabs(y - to_est) > margin) return y > to_est;
        return request.total->second < a.values[i] + b.values[j];
      };
      first = static_cast<std::size_t>(
          std::lower_bound(b.estimates.begin(), b.estimates.end(), from_est - margin) -
          b.estimates.begin());
      while (first > 0 && !sum_below(first - 1)) --first;
      while (first < b.size() && sum_below(first)) ++first;
      last = static_cast<std::size_t>(
          std::upper_bound(b.estimates.begin(), b.estimates.end(), to_est + margin) -
          b.estimates.begin());
      while (last > first && sum_above(last - 1)) --last;
      while (last < b.size() && !sum_above(last)) ++last;
      if (last < first) last = first;
    }
    limits[i] = {first, last};
    const long double x = a.estimates[i];
    const auto cross = std::partition_point(
        b.estimates.begin() + static_cast<std::ptrdiff_t>(first),
        b.estimates.begin() + static_cast<std::ptrdiff_t>(last),
        [&](long double y) { return rising_in_b ? row.raw(x, y) < r : row.raw(x, y) > r; });
    const auto p = static_cast<std::int64_t>(cross - b.estimates.begin());
    push(i, p - 1, -1);
    push(i, p, +1);
  }

  queue = std::priority_queue<Step, std::vector<Step>, std::greater<>>(std::greater<>(),
                                                                       std::move(first_steps));
  first_steps = std::vector<Step>();
  // Pop nearest first until nothing left can change the answer; the pairs met are settled
  // exactly below.
  struct Met {
    std::size_t i, j;
    long double worst;  // guaranteed: the band's farther end, estimated
  };
  std::vector<Met> met;
  // A pair of one value needs two of it; only values whose estimates meet get the exact look.
  const auto single = [&](std::size_t i, std::size_t j) {
    return (a.held[i] < 2 || b.held[j] < 2) &&
           std::fabs(a.estimates[i] - b.estimates[j]) <= Slack(a.estimates[i]) &&
           a.values[i] == b.values[j];
  };
  std::map<GroupKey, bool> groups;
  std::priority_queue<long double> best_worst;  // guaranteed: the count best groups' ends
  long double stop = kInfinity;
  while (!queue.empty()) {
    const Step step = queue.top();
    if (guaranteed) {
      if (best_worst.size() >= request.count && step.distance > best_worst.top() + slack) break;
    } else if (step.distance > stop) {
      break;
    }
    queue.pop();
    push(step.i, static_cast<std::int64_t>(step.j) + step.direction, step.direction);
    if (single(step.i, step.j)) continue;
    if (guaranteed) {
      const long double w = worst(step.i, step.j);
      if (w > limit) continue;
      met.push_back({step.i, step.j, w});
      const GroupKey key = KeyOf(request.grouping, row.symmetric, a.values[step.i],
                                 b.values[step.j], step.i, step.j);
      if (groups.emplace(key, true).second) {
        best_worst.push(w);
        if (best_worst.size() > request.count) best_worst.pop();
      }
      continue;
    }
    met.push_back({step.i, step.j, 0});
    if (stop == kInfinity) {
      const GroupKey key = KeyOf(request.grouping, row.symmetric, a.values[step.i],
                                 b.values[step.j], step.i, step.j);
      if (groups.emplace(key, true).second && groups.size() >= request.count)
        stop = step.distance + slack;
    }
  }

  // Exact settlement.
  std::vector<Candidate> candidates;
  candidates.reserve(met.size());
  const ExactRational wanted(request.wanted);
  // Guaranteed: a pair whose farther end lies clearly beyond the count-th group's cannot
  // lead a group of the answer (and a family's members share their band).
  const long double worst_kept =
      guaranteed && best_worst.size() >= request.count ? best_worst.top() + slack : kInfinity;
  for (const auto& [i, j, w] : met) {
    if (w > worst_kept) continue;
    const std::optional<ExactRational> combination = row.exact(a.values[i], b.values[j]);
    if (!combination) continue;
    ExactRational value = ExactRational(request.scale) * *combination;
    if (request.tolerance && !WithinTolerance(value, request.wanted, *request.tolerance)) continue;
    std::optional<ToleranceBand> band;
    if (banded) {
      std::optional<ToleranceBand> parts =
          PairBand(row, a.values[i], b.values[j], request.parts->a, request.parts->b);
      if (!parts) continue;
      band = ScaledBand(*parts, request.scale, request.parts->scale);
    }
    if (guaranteed && !(WithinTolerance(band->lowest, request.wanted, *request.tolerance) &&
                        WithinTolerance(band->highest, request.wanted, *request.tolerance))) {
      continue;
    }
    ExactRational key =
        guaranteed ? WorstDistance(*band, request.wanted) : AbsoluteDifference(value, wanted);
    candidates.push_back(
        {i, j, std::move(value), std::move(band), std::move(key), a.loop[i], b.loop[j]});
  }
  std::vector<const Candidate*> order;
  order.reserve(candidates.size());
  for (const Candidate& c : candidates) order.push_back(&c);
  std::sort(order.begin(), order.end(), [](const Candidate* x, const Candidate* y) {
    if (const auto c = x->key <=> y->key; c != 0) return c < 0;
    return std::tie(x->a_loop, x->b_loop) < std::tie(y->a_loop, y->b_loop);
  });

  // The first `count` groups in that order, each with the members met.
  std::map<GroupKey, std::size_t> slot_of;
  std::vector<std::vector<const Candidate*>> members;
  for (const Candidate* candidate : order) {
    const Candidate& c = *candidate;
    GroupKey key = KeyOf(request.grouping, row.symmetric, a.values[c.i], b.values[c.j], c.i, c.j);
    const auto found = slot_of.find(key);
    if (found != slot_of.end()) {
      members[found->second].push_back(&c);
    } else if (members.size() < request.count) {
      slot_of.emplace(std::move(key), members.size());
      members.push_back({&c});
    }
  }
  const ExactDecimal square_of_middle = request.middle_of.first * request.middle_of.second;
  std::vector<Answer> answers;
  answers.reserve(members.size());
  for (const auto& group : members) {
    const Candidate* shown = group.front();
    if (request.grouping == Grouping::Decades && group.size() > 1) {
      std::optional<ExactRational> best;
      for (const Candidate* c : group) {
        ExactRational far = FarFromMiddle(a.values[c->i] + b.values[c->j], square_of_middle);
        const bool earlier =
            std::tie(c->a_loop, c->b_loop) < std::tie(shown->a_loop, shown->b_loop);
        if (!best || far < *best || (far == *best && earlier)) {
          shown = c;
          best = std::move(far);
        }
      }
    }
    answers.push_back({shown->i, shown->j, shown->value, shown->band});
  }
  return answers;
}

}  // namespace brelune
