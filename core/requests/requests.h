#pragma once

// Requests built in the core: every exact question a front end asks (a pair nearest a value,
// a divider, a feedback pair, a network, the nearest values of a series) is one value,
// filled from the front end's fields or arguments, answered by one call, and answered by
// records that carry everything a front end shows.
//
// Units: values are in base units (ohms, farads, volts) as exact decimals, the way they
// were typed (4k7 is exactly 4700); tolerances are percents. A request is a plain value
// and the calls keep no state between them: a window may fill one from its fields and call
// it from a worker thread, and stop it through the stop token when the user types on.
//
// An empty answer list means that no answer meets the request (nothing within the
// tolerance, no part in a range), or, with `stopped` set, that the search was stopped.
// Faults are brelune::Error with the French message the user sees: a candidate text that
// does not convert, 0/0 or x/0 met as the windows' loop meets them (pair requests over a
// window's side), too many values for a network. Nothing is written anywhere.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>
#include <vector>

#include "core/answers/network.h"
#include "core/answers/pair_answers.h"
#include "core/answers/parts.h"
#include "core/catalog/series.h"
#include "core/catalog/stock.h"
#include "core/circuits/circuit_form.h"
#include "core/circuits/operation.h"
#include "core/circuits/tolerance_band.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"
#include "core/requests/defaults.h"
#include "core/requests/exact_match.h"
#include "core/scan/search.h"

namespace brelune {

// The default ranges as values.
ValueRange DefaultResistorRange();   // 1 to 10M
ValueRange DefaultCapacitorRange();  // 1p to 10m

// Where a side's parts come from.
// A series file's values times every power of ten that brings them within the range, but
// for the values `excluded` (compared exactly: 4k7 leaves out 4700 and nothing else).
struct FromSeries {
  SeriesTable table;
  ValueRange range;
  std::vector<ExactDecimal> excluded = {};
};
// A stock's values within the range, each with the count held; with `shown`, only the values
// shown under one of the prefixes shown->first to shown->second (indexes as PrefixIndex:
// 100n under n, 4.7k under k).
struct FromStock {
  Stock stock;
  std::optional<ValueRange> range;
  std::optional<std::pair<int, int>> shown;
  std::vector<ExactDecimal> excluded = {};  // as FromSeries'
};
// The classic window's side: prefixes times a range of candidate texts, in its loop order,
// each text read as the window reads it (a text that does not convert is a fault, raised as
// the window's loop meets it). The list the side points to must outlive the call.
struct FromList {
  SideRange side;
  char separator = '.';
};
using PartsSource = std::variant<FromSeries, FromStock, FromList>;

// search --closest, with a band or not: the `count` pairs (A, B) whose combination under
// `operation` lies nearest the wanted value, nearest first, equal distances in loop order
// (A outer). With `tolerance`, only pairs within it; with `distinct`, a pair repeating the
// two values of one met before (either order for a symmetric operation) is left out; a pair
// of one value a stock holds once is left out. With `band`, each answer carries its band;
// with `guaranteed` (needs `tolerance` and `band`), only pairs whose whole band lies within
// the tolerance, ranked by the band's farther end. With `one_per_decade`, for the rows
// a common power of ten leaves as they are (ratio, gain), one pair per family of the same
// ratio (2.4k/910, 24k/9.1k), chosen as divider and feedback choose it without
// `every_decade`; the other rows ignore it.
struct PairRequest {
  Operation operation = Operation::Product;
  ExactDecimal wanted;
  PartsSource a = FromList{};
  PartsSource b = FromList{};
  std::size_t count = kDefaultAnswerCount;  // 1 to kMaxAnswerCount
  std::optional<ExactDecimal> tolerance;
  bool distinct = false;
  std::optional<BandTolerances> band;  // `source` unused
  bool guaranteed = false;
  // Percent (> 0), for a sum or a product over sum: pairs in which one part moves the
  // combination by less than this are left out (min_effect.h).
  std::optional<ExactDecimal> min_effect;
  bool one_per_decade = false;
};

// divider and feedback: the pairs R1 (side A), R2 (side B) whose output source x ratio
// (divider: R2 / (R1 + R2)) or source x gain (feedback: 1 + R1 / R2) lies nearest the wanted
// output, nearest first, equal distances in loop order. One ratio per power of ten unless
// `every_decade`: the pair shown is the one whose R1 + R2 lies nearest the geometric middle
// of `total`, or else of the sides' ranges summed.
struct AnswerRecord;
enum class Circuit { Divider, Feedback };
struct CircuitRequest {
  Circuit circuit = Circuit::Divider;
  ExactDecimal wanted;  // > 0
  ExactDecimal source;  // > 0: the divider's input, the regulator's reference
  PartsSource a = FromSeries{};
  PartsSource b = FromSeries{};
  std::size_t count = kDefaultAnswerCount;
  std::optional<ExactDecimal> tolerance;
  std::optional<ValueRange> total;  // R1 + R2 within it
  std::optional<BandTolerances> band;
  bool guaranteed = false;  // needs `tolerance` and `band`
  bool every_decade = false;
  // feedback: the reference across R2 (a feedback pin), or with `adjust` across R1 (output
  // to an adjust pin), the pin's current `adjust_current` (0 or more) flowing down R2.
  bool adjust = false;
  ExactDecimal adjust_current;
  // divider: a load (> 0) across R2; the band's `source` is then the input's tolerance.
  std::optional<ExactDecimal> load;
  // Only pairs whose current (CircuitCurrentsOf) is at least / at most this: a regulator's
  // current through the resistor the reference sits across, a divider's input current.
  std::optional<ExactDecimal> min_current;
  std::optional<ExactDecimal> max_current;
};

// The request's circuit as the exact formulas take it.
CircuitForm FormOf(const CircuitRequest& request);
// An answer's current and each resistor's power (see CurrentsOf in circuit_form.h).
CircuitCurrents CircuitCurrentsOf(const CircuitRequest& request, const AnswerRecord& record);

// network: the `count` series-parallel networks of 1 to max_parts parts nearest the wanted
// value (see SearchNetworks for the order), over one source's parts (a series or a stock;
// never more of a value than the stock holds).
struct NetworkRequest {
  ExactDecimal wanted;
  PartsSource parts = FromSeries{};  // FromSeries or FromStock
  int max_parts = kDefaultNetworkParts;  // 1 to 4
  bool exactly = false;                   // only networks of max_parts parts
  unsigned families = kAllFamilies;       // bits of ShapeFamily
  bool capacitors = false;                // parallel adds, series is the product over sum
  std::size_t count = kDefaultAnswerCount;
  std::optional<ExactDecimal> tolerance;
  std::optional<ExactDecimal> part_tolerance;  // each answer gets its band
  bool guaranteed = false;                     // needs both
  // Percent (> 0): networks in which taking one part away moves the value by less than
  // this are left out (min_effect.h); none keeps every network.
  std::optional<ExactDecimal> min_effect;
};

// nearest: the largest value at or below the wanted one and the smallest at or above it,
// one record when they are the same value.
struct NearestRequest {
  ExactDecimal wanted;
  PartsSource values = FromList{};
};

// What an answer's parts make: two parts under an operation row (A, then B), or a network of
// NetworkShapes()[network] (nearest's values are networks of one part).
struct AnswerShape {
  const OperationRow* row = nullptr;  // a pair's row; null for a network
  std::uint8_t network = 0;
};

// One answer: its parts in the shape's order, its exact value, its exact deviation from the
// wanted value ((value - wanted) / |wanted|, none for a wanted value of 0), and its band when
// the request asked for one. A divider's or feedback pair's value is its output voltage.
struct AnswerRecord {
  AnswerShape shape;
  std::vector<ExactDecimal> parts;
  ExactRational value;
  std::optional<ExactRational> deviation;
  std::optional<ToleranceBand> band;
};

// The answers, nearest first (nearest: below, then above). Pairs and networks keep only
// their parts' places until a record is asked for, so that a million of them stay small.
class AnswerList {
 public:
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // Record k, worked out now (k below size()).
  AnswerRecord Record(std::size_t k) const;
  // Record k without its deviation, for rows that write theirs from the value.
  AnswerRecord RecordWithoutDeviation(std::size_t k) const;
  // Record k's value alone, without its parts, deviation and band (the texts' digits).
  ExactRational Value(std::size_t k) const;
  // A list of pairs' answer k as a match: its parts and exact value only, without the
  // deviation and the band Record works out (a million rows written).
  ExactMatch PairMatch(std::size_t k) const;
  // A list of networks' answer k as its network over NetworkParts(), without the value,
  // deviation and band Record works out (a million rows written); null for other lists.
  const Network* NetworkAt(std::size_t k) const;
  const PartList* NetworkParts() const;
  // The search was stopped before it ended: the list is empty.
  bool stopped = false;

