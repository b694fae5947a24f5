#include "core/requests/design_requests.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/answers/design_answers.h"
#include "core/circuits/design.h"
#include "core/numbers/exact_root.h"

namespace brelune {
namespace {

ValueRange Between(std::int64_t low, std::int64_t high) {
  return {ExactDecimal::PowerOfTen(low), ExactDecimal::PowerOfTen(high)};
}

// A side's parts above 0, without those the user left out: a part of 0 makes no frequency.
PartList PartsOf(const PartsSource& source) {
  PartList all;
  if (const auto* series = std::get_if<FromSeries>(&source)) {
    all = WithoutValues(
        SeriesPartsBetween(series->table, series->range, SeriesReach::FromSmallestPrefix),
        series->excluded);
  } else if (const auto* stock = std::get_if<FromStock>(&source)) {
    all =
        WithoutValues(StockPartsBetween(stock->stock, stock->range, stock->shown), stock->excluded);
  } else {
    return all;
  }
  if (all.empty() || all.values.front().Sign() > 0) return all;
  PartList kept;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all.values[i].Sign() > 0) kept.Add(all.values[i], all.loop[i], all.held[i]);
  }
  return kept;
}

const ExactRational& One() {
  static const ExactRational one(ExactDecimal::FromInteger(1));
  return one;
}

FrequencyPolicy PolicyOf(const FrequencyRequest& request, ExactDecimal scale, int root) {
  FrequencyPolicy policy;
  policy.scale = std::move(scale);
  policy.root = root;
  policy.count = request.count;
  policy.tolerance = request.tolerance;
  policy.band = request.band;
  policy.guaranteed = request.guaranteed;
  return policy;
}

// What a list's records are worked from, shared by its copies.
struct FrequencyState {
  PartList first;
  PartList second;
  std::vector<PairPlace> places;
  std::optional<BandTolerances> band;
  ExactDecimal wanted;
};

// The band's corners of a part: its highest value, then its lowest.
std::pair<ExactRational, ExactRational> Corners(const ExactDecimal& value,
                                                const ExactDecimal& percent) {
  return {PartHighest(value, percent), PartLowest(value, percent)};
}

// 1 / (k x product): the frequency of y's divisor.
ExactRational Reciprocal(const ExactRational& x) { return *Divide(One(), x); }

// The grid a root's texts need: 45 places below the frequency's first digit, and 10 below
// the wanted frequency's last, so that its deviation's texts round as the root's own.
std::int64_t RootGrid(const ExactRational& f_squared, const ExactDecimal& wanted) {
  const long double estimate = std::sqrt(ToLongDouble(f_squared));
  const std::int64_t first = estimate > 0 && std::isfinite(estimate)
                                 ? static_cast<std::int64_t>(std::floor(std::log10(estimate)))
                                 : 0;
  // With F 45 decades or more below f, the deviation f / F - 1 is f / F to some 45 digits,
  // so f's own 45 places hold its texts as tightly as 10 places below F hold a deviation
  // near 0; F's places would cost thousands of digits for nothing.
  const long double digits = ToLongDouble(ExactDecimal(false, wanted.significand, 0));
  if (estimate > 0 && std::isfinite(estimate) && digits > 0 && std::isfinite(digits) &&
      std::log10(digits) + static_cast<long double>(wanted.exponent) + 46 < first) {
    return first - 45;
  }
  return std::min<std::int64_t>(first - 45, wanted.exponent - 10);
}

}  // namespace

struct DesignListBuilder {
  static DesignAnswerList Make(std::size_t size, std::function<DesignRecord(std::size_t)> f) {
    DesignAnswerList list;
    list.size_ = size;
    list.record_ = std::move(f);
    return list;
  }
  static DesignAnswerList Stopped() {
    DesignAnswerList list;
    list.stopped = true;
    return list;
  }
};

ValueRange DefaultRcResistorRange() { return Between(2, 6); }
ValueRange DefaultRcCapacitorRange() { return Between(-10, -5); }
ValueRange DefaultLcInductorRange() { return Between(-9, -2); }
ValueRange DefaultLcCapacitorRange() { return Between(-12, -5); }
ValueRange DefaultAstableResistorRange() { return Between(3, 6); }
ValueRange DefaultAstableCapacitorRange() { return Between(-10, -4); }

namespace {

// A frequency's pairs ranked, each record worked by record_of(state, first, second) as it is
// read. `root`: 1 for 1 / (k x y), 2 for its square root.
template <class RecordOf>
DesignAnswerList RankedFrequencies(const FrequencyRequest& request, ExactDecimal scale, int root,
                                   std::stop_token stop, SearchProgress* progress,
                                   RecordOf record_of) {
  auto state = std::make_shared<FrequencyState>();
  state->first = PartsOf(request.first);
  state->second = PartsOf(request.second);
  state->band = request.band;
  state->wanted = request.frequency;
  FrequencyTerms terms{state->first.estimates,
                       [&first = state->first](std::uint32_t i) { return first.values[i]; }};
  state->places = RankFrequencies(terms, state->second, PolicyOf(request, std::move(scale), root),
                                  stop, progress ? &progress->done : nullptr);
  if (stop.stop_requested()) return DesignListBuilder::Stopped();
  const std::size_t size = state->places.size();
  return DesignListBuilder::Make(size, [state, record_of](std::size_t k) {
    return record_of(*state, state->first.values[state->places[k].a],
                     state->second.values[state->places[k].b]);
  });
}

}  // namespace

