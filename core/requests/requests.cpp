#include "core/requests/requests.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "core/answers/circuit_pairs.h"
#include "core/answers/pair_answers.h"
#include "core/answers/parts.h"
#include "core/numbers/error.h"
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
  static void SetPairs(AnswerList& list, std::vector<PairPlace> places,
                       std::shared_ptr<const PartList> a, std::shared_ptr<const PartList> b,
                       const PairPolicy& policy) {
    list.pairs_ = std::move(places);
    list.pair_a_ = std::move(a);
    list.pair_b_ = std::move(b);
    list.pair_row_ = policy.row;
    list.pair_scale_ = policy.scale;
    list.pair_band_ = policy.band;
  }
  static void SetForm(AnswerList& list, const CircuitForm& form) { list.pair_form_ = form; }
  static void SetNetworks(AnswerList& list, std::vector<Network> networks,
                          std::shared_ptr<const PartList> parts, bool capacitors,
                          std::optional<ExactDecimal> part_tolerance) {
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

// A side's parts, and for a classic window's side its values in loop order up to the first
// text that does not convert, and that fault's message.
struct Side {
  PartList parts;
  std::optional<std::string> fault;
  std::optional<ValueRange> range;  // the source's range, when it has one
};

// The classic window's side: each prefix, each candidate. The first prefix's row reads each
// text once (from `read` when the other side read it already, into it when it is given);
// the other rows are that row's values under their prefix. A text outside the list reads
// as empty. Every text is met first in the first row, so a fault comes where the loop
// meets it.
Side ListValues(const FromList& source, std::vector<std::optional<ExactDecimal>>* read) {
  Side out;
  std::vector<ExactDecimal> values;  // in loop order
  const SideRange& side = source.side;
  const bool units_run = side.unit_low >= 0 && side.unit_low < kPrefixCount &&
                         side.unit_high >= 0 && side.unit_high < kPrefixCount;
  if (!units_run) return out;
  const std::size_t listed = side.candidates == nullptr ? 0 : side.candidates->size();
  if (read) read->resize(listed);
  if (side.unit_low > side.unit_high) {
    out.parts = PartsInLoopOrder(std::move(values));
    return out;
  }
  if (side.candidate_low <= side.candidate_high) {
    values.reserve(static_cast<std::size_t>(side.candidate_high - side.candidate_low + 1));
  }
  // The first prefix's values are read; under each further prefix they are the same values
  // shifted, made only when a search asks for them.
  const std::int64_t first = kPrefixes[static_cast<std::size_t>(side.unit_low)].exponent;
  for (int k = side.candidate_low; k <= side.candidate_high; ++k) {
    const auto index = static_cast<std::size_t>(k);
    try {
      if (k < 0 || index >= listed) {
        CandidateValue("", Prefix::None, source.separator);  // raises, as the search does
      } else if (read && (*read)[index]) {
        values.push_back(*(*read)[index]);
      } else {
        values.push_back(CandidateValue((*side.candidates)[index], Prefix::None, source.separator));
        if (read) (*read)[index] = values.back();
      }
    } catch (const Error& error) {
      out.fault = error.what();
      out.parts = PartsInLoopOrder(std::move(values));
      return out;
    }
    values.back().exponent += first;
  }
  std::vector<std::int64_t> shifts;
  for (int unit = side.unit_low; unit <= side.unit_high; ++unit)
    shifts.push_back(kPrefixes[static_cast<std::size_t>(unit)].exponent - first);
  out.parts = PartsInLoopOrder(std::move(values), std::move(shifts));
  return out;
}

// The one place where a series' or a stock's parts are built, and the values the user left
// out taken away.
PartList SourceParts(const PartsSource& source, SeriesReach reach,
                     std::optional<std::size_t> at_most = std::nullopt) {
  if (const auto* series = std::get_if<FromSeries>(&source)) {
    return WithoutValues(SeriesPartsBetween(series->table, series->range, reach, at_most),
                         series->excluded);
  }
  const auto& stock = std::get<FromStock>(source);
  return WithoutValues(StockPartsBetween(stock.stock, stock.range, stock.shown), stock.excluded);
}

// `read`: the texts both sides share when they read one list, or none.
Side SideOf(const PartsSource& source, std::vector<std::optional<ExactDecimal>>* read = nullptr) {
  if (const auto* list = std::get_if<FromList>(&source)) return ListValues(*list, read);
  Side out;
  out.parts = SourceParts(source, SeriesReach::FromSmallestPrefix);
  if (const auto* series = std::get_if<FromSeries>(&source)) {
    out.range = series->range;
  } else {
    out.range = std::get<FromStock>(source).range;
  }
  return out;
}

// The range whose middle a decade family's shown pair lies nearest: a range from 0 means
// the sums the parts offer, from the smallest above 0 up to the largest within the range.
ValueRange MiddleOf(ValueRange range, const PartList& a, const PartList& b) {
  if (range.low.Sign() > 0) return range;
  const auto smallest = [](const PartList& parts) -> const ExactDecimal* {
    for (const ExactDecimal& v : parts.values)
      if (v.Sign() > 0) return &v;
    return nullptr;
  };
  const ExactDecimal* low_a = smallest(a);
  const ExactDecimal* low_b = smallest(b);
  if (low_a == nullptr || low_b == nullptr || a.empty() || b.empty()) return range;
  // A part of 0 beside the other side's smallest makes the smallest sum.
  ExactDecimal low = *low_a + *low_b;
  if (a.values.front().IsZero() && *low_b < low) low = *low_b;
  if (b.values.front().IsZero() && *low_a < low) low = *low_a;
  const ExactDecimal high = a.values.back() + b.values.back();
  range.low = low;
  if (high < range.high) range.high = high;
  if (range.high < range.low) range.high = range.low;
  return range;
}

// The middle a decade family's shown pair lies nearest: of `total`, or else of the sides'
// ranges summed (a side without a range spans its parts).
ValueRange DecadeMiddle(const std::optional<ValueRange>& total, const Side& a, const Side& b) {
  const auto ends = [](const Side& side) {
    if (side.range) return *side.range;
    if (side.parts.empty()) return ValueRange{};
    return ValueRange{side.parts.values.front(), side.parts.values.back()};
  };
  const ValueRange range_a = ends(a), range_b = ends(b);
  return MiddleOf(
      total ? *total : ValueRange{range_a.low + range_b.low, range_a.high + range_b.high}, a.parts,
      b.parts);
}

// The rows a common power of ten on both parts leaves as they are.
bool IsScaleFree(Operation operation) {
  return operation == Operation::Ratio || operation == Operation::Gain;
}

// A side's parts, kept alive with the side.
std::shared_ptr<const PartList> PartsOf(const std::shared_ptr<const Side>& side) {
  return std::shared_ptr<const PartList>(side, &side->parts);
}

bool SameSource(const PartsSource& x, const PartsSource& y) {
  if (x.index() != y.index()) return false;
  if (const auto* s = std::get_if<FromSeries>(&x)) {
    const auto& t = std::get<FromSeries>(y);
    return s->range == t.range && s->excluded == t.excluded && s->table.count == t.table.count &&
           std::equal(s->table.values.begin(), s->table.values.begin() + s->table.count,
                      t.table.values.begin());
  }
  if (const auto* s = std::get_if<FromStock>(&x)) {
    const auto& t = std::get<FromStock>(y);
    if (!(s->range == t.range) || s->shown != t.shown || s->excluded != t.excluded ||
        s->stock.size() != t.stock.size())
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

}  // namespace

struct RequestMemo::State {
  // The last network request's source, its sweep (the parts built from it) and tables.
  std::optional<PartsSource> network_source;
  std::shared_ptr<NetworkSweepRequest> sweep;
  NetworkTables tables;
  // The last pair requests' sides, by source (a classic window's side is never kept: its
  // texts may change behind it).
  std::vector<std::pair<PartsSource, std::shared_ptr<const Side>>> sides;
};

RequestMemo::RequestMemo() : state_(std::make_unique<State>()) {}
RequestMemo::~RequestMemo() = default;
RequestMemo::RequestMemo(RequestMemo&&) noexcept = default;
RequestMemo& RequestMemo::operator=(RequestMemo&&) noexcept = default;

namespace {

// A side built from its source, or the one a memo kept for the same source.
std::shared_ptr<const Side> KeptSide(const PartsSource& source,
                                     std::vector<std::optional<ExactDecimal>>* read,
                                     RequestMemo* memo) {
  if (memo == nullptr || std::holds_alternative<FromList>(source)) {
    return std::make_shared<const Side>(SideOf(source, read));
  }
  auto& sides = memo->state().sides;
  for (const auto& [kept_source, side] : sides) {
    if (SameSource(kept_source, source)) return side;
  }
  auto side = std::make_shared<const Side>(SideOf(source, read));
  // The last few sources: a request's two sides and the one before.
  if (sides.size() >= 4) sides.erase(sides.begin());
  sides.emplace_back(source, side);
  return side;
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

std::size_t AnswerList::size() const { return records_.size() + pairs_.size() + networks_.size(); }

ExactMatch AnswerList::PairMatch(std::size_t k) const {
  const PairPlace& place = pairs_[k];
  const ExactDecimal& a = pair_a_->values[place.a];
  const ExactDecimal& b = pair_b_->values[place.b];
  return {{a, b}, PairOutput(*pair_row_, pair_scale_, a, b)};
}

const Network* AnswerList::NetworkAt(std::size_t k) const {
  return networks_.empty() ? nullptr : &networks_[k];
}

const PartList* AnswerList::NetworkParts() const {
  return networks_.empty() ? nullptr : network_parts_.get();
}

AnswerRecord AnswerList::Record(std::size_t k) const {
  if (pairs_.empty() && networks_.empty()) return records_[k];
  AnswerRecord record = RecordWithoutDeviation(k);
  record.deviation = DeviationOf(record.value, wanted_);
  return record;
}

AnswerRecord AnswerList::RecordWithoutDeviation(std::size_t k) const {
  if (!pairs_.empty()) {
    const PairPlace& place = pairs_[k];
    const ExactDecimal& a = pair_a_->values[place.a];
    const ExactDecimal& b = pair_b_->values[place.b];
    AnswerRecord record;
    record.shape.row = pair_row_;
    record.parts = {a, b};
    if (pair_form_) {
      record.value = *CircuitOutput(*pair_form_, a, b);
      if (pair_band_)
        record.band =
            CircuitBand(*pair_form_, a, b, pair_band_->a, pair_band_->b, pair_band_->source);
      return record;
    }
    record.value = PairOutput(*pair_row_, pair_scale_, a, b);
    if (pair_band_) record.band = PairOutputBand(*pair_row_, pair_scale_, *pair_band_, a, b);
    return record;
  }
  if (networks_.empty()) return records_[k];
  const Network& network = networks_[k];
  AnswerRecord record;
  record.shape.network = network.shape;
  const int parts = NetworkShapes()[network.shape].parts;
  for (int i = 0; i < parts; ++i) record.parts.push_back(network_parts_->values[network.parts[i]]);
  record.value = NetworkValue(network, *network_parts_, capacitors_);
  if (part_tolerance_) {
    NetworkBand band = BandOf(record.value, *part_tolerance_);
    record.band = ToleranceBand{std::move(band.low), std::move(band.high)};
  }
  return record;
}

ExactRational AnswerList::Value(std::size_t k) const {
  if (!pairs_.empty()) {
    const PairPlace& place = pairs_[k];
    const ExactDecimal& a = pair_a_->values[place.a];
    const ExactDecimal& b = pair_b_->values[place.b];
    if (pair_form_) return *CircuitOutput(*pair_form_, a, b);
    return PairOutput(*pair_row_, pair_scale_, a, b);
  }
  if (networks_.empty()) return records_[k].value;
  return NetworkValue(networks_[k], *network_parts_, capacitors_);
}

AnswerList FindAnswers(const PairRequest& request, std::stop_token stop, SearchProgress* progress,
                       RequestMemo* memo) {
  AnswerList list;
  AnswerListBuilder::SetWanted(list, request.wanted);
  // Two ranges of one list: its texts are read once, for both sides.
  const bool shared = std::holds_alternative<FromList>(request.a) &&
                      std::holds_alternative<FromList>(request.b) &&
                      std::get<FromList>(request.a).side.candidates ==
                          std::get<FromList>(request.b).side.candidates;
  const bool same_source = SameSource(request.a, request.b);
  std::vector<std::optional<ExactDecimal>> read;
  const std::shared_ptr<const Side> side_a =
      KeptSide(request.a, shared && !same_source ? &read : nullptr, memo);
  const Side& a = *side_a;
  // The same range of one list on both sides: one list of values, seen from both.
  const bool same = same_source && !a.fault;
  std::shared_ptr<const Side> side_b = side_a;
  if (!same) side_b = KeptSide(request.b, shared ? &read : nullptr, memo);
  const Side& b = *side_b;
  const OperationRow& row = RowOf(request.operation);
  // Faults as the plain loop meets them: B's values are read with A's first row, A's own
  // fault once the rows before it are done; a 0/0 met earlier comes first.
  if (a.parts.empty()) {
    if (a.fault) throw Error(*a.fault);
    return list;
  }
  if (b.fault) {
    if (request.count > 0) RaiseFirstFault(row, a.parts, b.parts, 1);
    throw Error(*b.fault);
  }
  if (a.fault) {
    if (request.count > 0) RaiseFirstFault(row, a.parts, b.parts);
    throw Error(*a.fault);
  }
  PairPolicy policy;
  policy.row = &row;
  policy.wanted = request.wanted;
  policy.count = request.count;
  policy.tolerance = request.tolerance;
  policy.grouping = request.distinct ? Grouping::Distinct : Grouping::EveryPair;
  if (request.one_per_decade && IsScaleFree(request.operation)) {
    policy.grouping = Grouping::Decades;
    policy.middle_of = DecadeMiddle(std::nullopt, a, b);
  }
  if (request.band) policy.band = BandTolerances{request.band->a, request.band->b, ExactDecimal()};
  policy.guaranteed = request.guaranteed && request.band && request.tolerance;
  policy.first_fault = true;
  policy.min_effect = request.min_effect;
  std::vector<PairPlace> answers =
      RankPairPlaces(a.parts, b.parts, policy, stop, progress ? &progress->done : nullptr);
  if (progress && !stop.stop_requested()) progress->done.store(1);
  if (stop.stop_requested()) return AnswerListBuilder::Stopped();
  AnswerListBuilder::SetPairs(list, std::move(answers), PartsOf(side_a), PartsOf(side_b), policy);
  return list;
}

namespace {

// A load, an ADJ pin or a current limit ranks on quotients that only these magnitudes keep
// apart in an estimate; beyond them every pair would be settled exactly, for minutes.
constexpr std::int64_t kCircuitMagnitude = 4800;

void CheckCircuitMagnitudes(const CircuitRequest& request) {
  const ExactDecimal low = ScaledByPowerOfTen(ExactDecimal::FromInteger(1), -kCircuitMagnitude);
  const ExactDecimal high = ScaledByPowerOfTen(ExactDecimal::FromInteger(1), kCircuitMagnitude);
  // A load or a limit above the bound is harmless (no load, no limit, no pair): only the
  // voltages and the pin's current are bounded from above.
  const auto within = [&](const std::optional<ExactDecimal>& value, bool bounded_above) {
    if (!value || value->IsZero()) return true;
    const ExactDecimal size = Abs(*value);
    return size >= low && (!bounded_above || size <= high);
  };
  if (!within(request.wanted, true) || !within(request.source, true) ||
      !within(request.adjust_current, true) || !within(request.load, false) ||
      !within(request.min_current, false) || !within(request.max_current, false)) {
    throw Error(std::string(msg::kCircuitMagnitude));
  }
}

}  // namespace

AnswerList FindAnswers(const CircuitRequest& request, std::stop_token stop,
                       SearchProgress* progress, RequestMemo* memo) {
  AnswerList list;
  AnswerListBuilder::SetWanted(list, request.wanted);
  const OperationRow& row = request.circuit == Circuit::Divider ? kRatioRow : kGainRow;
  const std::shared_ptr<const Side> side_a = KeptSide(request.a, nullptr, memo);
  const Side& a = *side_a;
  if (a.fault) throw Error(*a.fault);
  // One series over one range on both sides: its values are built once.
  const bool same = SameSource(request.a, request.b);
  const std::shared_ptr<const Side> side_b = same ? side_a : KeptSide(request.b, nullptr, memo);
  const Side& b = *side_b;
  if (b.fault) throw Error(*b.fault);

  PairPolicy policy;
  policy.row = &row;
  policy.scale = request.source;
  policy.wanted = request.wanted;
  policy.count = request.count;
  policy.tolerance = request.tolerance;
  policy.total = request.total;
  policy.band = request.band;
  policy.guaranteed = request.guaranteed && request.band && request.tolerance;
  policy.grouping = request.every_decade ? Grouping::Distinct : Grouping::Decades;
  policy.middle_of = DecadeMiddle(request.total, a, b);
  if (request.load || request.adjust || request.min_current || request.max_current) {
    CheckCircuitMagnitudes(request);
    CircuitPolicy circuit;
    circuit.form = FormOf(request);
    circuit.wanted = request.wanted;
    circuit.count = request.count;
    circuit.tolerance = request.tolerance;
    circuit.total = request.total;
    circuit.band = request.band;
    circuit.guaranteed = policy.guaranteed;
    circuit.min_current = request.min_current;
    circuit.max_current = request.max_current;
    circuit.decades = !request.every_decade && circuit.form.RatioOnly();
    circuit.middle_of = policy.middle_of;
    std::vector<PairPlace> answers =
        RankCircuitPairs(a.parts, b.parts, circuit, stop, progress ? &progress->done : nullptr);
    if (progress && !stop.stop_requested()) progress->done.store(1);
    if (stop.stop_requested()) return AnswerListBuilder::Stopped();
    AnswerListBuilder::SetPairs(list, std::move(answers), PartsOf(side_a), PartsOf(side_b), policy);
    AnswerListBuilder::SetForm(list, circuit.form);
    return list;
  }
  std::vector<PairPlace> answers =
      RankPairPlaces(a.parts, b.parts, policy, stop, progress ? &progress->done : nullptr);
  if (progress && !stop.stop_requested()) progress->done.store(1);
  if (stop.stop_requested()) return AnswerListBuilder::Stopped();
  AnswerListBuilder::SetPairs(list, std::move(answers), PartsOf(side_a), PartsOf(side_b), policy);
  return list;
}

CircuitForm FormOf(const CircuitRequest& request) {
  CircuitForm form;
  form.source = request.source;
  if (request.circuit == Circuit::Divider) {
    form.kind = CircuitKind::Divider;
    form.load = request.load;
  } else if (request.adjust) {
    form.kind = CircuitKind::Adjust;
    form.adjust_current = request.adjust_current;
  } else {
    form.kind = CircuitKind::Feedback;
  }
  return form;
}

CircuitCurrents CircuitCurrentsOf(const CircuitRequest& request, const AnswerRecord& record) {
  return *CurrentsOf(FormOf(request), record.parts[0], record.parts[1]);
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

namespace {

// The parts of a network request, each value once and above 0.
PartList NetworkParts(const PartsSource& source) {
  if (std::holds_alternative<FromSeries>(source)) {
    return SourceParts(source, SeriesReach::EveryDecade, kMaxNetworkValues);
  }
  Side side = SideOf(source);
  if (side.fault) throw Error(*side.fault);
  PartList parts;
  for (std::size_t k = 0; k < side.parts.size(); ++k) {
    if (side.parts.values[k].Sign() <= 0) continue;
    if (!parts.empty() && parts.values.back() == side.parts.values[k]) continue;
    parts.Add(side.parts.values[k], static_cast<std::uint32_t>(parts.size()), side.parts.held[k]);
  }
  CheckPartCount(parts, kMaxNetworkValues);
  return parts;
}

}  // namespace

AnswerList FindAnswers(const NetworkRequest& request, std::stop_token stop,
                       SearchProgress* progress, RequestMemo* memo) {
  std::shared_ptr<NetworkSweepRequest> sweep;
  RequestMemo::State* kept = memo ? &memo->state() : nullptr;
  if (kept && kept->sweep && kept->network_source &&
      SameSource(*kept->network_source, request.parts)) {
    sweep = kept->sweep;
  } else {
    sweep = std::make_shared<NetworkSweepRequest>();
    sweep->parts = NetworkParts(request.parts);
    if (kept) {
      kept->network_source = request.parts;
      kept->sweep = sweep;
      kept->tables.Clear();
    }
  }
  sweep->wanted = request.wanted;
  sweep->max_parts = request.max_parts;
  sweep->exactly = request.exactly;
  sweep->families = request.families;
  sweep->capacitors = request.capacitors;
  sweep->count = request.count;
  sweep->tolerance = request.tolerance;
  sweep->part_tolerance = request.part_tolerance;
  sweep->guaranteed = request.guaranteed;
  sweep->min_effect = request.min_effect;
  sweep->stop = stop;
  sweep->progress = progress ? &StoreProgress : nullptr;
  sweep->progress_context = progress;
  std::vector<Network> networks =
      kept ? SearchNetworks(*sweep, kept->tables) : SearchNetworks(*sweep);
  sweep->stop = {};
  sweep->progress = nullptr;
  if (stop.stop_requested()) return AnswerListBuilder::Stopped();
  if (progress) StoreProgress(progress, 1);
  AnswerList list;
  AnswerListBuilder::SetWanted(list, request.wanted);
  AnswerListBuilder::SetNetworks(list, std::move(networks),
                                 std::shared_ptr<const PartList>(sweep, &sweep->parts),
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
    for (const ExactDecimal& x : SideOf(request.values).parts.values) {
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

Network RecordNetwork(const AnswerRecord& record, PartList& parts) {
  Network network;
  network.shape = record.shape.network;
  parts = PartList();
  for (std::size_t i = 0; i < record.parts.size(); ++i) {
    parts.Add(record.parts[i], static_cast<std::uint32_t>(i));
    network.parts[i] = static_cast<std::uint16_t>(i);
  }
  return network;
}

}  // namespace brelune
