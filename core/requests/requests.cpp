#include "core/requests/requests.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "core/answers/network_parts.h"
#include "core/numbers/error.h"
#include "core/requests/exact_ranking.h"
#include "core/requests/nearest.h"
#include "core/text/exact_number.h"
#include "core/text/prefix.h"

namespace brelune {

static_assert(kDefaultBandRowCount == kResultCapacity,
              "a search with a band and no count gives what the windows' store holds");

// Builds an AnswerList from what the engines give.
struct AnswerListBuilder {
  static AnswerList Stopped() {
    AnswerList list;
    list.stopped = true;
    return list;
  }
  static void Add(AnswerList& list, AnswerRecord record) {
    list.records_.push_back(std::move(record));
  }
  static void SetWanted(AnswerList& list, const ExactDecimal& wanted) { list.wanted_ = wanted; }
  static void SetNetworks(AnswerList& list, std::vector<Network> networks, NetworkParts parts,
                          bool capacitors, std::optional<ExactDecimal> part_tolerance) {
    list.networks_ = std::move(networks);
    list.network_parts_ = std::move(parts);
    list.capacitors_ = capacitors;
    list.part_tolerance_ = std::move(part_tolerance);
  }
};

namespace {

std::optional<ExactRational> DeviationOf(const ExactRational& value, const ExactDecimal& wanted) {
  if (wanted.IsZero()) return std::nullopt;
  return Divide(value - ExactRational(wanted), ExactRational(Abs(wanted)));
}

// A side's exact values in loop order, up to the first text that does not convert and that
// fault's message.
struct SideValues {
  std::vector<ExactDecimal> values;
  std::optional<std::string> fault;
  std::optional<ValueRange> range;  // the source's range, when it has one
};

// The classic window's side: each prefix, each candidate; each text read once into `read`,
// which both sides share when they read one list. A text outside the list reads as empty.
SideValues ListValues(const FromList& source, std::vector<std::optional<ExactDecimal>>& read) {
  SideValues out;
  const SideRange& side = source.side;
  const bool units_run = side.unit_low >= 0 && side.unit_low < kPrefixCount &&
                         side.unit_high >= 0 && side.unit_high < kPrefixCount;
  if (!units_run) return out;
  const std::size_t listed = side.candidates == nullptr ? 0 : side.candidates->size();
  read.resize(listed);
  if (side.unit_low <= side.unit_high && side.candidate_low <= side.candidate_high) {
    // Grown once: the values are large enough for every doubling to touch fresh pages.
    out.values.reserve(static_cast<std::size_t>(side.unit_high - side.unit_low + 1) *
                       static_cast<std::size_t>(side.candidate_high - side.candidate_low + 1));
  }
  for (int unit = side.unit_low; unit <= side.unit_high; ++unit) {
    const std::int64_t exponent = kPrefixes[static_cast<std::size_t>(unit)].exponent;
    for (int k = side.candidate_low; k <= side.candidate_high; ++k) {
      const auto index = static_cast<std::size_t>(k);
      try {
        if (k < 0 || index >= listed) {
          CandidateValue("", Prefix::None, source.separator);  // raises, as the search does
        } else if (!read[index]) {
          read[index] = CandidateValue((*side.candidates)[index], Prefix::None, source.separator);
        }
      } catch (const Error& error) {
        out.fault = error.what();
        return out;
      }
      out.values.push_back(ScaledByPowerOfTen(*read[index], exponent));
    }
  }
  return out;
}

std::vector<ExactDecimal> StockValues(const FromStock& source) {
  std::vector<ExactDecimal> values;
  for (const StockEntry& entry : source.stock) {
    if (source.range && (entry.value < source.range->low || source.range->high < entry.value))
      continue;
    if (source.shown) {
      const int prefix = ShownPrefix(entry.value);
      if (prefix < source.shown->first || prefix > source.shown->second) continue;
    }
    values.push_back(entry.value);
  }
  return values;
}

SideValues ValuesOf(const PartsSource& source, std::vector<std::optional<ExactDecimal>>& read) {
  if (const auto* list = std::get_if<FromList>(&source)) return ListValues(*list, read);
  SideValues out;
  if (const auto* series = std::get_if<FromSeries>(&source)) {
    out.values = SeriesValuesBetween(series->table, series->range.low, series->range.high).values;
    out.range = series->range;
  } else {
    const auto& stock = std::get<FromStock>(source);
    out.values = StockValues(stock);
    out.range = stock.range;
  }
  return out;
}

// Values a stock source holds once, ascending, each once.
std::vector<ExactDecimal> HeldOnce(std::initializer_list<const PartsSource*> sources) {
  std::vector<ExactDecimal> once;
  for (const PartsSource* source : sources) {
    if (const auto* stock = std::get_if<FromStock>(source)) {
      for (const StockEntry& entry : stock->stock) {
        if (entry.count == std::uint64_t{1}) once.push_back(entry.value);
      }
    }
  }
  std::sort(once.begin(), once.end());
  once.erase(std::unique(once.begin(), once.end()), once.end());
  return once;
}

bool SameSource(const PartsSource& x, const PartsSource& y) {
  if (x.index() != y.index()) return false;
  if (const auto* s = std::get_if<FromSeries>(&x)) {
    const auto& t = std::get<FromSeries>(y);
    return s->range == t.range && s->table.count == t.table.count &&
           std::equal(s->table.values.begin(), s->table.values.begin() + s->table.count,
                      t.table.values.begin());
  }
  if (const auto* s = std::get_if<FromStock>(&x)) {
    const auto& t = std::get<FromStock>(y);
    if (!(s->range == t.range) || s->shown != t.shown || s->stock.size() != t.stock.size())
      return false;
    for (std::size_t k = 0; k < s->stock.size(); ++k) {
      if (!(s->stock[k].value == t.stock[k].value) || s->stock[k].count != t.stock[k].count)
        return false;
    }
    return true;
  }
  const auto& s = std::get<FromList>(x).side;
  const auto& t = std::get<FromList>(y).side;
  return s.candidates == t.candidates && s.unit_low == t.unit_low && s.unit_high == t.unit_high &&
         s.candidate_low == t.candidate_low && s.candidate_high == t.candidate_high &&
         std::get<FromList>(x).separator == std::get<FromList>(y).separator;
}

// The ranked pairs, faults raised as the plain loop meets them: B's values are read with A's
// first row, A's own fault once the rows before it are done; a 0/0 met earlier comes first
// (the ranking raises it for the pairs it is given).
std::vector<ExactRankedPair> RankWithFaults(const ExactRankingRequest& ranking,
                                            const SideValues& a, const SideValues& b) {
  if (a.values.empty()) {
    if (a.fault) throw Error(*a.fault);
    return {};
  }
  if (b.fault) {
    RankPairsExactly(ranking, std::span(a.values).first(1), b.values);
    throw Error(*b.fault);
  }
  if (a.fault) {
    RankPairsExactly(ranking, a.values, b.values);
    throw Error(*a.fault);
  }
  return RankPairsExactly(ranking, a.values, b.values);
}

ExactSide SortedSide(const std::vector<ExactDecimal>& values) {
  ExactSide side;
  for (std::size_t k = 0; k < values.size(); ++k)
    side.Add(values[k], static_cast<std::uint32_t>(k));
  side.Sort();
  return side;
}

bool IsHeldOnce(const std::vector<ExactDecimal>& once, const ExactDecimal& a,
                const ExactDecimal& b) {
  return !once.empty() && a == b && std::binary_search(once.begin(), once.end(), a);
}

}  // namespace

ValueRange DefaultResistorRange() {
  return {ExactDecimal::PowerOfTen(kDefaultResistorLowExponent),
          ExactDecimal::PowerOfTen(kDefaultResistorHighExponent)};
}

ValueRange DefaultCapacitorRange() {
  return {ExactDecimal::PowerOfTen(kDefaultCapacitorLowExponent),
          ExactDecimal::PowerOfTen(kDefaultCapacitorHighExponent)};
}

std::size_t AnswerList::size() const { return records_.size() + networks_.size(); }

AnswerRecord AnswerList::Record(std::size_t k) const {
  if (networks_.empty()) return records_[k];
  const Network& network = networks_[k];
  AnswerRecord record;
  record.shape.network = network.shape;
  const int parts = NetworkShapes()[network.shape].parts;
  for (int i = 0; i < parts; ++i) record.parts.push_back(network_parts_[network.parts[i]].value);
  record.value = NetworkValue(network, network_parts_, capacitors_);
  record.deviation = DeviationOf(record.value, wanted_);
  if (part_tolerance_) {
    NetworkBand band = BandOf(record.value, *part_tolerance_);
    record.band = ToleranceBand{std::move(band.low), std::move(band.high)};
  }
  return record;
}

AnswerList FindAnswers(const PairRequest& request, std::stop_token stop, SearchProgress*) {
  AnswerList list;
  AnswerListBuilder::SetWanted(list, request.wanted);
  std::vector<std::optional<ExactDecimal>> read_a;
  std::vector<std::optional<ExactDecimal>> read_b;
  const SideValues a = ValuesOf(request.a, read_a);
  // The same range of one list on both sides: one list of values, seen from both.
  const bool same = SameSource(request.a, request.b) && !a.fault;
  SideValues own_b;
  if (!same) {
    const bool shared = std::holds_alternative<FromList>(request.a) &&
                        std::holds_alternative<FromList>(request.b) &&
                        std::get<FromList>(request.a).side.candidates ==
                            std::get<FromList>(request.b).side.candidates;
    own_b = ValuesOf(request.b, shared ? read_a : read_b);
  }
  const SideValues& b = same ? a : own_b;
  const OperationRow& row = RowOf(request.operation);
  // A pair of a value held once may take a place: ask for as many more as there are.
  const std::vector<ExactDecimal> once = HeldOnce({&request.a, &request.b});
  const std::size_t count = request.count + once.size();
  const bool guaranteed = request.guaranteed && request.band && request.tolerance;

  ExactRankingRequest ranking;
  ranking.row = &row;
  ranking.wanted = request.wanted;
  ranking.count = guaranteed ? 1 : count;
  ranking.tolerance_percent = request.tolerance;
  ranking.distinct = request.distinct;
  // The ranked search raises the faults of the ranges as the plain loop meets them.
  std::vector<ExactRankedPair> ranked = RankWithFaults(ranking, a, b);
  if (stop.stop_requested()) return AnswerListBuilder::Stopped();

  std::vector<AnswerRecord> records;
  if (guaranteed) {
    AnswerRequest exact;
    exact.row = &row;
    exact.wanted = request.wanted;
    exact.tolerance = request.tolerance;
    exact.parts = AnswerRequest::Tolerances{request.band->a, request.band->b, ExactDecimal()};
    exact.guaranteed = true;
    exact.grouping = request.distinct ? Grouping::SameValues : Grouping::EveryPair;
    exact.count = count;
    const ExactSide side_a = SortedSide(a.values);
    const ExactSide side_b = SortedSide(b.values);
    for (Answer& answer : RankAnswers(side_a, side_b, exact)) {
      AnswerRecord record;
      record.shape.row = &row;
      record.parts = {side_a.values[answer.a], side_b.values[answer.b]};
      record.value = std::move(answer.value);
      record.band = std::move(answer.band);
      records.push_back(std::move(record));
    }
  } else {
    for (ExactRankedPair& pair : ranked) {
      AnswerRecord record;
      record.shape.row = &row;
      record.parts = {a.values[pair.a], b.values[pair.b]};
      if (request.band) {
        record.band = PairBand(row, record.parts[0], record.parts[1], request.band->a,
                               request.band->b);
        if (!record.band) continue;  // no value at a corner: only where the pair itself faults
      }
      record.value = std::move(pair.value);
      records.push_back(std::move(record));
    }
  }
  std::erase_if(records, [&](const AnswerRecord& r) {
    return IsHeldOnce(once, r.parts[0], r.parts[1]);
  });
  if (records.size() > request.count) records.resize(request.count);
  for (AnswerRecord& record : records) {
    record.deviation = DeviationOf(record.value, request.wanted);
    AnswerListBuilder::Add(list, std::move(record));
  }
  return list;
}

AnswerList FindAnswers(const CircuitRequest& request, std::stop_token stop, SearchProgress*) {
  AnswerList list;
  AnswerListBuilder::SetWanted(list, request.wanted);
  const OperationRow& row = request.circuit == Circuit::Divider ? kRatioRow : kGainRow;
  std::vector<std::optional<ExactDecimal>> read_a;
  std::vector<std::optional<ExactDecimal>> read_b;
  const SideValues a = ValuesOf(request.a, read_a);
  if (a.fault) throw Error(*a.fault);
  // One series over one range on both sides: its values are built once.
  const bool same = SameSource(request.a, request.b);
  SideValues own_b;
  if (!same) own_b = ValuesOf(request.b, read_b);
  if (own_b.fault) throw Error(*own_b.fault);
  const SideValues& b = same ? a : own_b;

  const auto ends = [](const SideValues& side) {
    if (side.range) return *side.range;
    if (side.values.empty()) return ValueRange{};
    return ValueRange{*std::min_element(side.values.begin(), side.values.end()),
                      *std::max_element(side.values.begin(), side.values.end())};
  };
  AnswerRequest exact;
  exact.row = &row;
  exact.scale = request.source;
  exact.wanted = request.wanted;
  exact.tolerance = request.tolerance;
  if (request.total) exact.total = std::pair{request.total->low, request.total->high};
  if (request.band) {
    exact.parts = AnswerRequest::Tolerances{request.band->a, request.band->b,
                                            request.band->source};
  }
  exact.guaranteed = request.guaranteed;
  exact.grouping = request.every_decade ? Grouping::SameValues : Grouping::Decades;
  const ValueRange range_a = ends(a), range_b = ends(b);
  exact.middle_of = exact.total ? *exact.total
                                : std::pair{range_a.low + range_b.low, range_a.high + range_b.high};
  exact.count = request.count;
  exact.single = HeldOnce({&request.a, &request.b});

  // Series and stocks give their values ascending already; a window's side is sorted.
  ExactSide side_a, own_side_b;
  const auto side_of = [](const SideValues& values, const PartsSource& source) {
    if (std::holds_alternative<FromList>(source)) return SortedSide(values.values);
    ExactSide side;
    for (std::size_t k = 0; k < values.values.size(); ++k)
      side.Add(values.values[k], static_cast<std::uint32_t>(k));
    return side;
  };
  side_a = side_of(a, request.a);
  if (!same) own_side_b = side_of(b, request.b);
  const ExactSide& side_b = same ? side_a : own_side_b;
  std::vector<Answer> answers = RankAnswers(side_a, side_b, exact);
  if (stop.stop_requested()) return AnswerListBuilder::Stopped();
  for (Answer& answer : answers) {
    AnswerRecord record;
    record.shape.row = &row;
    record.parts = {side_a.values[answer.a], side_b.values[answer.b]};
    record.value = std::move(answer.value);
    record.deviation = DeviationOf(record.value, request.wanted);
    record.band = std::move(answer.band);
    AnswerListBuilder::Add(list, std::move(record));
  }
  return list;
}

namespace {

void StoreProgress(void* context, double done) {
  auto* progress = static_cast<SearchProgress*>(context);
  double before = progress->done.load(std::memory_order_relaxed);
  while (done > before &&
         !progress->done.compare_exchange_weak(before, done, std::memory_order_relaxed)) {
  }
}

}  // namespace

AnswerList FindAnswers(const NetworkRequest& request, std::stop_token stop,
                       SearchProgress* progress) {
  NetworkSweepRequest sweep;
  sweep.wanted = request.wanted;
  if (const auto* series = std::get_if<FromSeries>(&request.parts)) {
    sweep.parts = SeriesParts(std::span(series->table.values.data(), series->table.count),
                              series->range.low, series->range.high);
  } else if (const auto* stock = std::get_if<FromStock>(&request.parts)) {
    if (stock->range) {
      sweep.parts = StockParts(stock->stock, stock->range->low, stock->range->high);
    } else if (!stock->stock.empty()) {
      sweep.parts = StockParts(stock->stock, stock->stock.front().value, stock->stock.back().value);
    }
  } else {
    std::vector<std::optional<ExactDecimal>> read;
    SideValues values = ListValues(std::get<FromList>(request.parts), read);
    if (values.fault) throw Error(*values.fault);
    std::erase_if(values.values, [](const ExactDecimal& x) { return x.Sign() <= 0; });
    std::sort(values.values.begin(), values.values.end());
    values.values.erase(std::unique(values.values.begin(), values.values.end()),
                        values.values.end());
    for (ExactDecimal& value : values.values) sweep.parts.push_back({std::move(value)});
  }
  sweep.max_parts = request.max_parts;
  sweep.exactly = request.exactly;
  sweep.families = request.families;
  sweep.capacitors = request.capacitors;
  sweep.count = request.count;
  sweep.tolerance = request.tolerance;
  sweep.part_tolerance = request.part_tolerance;
  sweep.guaranteed = request.guaranteed;
  sweep.stop = stop;
  if (progress) {
    sweep.progress = &StoreProgress;
    sweep.progress_context = progress;
  }
  std::vector<Network> networks = SearchNetworks(sweep);
  if (stop.stop_requested()) return AnswerListBuilder::Stopped();
  if (progress) StoreProgress(progress, 1);
  AnswerList list;
  AnswerListBuilder::SetWanted(list, request.wanted);
  AnswerListBuilder::SetNetworks(list, std::move(networks), std::move(sweep.parts),
                                 request.capacitors, request.part_tolerance);
  return list;
}

AnswerList FindAnswers(const NearestRequest& request, std::stop_token stop, SearchProgress*) {
  AnswerList list;
  AnswerListBuilder::SetWanted(list, request.wanted);
  std::optional<ExactDecimal> below, above;
  if (const auto* side = std::get_if<FromList>(&request.values)) {
    ExactNearestValues found = FindNearestExact(request.wanted, side->separator, side->side);
    below = std::move(found.below);
    above = std::move(found.above);
  } else {
    std::vector<std::optional<ExactDecimal>> read;
    for (const ExactDecimal& x : ValuesOf(request.values, read).values) {
      if (x <= request.wanted && (!below || x > *below)) below = x;
      if (x >= request.wanted && (!above || x < *above)) above = x;
    }
  }
  if (stop.stop_requested()) return AnswerListBuilder::Stopped();
  std::vector<ExactDecimal> values;
  if (below) values.push_back(*below);
  if (above && (!below || !(*above == *below))) values.push_back(*above);
  for (ExactDecimal& value : values) {
    AnswerRecord record;
    record.value = value;
    record.deviation = DeviationOf(record.value, request.wanted);
    record.parts = {std::move(value)};
    AnswerListBuilder::Add(list, std::move(record));
  }
  return list;
}

}  // namespace brelune