DesignAnswerList FindAnswers(const RcRequest& request, std::stop_token stop,
                             SearchProgress* progress) {
  return RankedFrequencies(
      request, RcScale(request.frequency), 1, std::move(stop), progress,
      [](const FrequencyState& state, const ExactDecimal& r, const ExactDecimal& c) {
        DesignRecord record;
        record.parts = {r, c};
        record.frequency = RcFrequency(r, c);
        record.product = r * c;
        if (state.band) {
          const auto [r_high, r_low] = Corners(r, state.band->a);
          const auto [c_high, c_low] = Corners(c, state.band->b);
          const ExactRational two_pi(ExactDecimal::FromInteger(2) * Pi40());
          record.band = ToleranceBand{Reciprocal(two_pi * r_high * c_high),
                                      Reciprocal(two_pi * r_low * c_low)};
        }
        return record;
      });
}

DesignAnswerList FindAnswers(const LcRequest& request, std::stop_token stop,
                             SearchProgress* progress) {
  return RankedFrequencies(
      request, LcScale(request.frequency), 2, std::move(stop), progress,
      [](const FrequencyState& state, const ExactDecimal& l, const ExactDecimal& c) {
        const ExactDecimal two_pi = ExactDecimal::FromInteger(2) * Pi40();
        const ExactRational k2(two_pi * two_pi);
        // f^2 = 1 / (4 pi^2 L C); the band's ends are roots too, on the same grid.
        const ExactRational squared = Reciprocal(k2 * ExactRational(l * c));
        const std::int64_t grid = RootGrid(squared, state.wanted);
        DesignRecord record;
        record.parts = {l, c};
        record.frequency = SquareRootNear(squared, grid);
        // Exact exactly when the root is: a midpoint's square never gives the square back.
        record.frequency_exact = record.frequency * record.frequency == squared;
        record.product = l * c;
        if (state.band) {
          const auto [l_high, l_low] = Corners(l, state.band->a);
          const auto [c_high, c_low] = Corners(c, state.band->b);
          record.band = ToleranceBand{SquareRootNear(Reciprocal(k2 * l_high * c_high), grid - 1),
                                      SquareRootNear(Reciprocal(k2 * l_low * c_low), grid - 1)};
        }
        return record;
      });
}

DesignAnswerList FindAnswers(const AstableRequest& request, std::stop_token stop,
                             SearchProgress* progress) {
  auto state = std::make_shared<FrequencyState>();
  state->first = PartsOf(request.first);
  state->second = PartsOf(request.second);
  state->band = request.band;
  state->wanted = request.frequency;
  state->places = RankAstable(state->first, state->second, request.duty_low, request.duty_high,
                              PolicyOf(request, AstableScale(request.frequency), 1), stop,
                              progress ? &progress->done : nullptr);
  if (stop.stop_requested()) return DesignListBuilder::Stopped();
  const std::size_t size = state->places.size();
  return DesignListBuilder::Make(size, [state](std::size_t k) {
    const std::size_t n = state->first.size();
    const std::size_t i = state->places[k].a / n;
    const std::size_t j = state->places[k].a % n;
    const ExactDecimal& r1 = state->first.values[i];
    const ExactDecimal& r2 = state->first.values[j];
    const ExactDecimal& c = state->second.values[state->places[k].b];
    DesignRecord record;
    record.parts = {r1, r2, c};
    record.frequency = AstableFrequency(r1, r2, c);
    record.duty = AstableDuty(r1, r2);
    if (state->band) {
      const ExactDecimal s = r1 + ExactDecimal::FromInteger(2) * r2;
      const auto [s_high, s_low] = Corners(s, state->band->a);
      const auto [c_high, c_low] = Corners(c, state->band->b);
      const ExactRational ln2(Ln2At40());
      record.band =
          ToleranceBand{Reciprocal(ln2 * s_high * c_high), Reciprocal(ln2 * s_low * c_low)};
    }
    return record;
  });
}

std::vector<LedRecord> FindAnswers(const LedRequest& request) {
  const PartList parts = PartsOf(request.resistors);
  const ExactRational computed = LedResistance(request.supply, request.forward, request.current);
  // The first part at or above the resistor; the one before lies below.
  const auto above =
      std::partition_point(parts.values.begin(), parts.values.end(),
                           [&](const ExactDecimal& v) { return ExactRational(v) < computed; });
  std::vector<const ExactDecimal*> chosen;
  if (above != parts.values.begin()) chosen.push_back(&*(above - 1));
  if (above != parts.values.end()) chosen.push_back(&*above);
  // An exact hit is one row.
  if (above != parts.values.end() && ExactRational(*above) == computed) chosen = {&*above};
  std::vector<LedRecord> records;
  for (const ExactDecimal* r : chosen) {
    LedRecord record;
    record.resistor = *r;
    record.computed = computed;
    record.current = LedCurrent(request.supply, request.forward, *r);
    record.power = LedPower(request.supply, request.forward, *r);
    record.rating = NextPowerRating(record.power);
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace brelune