 private:
  friend struct AnswerListBuilder;
  ExactDecimal wanted_;
  std::vector<AnswerRecord> records_;
  // Pairs, kept as places until a record is asked for.
  std::vector<PairPlace> pairs_;
  std::shared_ptr<const PartList> pair_a_;  // shared with the sides, not copied
  std::shared_ptr<const PartList> pair_b_;
  const OperationRow* pair_row_ = nullptr;
  ExactDecimal pair_scale_ = ExactDecimal::FromInteger(1);
  std::optional<BandTolerances> pair_band_;
  // A circuit the row's formula does not give (a load, the adjust form, a current option).
  std::optional<CircuitForm> pair_form_;
  // Networks.
  std::vector<Network> networks_;
  std::shared_ptr<const PartList> network_parts_;
  bool capacitors_ = false;
  std::optional<ExactDecimal> part_tolerance_;
};

// The share of a search done, 0 to 1, only ever growing; the search stores it now and then,
// the caller reads it whenever it likes (from any thread).
struct SearchProgress {
  std::atomic<double> done{0};
};

// What requests over the same parts share: the parts built from a series or a stock, and
// the sorted tables a network search builds from them. A front end that asks again with
// only the wanted value, the tolerance or the count changed passes the same memo and skips
// building them (a classic window's side is read anew each time). One call at a time.
class RequestMemo {
 public:
  RequestMemo();
  ~RequestMemo();
  RequestMemo(RequestMemo&&) noexcept;
  RequestMemo& operator=(RequestMemo&&) noexcept;
  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// One call per request. `stop` ends the search early (the list then comes back empty with
// `stopped`); `progress`, when given, is kept up to date; `memo`, when given, keeps what the
// next request over the same parts can reuse.
AnswerList FindAnswers(const PairRequest& request, std::stop_token stop = {},
                       SearchProgress* progress = nullptr, RequestMemo* memo = nullptr);
AnswerList FindAnswers(const CircuitRequest& request, std::stop_token stop = {},
                       SearchProgress* progress = nullptr, RequestMemo* memo = nullptr);
// Raises Error when the parts are too many for the network asked.
AnswerList FindAnswers(const NetworkRequest& request, std::stop_token stop = {},
                       SearchProgress* progress = nullptr, RequestMemo* memo = nullptr);
AnswerList FindAnswers(const NearestRequest& request, std::stop_token stop = {},
                       SearchProgress* progress = nullptr);

// A network record as a network over a part list of its own, the parts in the shape's order:
// what NetworkText and NetworkValue take. `parts` is filled anew.
Network RecordNetwork(const AnswerRecord& record, PartList& parts);

}  // namespace brelune
