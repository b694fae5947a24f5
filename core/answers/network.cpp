#include "core/answers/network.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "core/answers/keeper.h"
#include "core/answers/margin.h"
#include "core/answers/min_effect.h"
#include "core/answers/walk.h"
#include "core/numbers/error.h"
#include "core/numbers/exact_compare.h"
#include "core/numbers/gallop.h"

namespace brelune {
namespace {

constexpr std::array<NetworkShape, 17> kShapes = {{
    {"A", 1, ShapeFamily::Series},
    {"A + B", 2, ShapeFamily::Series},
    {"A // B", 2, ShapeFamily::Parallel},
    {"A + B + C", 3, ShapeFamily::Series},
    {"A // B // C", 3, ShapeFamily::Parallel},
    {"A + (B // C)", 3, ShapeFamily::Mixed},
    {"A // (B + C)", 3, ShapeFamily::Mixed},
    {"A + B + C + D", 4, ShapeFamily::Series},
    {"A // B // C // D", 4, ShapeFamily::Parallel},
    {"A + B + (C // D)", 4, ShapeFamily::Mixed},
    {"A // B // (C + D)", 4, ShapeFamily::Mixed},
    {"A + (B // C // D)", 4, ShapeFamily::Mixed},
    {"A // (B + C + D)", 4, ShapeFamily::Mixed},
    {"A + (B // (C + D))", 4, ShapeFamily::Mixed},
    {"A // (B + (C // D))", 4, ShapeFamily::Mixed},
    {"(A // B) + (C // D)", 4, ShapeFamily::Mixed},
    {"(A + B) // (C + D)", 4, ShapeFamily::Mixed},
}};

// How the sweep builds a shape: an outer value (nothing, one part, a two-part network from a
// sorted list, or two parts A and B) joined to an inner value taken from a sorted list (the
// parts, or the two-part networks of one connection), as outer `join` inner, or with two
// outer parts as A `join` (B `inner_join` inner). The outer parts are the pattern's first
// letters, the inner ones its last. Every form grows with the inner value, so the inner
// values near the wanted one form one run of the sorted list. The three-part shapes meet
// their pair by two loops (PairLoop, the pair being the pattern's B and C, the inner part its
// A), so that they need no sorted list of pairs; once the lists are kept for parts asked
// again, they walk them instead (kThreeOverPairs).
enum class Outer : std::uint8_t { None, Part, Pair, PairLoop, TwoParts };
// Triples: the three-part values of one kind, B joined to a pair (C, D), kept sorted for parts
// asked again (kFourOverTriples).
enum class Inner : std::uint8_t { Parts, Pairs, Triples };

struct Sweep {
  Outer outer;
  Connection outer_pair;  // the connection of an outer pair
  Inner inner;
  Connection inner_pair;  // the connection of an inner pair
  Connection join;
  Connection inner_join;  // TwoParts: B to the inner value; Triples: the triple's B to its pair
  bool same_list;         // outer and inner from one list: inner taken at or after outer
  // Whether the sweep may meet one network more than once (three parts that commute, split
  // between outer and inner in several ways), so that the ranking must look for repeats.
  bool repeats = false;
  // The inner pair's first part at or after the last outer part: parts that commute taken
  // in one order, so that each network is met once and the outer part's own pair bounds it.
  bool ordered = false;
};

constexpr Connection S = Connection::Series;
constexpr Connection P = Connection::Parallel;

constexpr std::array<Sweep, kShapes.size()> kSweeps = {{
    {Outer::None, S, Inner::Parts, S, S, S, false},
    {Outer::Part, S, Inner::Parts, S, S, S, true},
    {Outer::Part, S, Inner::Parts, S, P, S, true},
    {Outer::PairLoop, S, Inner::Parts, S, S, S, false},
    {Outer::PairLoop, P, Inner::Parts, S, P, S, false},
    {Outer::PairLoop, P, Inner::Parts, S, S, S, false},
    {Outer::PairLoop, S, Inner::Parts, S, P, S, false},
    {Outer::Pair, S, Inner::Pairs, S, S, S, true, true},
    {Outer::Pair, P, Inner::Pairs, P, P, S, true, true},
    {Outer::Pair, S, Inner::Pairs, P, S, S, false},
    {Outer::Pair, P, Inner::Pairs, S, P, S, false},
    {Outer::TwoParts, S, Inner::Pairs, P, S, P, false, false, true},
    {Outer::TwoParts, S, Inner::Pairs, S, P, S, false, false, true},
    {Outer::TwoParts, S, Inner::Pairs, S, S, P, false},
    {Outer::TwoParts, S, Inner::Pairs, P, P, S, false},
    {Outer::Pair, P, Inner::Pairs, P, S, S, true},
    {Outer::Pair, S, Inner::Pairs, S, P, S, true},
}};

// The three-part shapes once the pair lists are kept: one part joined to a pair from the
// sorted list, a walk per part rather than a loop over two.
constexpr std::array<Sweep, 4> kThreeOverPairs = {{
    {Outer::Part, S, Inner::Pairs, S, S, S, false, false, true},
    {Outer::Part, S, Inner::Pairs, P, P, S, false, false, true},
    {Outer::Part, S, Inner::Pairs, P, S, S, false},
    {Outer::Part, S, Inner::Pairs, S, P, S, false},
}};

// The two-part shapes once the pair lists are kept: one walk over the sorted list of each
// connection's pairs, from where it crosses the wanted value, rather than a walk per part.
constexpr std::array<Sweep, 2> kTwoOverPairs = {{
    {Outer::None, S, Inner::Pairs, S, S, S, false},
    {Outer::None, S, Inner::Pairs, P, S, S, false},
}};

// The four-part shapes of one part joined to three, once the triples are kept: a walk per part
// over a sorted list of triples, rather than over pairs for every pair or two parts.
constexpr std::size_t kFirstOverTriples = 7;
constexpr std::array<Sweep, 8> kFourOverTriples = {{
    {Outer::Part, S, Inner::Triples, S, S, S, false, false, true},
    {Outer::Part, S, Inner::Triples, P, P, P, false, false, true},
    {Outer::Part, S, Inner::Triples, P, S, S, false, false, true},
    {Outer::Part, S, Inner::Triples, S, P, P, false, false, true},
    {Outer::Part, S, Inner::Triples, P, S, P, false},
    {Outer::Part, S, Inner::Triples, S, P, S, false},
    {Outer::Part, S, Inner::Triples, S, S, P, false},
    {Outer::Part, S, Inner::Triples, P, P, S, false},
}};

const Sweep& SweepOf(std::size_t shape, bool three_over_pairs, bool four_over_triples) {
  if (three_over_pairs && kShapes[shape].parts == 2) return kTwoOverPairs[shape - 1];
  if (three_over_pairs && kShapes[shape].parts == 3) return kThreeOverPairs[shape - 3];
  if (four_over_triples && shape >= kFirstOverTriples &&
      shape < kFirstOverTriples + kFourOverTriples.size())
    return kFourOverTriples[shape - kFirstOverTriples];
  return kSweeps[shape];
}

// The list of triples of a kind: B's connection to the pair, the pair's connection. In
// A + B + C + D and A // B // C // D the pair's parts come at or after B.
constexpr std::size_t TripleKind(Connection join, Connection pair) {
  return 2 * (join == P ? 1 : 0) + (pair == P ? 1 : 0);
}
constexpr bool TripleOrdered(std::size_t kind) { return kind == 0 || kind == 3; }

// A shape as a tree: a leaf is a pattern letter, a group joins its members.
struct Node {
  int letter = -1;  // 0 for A ...; -1 for a group
  Connection connection = Connection::Series;
  std::vector<Node> members;
  int size = 1;  // leaves below
};

Node ParseGroup(std::string_view pattern, std::size_t& at);

Node ParseMember(std::string_view pattern, std::size_t& at) {
  while (pattern[at] == ' ') ++at;
  if (pattern[at] == '(') {
    ++at;
    Node group = ParseGroup(pattern, at);
    ++at;  // ')'
    return group;
  }
  Node leaf;
  leaf.letter = pattern[at++] - 'A';
  return leaf;
}

Node ParseGroup(std::string_view pattern, std::size_t& at) {
  Node group;
  group.size = 0;
  while (true) {
    group.members.push_back(ParseMember(pattern, at));
    group.size += group.members.back().size;
    while (at < pattern.size() && pattern[at] == ' ') ++at;
    if (at >= pattern.size() || pattern[at] == ')') break;
    group.connection = pattern[at] == '+' ? S : P;
    at += pattern[at] == '+' ? 1 : 2;
  }
  return group.members.size() == 1 ? group.members.front() : group;
}

const std::vector<Node>& Trees() {
  static const std::vector<Node> trees = [] {
    std::vector<Node> parsed;
    for (const NetworkShape& shape : kShapes) {
      std::size_t at = 0;
      parsed.push_back(ParseGroup(shape.pattern, at));
    }
    return parsed;
  }();
  return trees;
}

// Whether a connection adds its members' values (resistors in series, capacitors in
// parallel) rather than combining them as the reciprocal of the reciprocals' sum.
bool Adds(Connection connection, bool capacitors) { return (connection == S) != capacitors; }

// Two values combined as the reciprocal of their reciprocals' sum. In double (values kept
// within 1e-60 to 1e60) the product cannot overflow; long double takes values up to its
// range's ends, so it divides first: s / (1 + s / l) never leaves the range.
template <class Real>
Real Parallel(Real x, Real y) {
  if constexpr (std::is_same_v<Real, double>) {
    return (x * y) / (x + y);
  } else {
    const Real s = std::min(x, y);
    const Real l = std::max(x, y);
    return s / (1 + s / l);
  }
}

template <class Real>
Real Join(bool adds, Real x, Real y) {
  return adds ? x + y : Parallel(x, y);
}

// The members of each group in one order: by size, then by their parts' indices. The
// patterns list single parts first and smaller groups first, so the result is in the
// pattern's letter order.
// A run of at most four part indices, without the heap: the ranking takes this for every
// network it keeps.
struct Run {
  std::array<std::uint16_t, kMaxNetworkParts> parts{};
  int size = 0;

  bool operator<(const Run& other) const {
    if (size != other.size) return size < other.size;
    return std::lexicographical_compare(parts.begin(), parts.begin() + size, other.parts.begin(),
                                        other.parts.begin() + other.size);
  }
};

Run Canonical(const Node& node, const Network& network) {
  Run out;
  if (node.letter >= 0) {
    out.parts[0] = network.parts[node.letter];
    out.size = 1;
    return out;
  }
  std::array<Run, kMaxNetworkParts> members;
  const std::size_t count = node.members.size();
  for (std::size_t i = 0; i < count; ++i) members[i] = Canonical(node.members[i], network);
  std::sort(members.begin(), members.begin() + count);
  for (std::size_t i = 0; i < count; ++i) {
    std::copy(members[i].parts.begin(), members[i].parts.begin() + members[i].size,
              out.parts.begin() + out.size);
    out.size += members[i].size;
  }
  return out;
}

Network Canonical(const Network& network) {
  // One part, or two joined: the smaller index first.
  if (network.shape < 3) {
    Network canonical = network;
    if (network.shape > 0 && canonical.parts[1] < canonical.parts[0])
      std::swap(canonical.parts[0], canonical.parts[1]);
    return canonical;
  }
  // Three parts, as the tree would order them without walking it: a group of three sorted,
  // or the single part A before its group's two sorted.
  if (kShapes[network.shape].parts == 3) {
    Network canonical = network;
    auto& p = canonical.parts;
    if (network.shape <= 4 && p[1] < p[0]) std::swap(p[0], p[1]);
    if (p[2] < p[1]) std::swap(p[1], p[2]);
    if (network.shape <= 4 && p[1] < p[0]) std::swap(p[0], p[1]);
    return canonical;
  }
  const Run run = Canonical(Trees()[network.shape], network);
  Network canonical = network;
  std::copy(run.parts.begin(), run.parts.begin() + run.size, canonical.parts.begin());
  return canonical;
}

ExactRational ExactOf(const Node& node, const Network& network, const PartList& parts,
                      bool capacitors) {
  if (node.letter >= 0) return ExactRational(parts.values[network.parts[node.letter]]);
  // Two to four members, each worked in place: no heap for the list and no value made only
  // to be overwritten, as the ranking works one for every tie it settles.
  const auto member = [&](std::size_t i) {
    return ExactOf(node.members[i], network, parts, capacitors);
  };
  const auto combine = [&](std::span<const ExactRational> members) {
    if (Adds(node.connection, capacitors)) return SeriesValue(members);
    return *ParallelValue(members);  // positive parts: never 0/0
  };
  switch (node.members.size()) {
    case 2:
      return combine(std::array<ExactRational, 2>{member(0), member(1)});
    case 3:
      return combine(std::array<ExactRational, 3>{member(0), member(1), member(2)});
    default:
      return combine(std::array<ExactRational, 4>{member(0), member(1), member(2), member(3)});
  }
}

std::uint64_t KeyOf(const Network& network) {
  std::uint64_t key = network.shape;
  for (const std::uint16_t part : network.parts) key = (key << 14) | part;
  return key;
}

// The estimates are worked in double where every value, product and bound keeps far inside
// its range, else in long double, within the one margin (margin.h).

// The pair lists hold every two-part network of one connection, sorted by value. Packed to
// 12 bytes in double (not 16): the largest lists hold millions.
#pragma pack(push, 4)
template <class Real>
struct PairEntry {
  Real value;
  std::uint16_t first;
  std::uint16_t second;
};
#pragma pack(pop)
static_assert(sizeof(PairEntry<double>) == 12);

// A three-part value: B (the low 8 bits) joined to the pair at `code >> 8` of the pair list
// of the triple's kind. Only for parts up to 256, in double.
#pragma pack(push, 4)
struct TripleEntry {
  double value;
  std::uint32_t code;
};
#pragma pack(pop)
static_assert(sizeof(TripleEntry) == 12);

// Thrown from deep in a sweep when a stop is requested, caught where the search began.
struct Stopped {};

// Four parts need two sorted lists of pairs: 3 million pairs each at most.
constexpr std::size_t kMaxPairValues = 2449;

// The nearest networks so far, kept by the one keeper, each network once.
template <class Real>
class Ranking {
 public:
  explicit Ranking(const NetworkSweepRequest& request)
      : request_(request),
        wanted_(static_cast<Real>(ToLongDouble(request.wanted))),
        keeper_(request.count) {
    exact_at_ = std::max<std::size_t>(4 * request.count, 256);
    if (request.guaranteed && request.part_tolerance && request.tolerance) {
      // Ranked by the band's farther end: for a value v >= 0 and a band v (1 -/+ p), its
      // distance from w is |v - w| + p v.
      worst_ = true;
      spread_exact_ =
          *ExactRational::Quotient(*request.part_tolerance, ExactDecimal::FromInteger(100));
      spread_ = static_cast<Real>(ToLongDouble(spread_exact_));
    }
    StandInForAFarWantedValue();
    SetWindow();
    if (request.min_effect && request.min_effect->Sign() > 0)
      min_effect_.emplace(*request.min_effect, request.parts, request.capacitors);
  }

  bool WindowEmpty() const { return window_empty_; }
  std::size_t count() const { return request_.count; }

  // Whether a seed may bound the cut: the keeper not yet full, and no window (every network
  // of a searched shape within the counts may then enter).
  bool Seedable() const { return !window_ && !keeper_.Full(); }
  // A negligible part's network never enters, so it must not bound the cut either.
  bool Admissible(const Network& network, int part_count) const {
    if (!WithinCounts(network, part_count)) return false;
    return !(min_effect_ && min_effect_->Negligible(network.shape, network.parts));
  }
  // The upper bound of a network's key, as Offer bounds it.
  Real High(Real value) const { return Key(value) + KeyMargin(value); }
  // `count` different networks that may enter have keys at most `cut`: none whose key lies
  // surely beyond it is among the best, as if they had been kept first.
  void Seed(Real cut) {
    if (!(cut < seed_)) return;
    seed_ = cut;
    SetBeyond();
  }
  Real wanted() const { return wanted_; }

  enum class Verdict { Go, Stop };

  // The quick part of Consider: whether this value, and every one further out
  // on its side, is surely farther than the worst network kept.
  // For a value v >= 0 and e = kError, |v - w| > cut + e v holds exactly when v lies
  // outside [(w - cut) / (1 + e), (w + cut) / (1 - e)]; the bounds, worked once per change
  // of the worst network kept, are widened by far more than their roundings, so that a
  // value is only ever called beyond when it is.
  bool Beyond(Real value) const { return value > beyond_high_ || value < beyond_low_; }

  // What a walk away from the wanted value does on meeting this network: Stop when no
  // network further on can enter (too far, or past the window on that side).
  Verdict Consider(const Network& network, int part_count, Real value, bool upward) {
    if (Beyond(value)) return Verdict::Stop;
    const Real distance = Key(value);
    if (window_) {
      // Only a side told by the estimate holds for the values further on: one told on the
      // exact value leaves the next, whose exact value may lie either way, to be looked at.
      const int side = WindowSide(network, value);
      if (side == 2 || side == -2) return (side > 0) == upward ? Verdict::Stop : Verdict::Go;
      if (side != 0) return Verdict::Go;
    }
    if (distance - KeyMargin(value) > Cut()) return Verdict::Go;
    if (!WithinCounts(network, part_count)) return Verdict::Go;
    if (min_effect_ && min_effect_->Negligible(network.shape, network.parts)) return Verdict::Go;
    Offer(Canonical(network), part_count, value, distance);
    return Verdict::Go;
  }

  std::vector<Network> Take() {
    // Only the runs of overlapping bounds among the first `count` are settled exactly.
    const auto before = [this](const Entry& x, const Entry& y) { return Before(x, y); };
    std::vector<Entry> entries =
        keeper_.TakeInRuns([&](std::span<Entry> run) { std::sort(run.begin(), run.end(), before); },
                           [](const Entry&) {}, request_.count);
    if (entries.size() > request_.count) entries.resize(request_.count);
    std::vector<Network> networks;
    networks.reserve(entries.size());
    for (const Entry& entry : entries) networks.push_back(entry.network);
    return networks;
  }

 private:
  struct Entry {
    Real value;
    Network network;
    std::uint8_t part_count;
    // The exact value, worked the first time a comparison needs it (an index into exact_).
    mutable std::int32_t exact;
  };

  // Far above the estimates' error.
  Real Margin(Real value) const { return kError * (std::fabs(value) + std::fabs(wanted_)); }
  // The key ranked on, and the margin of its estimate.
  Real Key(Real value) const {
    const Real distance = std::fabs(value - wanted_);
    return worst_ ? distance + spread_ * value : distance;
  }
  Real KeyMargin(Real value) const { return worst_ ? 2 * Margin(value) : Margin(value); }
  // The exact key: the distance, or the band's farther end's.
  ExactRational ExactKey(const ExactRational& value) const {
    ExactRational d = value - ExactRational(request_.wanted);
    if (d.Sign() < 0) d = -d;
    return worst_ ? d + spread_exact_ * value : d;
  }

  ExactRational Exact(const Network& network) const {
    return NetworkValue(network, request_.parts, request_.capacitors);
  }

  const ExactRational& Exact(const Entry& entry) const {
    if (entry.exact < 0) {
      if (!exact_) exact_.emplace();
      exact_->push_back(Exact(entry.network));
      entry.exact = static_cast<std::int32_t>(exact_->size() - 1);
    }
    return (*exact_)[static_cast<std::size_t>(entry.exact)];
  }

  // -1 when the value surely lies below the wanted one, +1 above, 0 when too near to tell.
  int Side(Real value) const {
    if (value < wanted_ - Margin(value)) return -1;
    if (value > wanted_ + Margin(value)) return 1;
    return 0;
  }

  // Entries of equal keys: fewer parts first, the shape's order, the parts in pattern order.
  static bool TieBefore(const Entry& x, const Entry& y) {
    if (x.part_count != y.part_count) return x.part_count < y.part_count;
    if (x.network.shape != y.network.shape) return x.network.shape < y.network.shape;
    return x.network.parts < y.network.parts;
  }

  // For entries whose distances' bounds overlap: nearer first, then fewer parts, the
  // shape's order, the parts in pattern order.
  bool Before(const Entry& x, const Entry& y) const {
    const int side = Side(x.value);
    if (side != 0 && side == Side(y.value)) {
      // On one side of the wanted value the nearer is the larger below it, the smaller above
      // it: the values compare free of the wanted value's rounding, which outweighs theirs
      // when it lies far from both.
      if (std::fabs(x.value - y.value) > kError * (std::fabs(x.value) + std::fabs(y.value))) {
        return side < 0 ? x.value > y.value : x.value < y.value;
      }
    }
    // Equal estimates that are the exact values are equal keys: only the tie order remains.
    const bool equal = x.value == y.value && ExactInEstimate(x) && ExactInEstimate(y);
    if (!equal && (x.network.shape != y.network.shape || x.network.parts != y.network.parts)) {
      if (worst_) {
        const auto order = ExactKey(Exact(x)) <=> ExactKey(Exact(y));
        if (order != 0) return order < 0;
      } else {
        const auto order = CompareDistance(Exact(x), Exact(y), request_.wanted);
        if (order != 0) return order < 0;
      }
    }
    if (const int dx = DistinctValues(x), dy = DistinctValues(y); dx != dy) return dx < dy;
    if (x.part_count != y.part_count) return x.part_count < y.part_count;
    if (x.network.shape != y.network.shape) return x.network.shape < y.network.shape;
    return x.network.parts < y.network.parts;
    return TieBefore(x, y);
  }

  // Whether the estimate is the network's exact value: every connection adds (resistors in
  // series, capacitors in parallel) integer parts whose estimates are exact, the sum below
  // 2^52, so that no sum along the way rounds. E24 sums tie this way often.
  bool ExactInEstimate(const Entry& e) const {
    const NetworkShape& shape = kShapes[e.network.shape];
    if (shape.parts > 1 && (shape.family == ShapeFamily::Mixed ||
                            (shape.family == ShapeFamily::Series) == request_.capacitors))
      return false;
    if (!(e.value < static_cast<Real>(std::int64_t{1} << 52))) return false;
    for (int i = 0; i < e.part_count; ++i) {
      if (!IntegerPart(e.network.parts[i])) return false;
    }
    return true;
  }

  // Whether a part is an integer whose estimate, in Real, is exactly it; worked once a part.
  bool IntegerPart(std::uint16_t part) const {
    if (integer_parts_.empty()) integer_parts_.assign(request_.parts.size(), -1);
    std::int8_t& known = integer_parts_[part];
    if (known < 0) {
      const long double estimate = request_.parts.estimates[part];
      const ExactDecimal& value = request_.parts.values[part];
      known = 0;
      if (estimate >= 1 && estimate < 0x1p52L && std::floor(estimate) == estimate &&
          static_cast<long double>(static_cast<Real>(estimate)) == estimate &&
          value == ExactDecimal::FromInteger(static_cast<std::int64_t>(estimate)))
        known = 1;
    }
    return known == 1;
  }

  // How many lines the network's list of parts takes: its distinct values.
  static int DistinctValues(const Entry& e) {
    int count = 0;
    for (int i = 0; i < e.part_count; ++i) {
      bool seen = false;
      for (int j = 0; j < i; ++j) seen = seen || e.network.parts[j] == e.network.parts[i];
      count += seen ? 0 : 1;
    }
    return count;
  }

  void Offer(const Network& network, int part_count, Real value, Real distance) {
    // Only the shapes whose sweep repeats a network keep their members in the set.
    const bool repeats = kSweeps[network.shape].repeats;
    const std::uint64_t key = KeyOf(network);
    if (repeats && members_.contains(key)) return;
    const Real margin = KeyMargin(value);
    if (distance - margin > Cut()) return;
    const Entry entry{value, network, static_cast<std::uint8_t>(part_count), -1};
    const bool moved =
        keeper_.Offer(entry, distance - margin, distance + margin, true, [this](const Entry& e) {
          if (kSweeps[e.network.shape].repeats) members_.erase(KeyOf(e.network));
        });
    if (repeats) members_.insert(key);
    // Networks whose bounds all overlap the cut are thinned out on their exact values.
    if (keeper_.size() >= exact_at_ && !request_.stop.stop_requested()) {
      const auto drop = [this](const Entry& e) {
        if (kSweeps[e.network.shape].repeats) members_.erase(KeyOf(e.network));
      };
      keeper_.KeepBest([this](const Entry& x, const Entry& y) { return Before(x, y); }, drop);
      exact_at_ = std::max<std::size_t>(4 * request_.count, 256) + keeper_.size();
    }
    if (moved) SetBeyond();
  }

  // The cut: the keeper's, or the seed's where that lies below.
  Real Cut() const { return std::min(keeper_.Cut(), seed_); }

  // The bounds past which a value is beyond the cut (see Beyond).
  void SetBeyond() {
    // The cut, with the wanted value's own margin.
    const Real cut = Cut() + kError * std::fabs(wanted_);
    if (worst_) {
      // Ranked by the farther end, |v - w| + p v, within twice the margin: beyond the cut
      // above (w + cut) / (1 + p - 2e) and below (w - cut) / (1 - p + 2e).
      const Real wide = cut + kError * std::fabs(wanted_);
      beyond_high_ = (wanted_ + wide) / (1 + spread_ - 2 * kError);
      beyond_low_ = (wanted_ - wide) / (1 - spread_ + 2 * kError);
    } else {
      beyond_high_ = (wanted_ + cut) / (1 - kError);
      beyond_low_ = (wanted_ - cut) / (1 + kError);
    }
    beyond_high_ += kRounding * std::fabs(beyond_high_);
    beyond_low_ -= kRounding * std::fabs(beyond_low_);
  }

  bool WithinCounts(const Network& network, int part_count) const {
    for (int i = 0; i < part_count; ++i) {
      int uses = 0;
      for (int j = 0; j < part_count; ++j) uses += network.parts[j] == network.parts[i];
      if (static_cast<std::uint32_t>(uses) > request_.parts.held[network.parts[i]]) return false;
    }
    return true;
  }

  // The values admitted: within the tolerance, and with `guaranteed` the whole band too:
  // [v (1 - p), v (1 + p)] inside [L, H] when v lies in [L / (1 - p), H / (1 + p)].
  void SetWindow() {
    if (!request_.tolerance) return;
    const ExactDecimal hundred = ExactDecimal::FromInteger(100);
    const ExactDecimal spread = *request_.tolerance * Abs(request_.wanted);
    const ExactDecimal scaled = ScaledByPowerOfTen(request_.wanted, 2);
    ExactRational low = *ExactRational::Quotient(scaled - spread, hundred);
    ExactRational high = *ExactRational::Quotient(scaled + spread, hundred);
    if (request_.guaranteed && request_.part_tolerance) {
      const ExactDecimal& p = *request_.part_tolerance;
      low = *Divide(low * ExactRational(hundred), ExactRational(hundred - p));
      high = *Divide(high * ExactRational(hundred), ExactRational(hundred + p));
    }
    window_empty_ = low > high || high.Sign() <= 0;
    // A window beyond every network (above n times the largest part, below the smallest
    // over n) holds none: said at once rather than after walking them all.
    if (!window_empty_ && !request_.parts.empty()) {
      const ExactRational n(ExactDecimal::FromInteger(request_.max_parts));
      window_empty_ = low > n * ExactRational(request_.parts.values.back()) ||
                      high * n < ExactRational(request_.parts.values.front());
    }
    low_ = static_cast<Real>(ToLongDouble(low));
    high_ = static_cast<Real>(ToLongDouble(high));
    window_low_ = std::move(low);
    window_high_ = std::move(high);
    window_ = true;
  }

  // A wanted value beyond every network (far above the largest, or below the smallest) has
  // an estimate whose margin can dwarf the differences between the networks. Every network
  // then lies on one side of it, and the distances order as they do from a value just past
  // them all: a power of ten above the largest network, or 0 below the smallest, stands in
  // for it in the estimates; exact comparisons and the window keep the wanted value itself.
  void StandInForAFarWantedValue() {
    if (request_.parts.empty()) return;
    const long double w = ToLongDouble(request_.wanted);
    const long double parts = request_.max_parts;
    const long double m = 4 * kError;
    const long double highest = request_.parts.estimates.back() * parts * (1 + m);
    const long double lowest = request_.parts.estimates.front() / parts * (1 - m);
    const long double margin = std::fabs(w) * m;
    if (!std::isfinite(highest) || !std::isfinite(w)) return;
    if (highest < w - margin) {
      const auto k = static_cast<std::int64_t>(std::ceil(std::log10(4 * highest))) + 1;
      const long double s = ToLongDouble(ExactDecimal::PowerOfTen(k));
      const Real stand_in = static_cast<Real>(s);
      if (std::isfinite(stand_in) && s < w - margin && s * (1 - m) > highest) wanted_ = stand_in;
    } else if (w + margin < lowest) {
      wanted_ = 0;
    }
  }

  // -2 surely below the window, +2 above, 0 inside; where the estimate is too near an end,
  // -1 or +1 on the exact value.
  int WindowSide(const Network& network, Real value) const {
    const Real margin = Margin(value) + kError * (std::fabs(low_) + std::fabs(high_));
    if (value < low_ - margin) return -2;
    if (value > high_ + margin) return 2;
    if (value > low_ + margin && value < high_ - margin) return 0;
    const ExactRational exact = Exact(network);
    if (exact < window_low_) return -1;
    if (exact > window_high_) return 1;
    return 0;
  }

  static constexpr Real kError = brelune::Margin<Real>::kRelative;
  static constexpr Real kRounding = brelune::Margin<Real>::kRounding;

  const NetworkSweepRequest& request_;
  Real wanted_;
  BestKeeper<Real, Entry> keeper_;
  std::optional<NetworkMinEffect> min_effect_;
  Real seed_ = std::numeric_limits<Real>::infinity();
  std::size_t exact_at_ = 256;
  // A deque: references stay valid as it grows; made on the first exact value needed.
  mutable std::optional<std::deque<ExactRational>> exact_;
  // For each part: 1 an integer exact in its estimate, 0 not, -1 not yet known.
  mutable std::vector<std::int8_t> integer_parts_;
  std::unordered_set<std::uint64_t> members_;
  // Values outside [beyond_low_, beyond_high_] are beyond the worst kept (none until full).
  Real beyond_low_ = -std::numeric_limits<Real>::infinity();
  Real beyond_high_ = std::numeric_limits<Real>::infinity();
  bool window_ = false;
  bool window_empty_ = false;
  bool worst_ = false;  // ranked by the band's farther end (guaranteed)
  Real spread_ = 0;     // the part tolerance as a fraction
  ExactRational spread_exact_;
  Real low_ = 0;
  Real high_ = 0;
  ExactRational window_low_;
  ExactRational window_high_;
};

template <bool kAdds, class Real>
Real JoinAs(Real x, Real y) {
  if constexpr (kAdds) {
    return x + y;
  } else {
    return Parallel(x, y);
  }
}

// Calls f.template operator()<b>() with b as a constant, so that the inner loops are built
// for each way of joining.
template <class F>
void WithFlag(bool flag, F&& f) {
  if (flag) {
    f.template operator()<true>();
  } else {
    f.template operator()<false>();
  }
}

// The sweep of one shape over the sorted lists.
template <class Real>
class Sweeper {
 public:
  // With `three_over_pairs`, the two- and three-part shapes walk the pair lists; with `triples`,
  // the four-part shapes of a part and three walk those.
  Sweeper(const NetworkSweepRequest& request, Ranking<Real>& ranking, std::span<const Real> values,
          const std::vector<PairEntry<Real>>* series_pairs,
          const std::vector<PairEntry<Real>>* parallel_pairs, bool three_over_pairs,
          const std::array<std::vector<TripleEntry>, 4>* triples = nullptr)
      : request_(request),
        ranking_(ranking),
        values_(values),
        pairs_{series_pairs, parallel_pairs},
        triples_(triples),
        three_over_pairs_(three_over_pairs) {}

  // `rank` of `shapes` searched: where the progress stands.
  void Run(int shape_index, std::size_t rank, std::size_t shapes) {
    rank_ = rank;
    shapes_ = shapes;
    shape_ = static_cast<std::uint8_t>(shape_index);
    const Sweep& sweep =
        SweepOf(static_cast<std::size_t>(shape_index), three_over_pairs_, triples_ != nullptr);
    part_count_ = kShapes[shape_index].parts;
    const bool caps = request_.capacitors;
    const bool outer_adds = Adds(sweep.outer_pair, caps);
    WithFlag(Adds(sweep.join, caps), [&]<bool kJoin>() {
      WithFlag(sweep.outer == Outer::TwoParts ? Adds(sweep.inner_join, caps) : outer_adds,
               [&]<bool kSecond>() {
                 if (sweep.inner == Inner::Parts) {
                   RunOver<kJoin, kSecond>(
                       sweep, values_.size(), [this](std::size_t i) { return values_[i]; },
                       [](std::size_t i, Network& n, int at) {
                         n.parts[at] = static_cast<std::uint16_t>(i);
                       },
                       [](std::size_t i) { return i; });
                 } else if (sweep.inner == Inner::Triples) {
                   if constexpr (std::is_same_v<Real, double>) {
                     const auto& list = (*triples_)[TripleKind(sweep.inner_join, sweep.inner_pair)];
                     const auto& pairs = *pairs_[sweep.inner_pair == S ? 0 : 1];
                     RunOver<kJoin, kSecond>(
                         sweep, list.size(), [&list](std::size_t i) { return list[i].value; },
                         [&list, &pairs](std::size_t i, Network& n, int at) {
                           const std::uint32_t code = list[i].code;
                           const PairEntry<Real>& pair = pairs[code >> 8];
                           n.parts[at] = static_cast<std::uint16_t>(code & 0xFF);
                           n.parts[at + 1] = pair.first;
                           n.parts[at + 2] = pair.second;
                         },
                         [&list](std::size_t i) { return std::size_t{list[i].code & 0xFF}; });
                   }
                 } else {
                   const auto& list = *pairs_[sweep.inner_pair == S ? 0 : 1];
                   RunOver<kJoin, kSecond>(
                       sweep, list.size(), [&list](std::size_t i) { return list[i].value; },
                       [&list](std::size_t i, Network& n, int at) {
                         n.parts[at] = list[i].first;
                         n.parts[at + 1] = list[i].second;
                       },
                       [&list](std::size_t i) { return std::size_t{list[i].first}; });
                 }
               });
    });
  }

 private:
  // kJoin: whether the outer value and the inner one add; kSecond: for two outer parts
  // whether B and the inner value add, for a pair met by loops whether its parts add.
  // inner_first(i): the first part of inner value i, which an ordered sweep bounds below.
  template <bool kJoin, bool kSecond, class InnerValue, class InnerParts, class InnerFirst>
  void RunOver(const Sweep& sweep, std::size_t inner_size, InnerValue inner_value,
               InnerParts inner_parts, InnerFirst inner_first) {
    Network network;
    network.shape = shape_;
    if (inner_size == 0) return;
    std::size_t hint = inner_size;  // where the last walk met the wanted value
    std::size_t visited = 0;        // outer values done, for the progress
    const std::size_t n = values_.size();
    const Real last = inner_value(inner_size - 1);
    const Real wanted = ranking_.wanted();
    auto over = [&](Real v) { return v > wanted && ranking_.Beyond(v); };
    auto short_of = [&](Real v) { return v < wanted && ranking_.Beyond(v); };
    // An ordered sweep's inner pair of parts at or after the part x: at least x joined to x.
    // A triple's B at or after x: at least x joined to the least pair (from x on when the
    // pair's parts come at or after B).
    const bool pair_adds = Adds(sweep.inner_pair, request_.capacitors);
    const bool triple = sweep.inner == Inner::Triples;
    const bool triple_adds = Adds(sweep.inner_join, request_.capacitors);
    const bool pair_from_b = TripleOrdered(TripleKind(sweep.inner_join, sweep.inner_pair));
    auto least_pair = [&](Real x) {
      if (!triple) return Join(pair_adds, x, x);
      const Real least = pair_from_b ? x : values_[0];
      return Join(triple_adds, x, Join(pair_adds, least, least));
    };
    // The inner values a walk offers: all, or with `ordered` those from the outer part on.
    auto walk = [&](std::size_t begin, int at, auto f, std::size_t outer_part) {
      if (!sweep.ordered)
        return Walk(begin, inner_size, at, f, inner_value, inner_parts, network, hint);
      auto parts = [&](std::size_t i, Network& into, int to) {
        if (inner_first(i) < outer_part) return false;
        inner_parts(i, into, to);
        return true;
      };
      return WalkSome(begin, inner_size, at, f, inner_value, parts, network, hint);
    };
    switch (sweep.outer) {
      case Outer::None:
        Walk(
            0, inner_size, 0, [](Real y) { return y; }, inner_value, inner_parts, network, hint);
        break;
      case Outer::Part:
        if (ranking_.Seedable() && 2 * n >= ranking_.count()) {
          SeedFromCrossings<kJoin>(sweep, inner_size, inner_value, inner_parts, inner_first);
        }
        Outward(
            0, n, [&](std::size_t a) { return JoinAs<kJoin>(values_[a], last); },
            [&](std::size_t a) {
              const Real x = values_[a];
              network.parts[0] = static_cast<std::uint16_t>(a);
              auto f = [x](Real y) { return JoinAs<kJoin>(x, y); };
              // Even the least pair from this part on out of reach above: so with every larger.
              if (sweep.ordered && over(JoinAs<kJoin>(x, least_pair(x)))) return false;
              return !walk(sweep.same_list ? a : 0, 1, f, a);
            });
        break;
      case Outer::Pair: {
        const auto& outer = *pairs_[sweep.outer_pair == S ? 0 : 1];
        Outward(
            0, outer.size(), [&](std::size_t o) { return JoinAs<kJoin>(outer[o].value, last); },
            [&](std::size_t o) {
              Tick(visited++, outer.size());
              const Real x = outer[o].value;
              network.parts[0] = outer[o].first;
              network.parts[1] = outer[o].second;
              auto f = [x](Real y) { return JoinAs<kJoin>(x, y); };
              return !Walk(sweep.same_list ? o : 0, inner_size, 2, f, inner_value, inner_parts,
                           network, hint);
            });
        break;
      }
      case Outer::PairLoop: {
        // A + (B // C) and its kind: the pair fills B and C (C from B on), the inner part A.
        // In A + B + C and A // B // C the part A need not exceed B.
        const bool symmetric = sweep.join == sweep.outer_pair;
        auto end_of = [&](std::size_t a) { return symmetric ? a + 1 : inner_size; };
        auto largest = [&](std::size_t a) {
          return JoinAs<kJoin>(JoinAs<kSecond>(values_[a], values_[n - 1]),
                               inner_value(end_of(a) - 1));
        };
        Outward(0, n, largest, [&](std::size_t a) {
          Tick(visited++ * 64, n * 64);
          network.parts[1] = static_cast<std::uint16_t>(a);
          const Real left = values_[a];
          auto value = [&](std::size_t i, std::size_t b) {
            return JoinAs<kJoin>(JoinAs<kSecond>(left, values_[b]), inner_value(i));
          };
          // Even the smallest network with this B out of reach above: so with every larger B.
          if (over(value(0, a))) return false;
          const std::size_t end = end_of(a);
          // The network grows with each part, so the C that some A can bring within reach
          // form one run, and so do the A that some C of that run can.
          const std::size_t c_first =
              PartitionPoint(a, n, [&](std::size_t b) { return short_of(value(end - 1, b)); });
          const std::size_t c_end =
              PartitionPoint(c_first, n, [&](std::size_t b) { return !over(value(0, b)); });
          if (c_first == c_end) return true;
          const std::size_t i_first =
              PartitionPoint(0, end, [&](std::size_t i) { return short_of(value(i, c_end - 1)); });
          const std::size_t i_end =
              PartitionPoint(i_first, end, [&](std::size_t i) { return !over(value(i, c_first)); });
          const bool single = request_.parts.held[a] < 2;  // C may not be B itself
          if (i_end - i_first < c_end - c_first) {
            // Fewer A than C: each A meets its C by a walk along the C.
            std::size_t c_hint = c_end;
            const std::size_t c_begin = c_first == a && single ? a + 1 : c_first;
            Outward(
                i_first, i_end, [&](std::size_t i) { return value(i, c_end - 1); },
                [&](std::size_t i) {
                  network.parts[0] = static_cast<std::uint16_t>(i);
                  const Real y = inner_value(i);
                  auto f = [left, y](Real c) { return JoinAs<kJoin>(JoinAs<kSecond>(left, c), y); };
                  return !Walk(
                      c_begin, c_end, 2, f, [this](std::size_t b) { return values_[b]; },
                      inner_parts, network, c_hint);
                });
          } else {
            hint = inner_size;
            Outward(
                c_first, c_end, [&](std::size_t b) { return value(i_end - 1, b); },
                [&](std::size_t b) {
                  if (b == a && single) return true;
                  const Real x = JoinAs<kSecond>(left, values_[b]);
                  network.parts[2] = static_cast<std::uint16_t>(b);
                  auto f = [x](Real y) { return JoinAs<kJoin>(x, y); };
                  return !Walk(i_first, i_end, 0, f, inner_value, inner_parts, network, hint);
                });
          }
          return true;
        });
        break;
      }
      case Outer::TwoParts:
        Outward(
            0, n,
            [&](std::size_t a) {
              return JoinAs<kJoin>(values_[a], JoinAs<kSecond>(values_[n - 1], last));
            },
            [&](std::size_t a) {
              Tick(visited++ * 64, n * 64);
              const Real x = values_[a];
              network.parts[0] = static_cast<std::uint16_t>(a);
              // Even the smallest network with this A out of reach above: so with every larger A.
              if (over(JoinAs<kJoin>(x, JoinAs<kSecond>(values_[0], inner_value(0))))) return false;
              hint = inner_size;
              Outward(
                  0, n,
                  [&](std::size_t b) {
                    return JoinAs<kJoin>(x, JoinAs<kSecond>(values_[b], last));
                  },
                  [&](std::size_t b) {
                    const Real z = values_[b];
                    network.parts[1] = static_cast<std::uint16_t>(b);
                    auto f = [x, z](Real y) { return JoinAs<kJoin>(x, JoinAs<kSecond>(z, y)); };
                    if (sweep.ordered && over(f(least_pair(z)))) return false;
                    return !walk(0, 2, f, b);
                  });
              return true;
            });
        break;
    }
  }

  // Before the keeper is full, a cheap first look: for each part the inner values on either
  // side of where the network crosses the wanted value, each a different network (a sweep
  // that meets none twice). The count-th smallest bound on their keys bounds the cut from
  // the start, so that the walks offer few networks far from the wanted value.
  template <bool kJoin, class InnerValue, class InnerParts, class InnerFirst>
  void SeedFromCrossings(const Sweep& sweep, std::size_t inner_size, InnerValue inner_value,
                         InnerParts inner_parts, InnerFirst inner_first) {
    const std::size_t count = ranking_.count();
    if (sweep.repeats || count == 0 || count > 64) return;
    const Real wanted = ranking_.wanted();
    Network network;
    network.shape = shape_;
    std::array<Real, 64> best;  // the smallest bounds seen, a heap with the largest on top
    std::size_t kept = 0;
    std::size_t at = inner_size;
    for (std::size_t a = 0; a < values_.size(); ++a) {
      const std::size_t begin = sweep.same_list ? a : 0;
      if (begin >= inner_size) break;
      const Real x = values_[a];
      // The least network of this part and every larger one lies above the wanted value
      // and no nearer than the bounds kept: nothing further can enter.
      const Real least = JoinAs<kJoin>(x, inner_value(begin));
      if (kept == count && least > wanted && !(ranking_.High(least) < best[0])) break;
      at = GallopFrom(begin, inner_size, at,
                      [&](std::size_t i) { return JoinAs<kJoin>(x, inner_value(i)) < wanted; });
      network.parts[0] = static_cast<std::uint16_t>(a);
      for (std::size_t i = at > begin ? at - 1 : at; i <= at && i < inner_size; ++i) {
        const Real high = ranking_.High(JoinAs<kJoin>(x, inner_value(i)));
        if (kept == count && !(high < best[0])) continue;
        if (sweep.ordered && inner_first(i) < a) continue;
        inner_parts(i, network, 1);
        if (!ranking_.Admissible(network, part_count_)) continue;
        if (kept == count) std::pop_heap(best.begin(), best.begin() + kept--);
        best[kept++] = high;
        std::push_heap(best.begin(), best.begin() + kept);
      }
    }
    if (kept == count) ranking_.Seed(best[0]);
  }

  template <class Largest, class Visit>
  void Outward(std::size_t begin, std::size_t end, Largest largest, Visit visit) {
    brelune::Outward(ranking_, begin, end, largest, visit);
  }

  // From where f crosses the wanted value, outward both ways until nothing can enter (see
  // WalkFrom); the inner values fill the network from its letter `at`.
  template <class F, class InnerValue, class InnerParts>
  bool Walk(std::size_t begin, std::size_t end, int at, F f, InnerValue inner_value,
            InnerParts inner_parts, Network& network, std::size_t& hint) {
    return WalkSome(
        begin, end, at, f, inner_value,
        [&](std::size_t i, Network& into, int to) {
          inner_parts(i, into, to);
          return true;
        },
        network, hint);
  }

  // The same walk, offering only the inner values for which inner_parts(i, network, at)
  // fills the network and returns true; the others are passed over.
  template <class F, class InnerValue, class InnerParts>
  bool WalkSome(std::size_t begin, std::size_t end, int at, F f, InnerValue inner_value,
                InnerParts inner_parts, Network& network, std::size_t& hint) {
    // A stop requested ends the search at the next walk: each is short.
    if (request_.stop.stop_requested()) throw Stopped{};
    return WalkFrom(
        ranking_, begin, end, hint, [&](std::size_t i) { return f(inner_value(i)); },
        [&](std::size_t i, Real value, bool upward) {
          if (!inner_parts(i, network, at)) return true;
          return ranking_.Consider(network, part_count_, value, upward) ==
                 Ranking<Real>::Verdict::Go;
        });
  }

  // Every few thousand outer values, the share done: this shape's rank and how far along.
  // A stop requested ends the search here.
  void Tick(std::size_t at, std::size_t of) const {
    if (request_.stop.stop_requested()) throw Stopped{};
    if (request_.progress == nullptr || (at & 4095) != 0) return;
    const double within = static_cast<double>(at) / static_cast<double>(of);
    request_.progress(request_.progress_context,
                      (static_cast<double>(rank_) + within) / static_cast<double>(shapes_));
  }

  const NetworkSweepRequest& request_;
  Ranking<Real>& ranking_;
  std::span<const Real> values_;
  std::array<const std::vector<PairEntry<Real>>*, 2> pairs_;
  const std::array<std::vector<TripleEntry>, 4>* triples_ = nullptr;
  bool three_over_pairs_ = false;
  std::size_t rank_ = 0;
  std::size_t shapes_ = 1;
  std::uint8_t shape_ = 0;
  int part_count_ = 1;
};

// Sorted in place by value, equal values in the order of their parts: the order a stable
// sort by value gives a list built in the order of its parts. Positive doubles order as their
// bits do: an in-place radix sort, eleven bits a level, on the top 33 bits (sign, exponent and
// 21 bits of the fraction) splits the list into buckets that a comparison sort then settles;
// they are short. It needs no second copy of the list, which runs to millions of pairs.
struct ByValueThenParts {
  bool operator()(const PairEntry<double>& x, const PairEntry<double>& y) const {
    const double u = x.value, v = y.value;
    if (u != v) return u < v;
    if (x.first != y.first) return x.first < y.first;
    return x.second < y.second;
  }
};

// Triples, equal values in the order of their codes.
struct ByValueThenCode {
  bool operator()(const TripleEntry& x, const TripleEntry& y) const {
    const double u = x.value, v = y.value;
    if (u != v) return u < v;
    return x.code < y.code;
  }
};

template <class Entry, class Less>
void SortByBits(Entry* begin, Entry* end, int level, const std::stop_token& stop, Less less) {
  constexpr int kBits = 11;
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  const std::size_t size = static_cast<std::size_t>(end - begin);
  if (size < 64 || level == 3) {
    std::sort(begin, end, less);
    return;
  }
  if (size >= 0x10000 && stop.stop_requested()) throw Stopped{};
  const int shift = 64 - kBits * (level + 1);
  auto digit = [shift](const Entry& entry) {
    const double value = entry.value;
    return static_cast<std::size_t>((std::bit_cast<std::uint64_t>(value) >> shift) &
                                    (kBuckets - 1));
  };
  std::array<std::uint32_t, kBuckets + 1> first{};  // lists stay far below 2^32
  for (const Entry* e = begin; e != end; ++e) ++first[digit(*e) + 1];
  for (std::size_t b = 0; b < kBuckets; ++b) first[b + 1] += first[b];
  if (first[digit(*begin) + 1] - first[digit(*begin)] < size) {
    // Each entry swapped into its bucket, bucket by bucket.
    std::array<std::uint32_t, kBuckets> next;
    std::copy(first.begin(), first.end() - 1, next.begin());
    std::size_t moved = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
      while (next[b] < first[b + 1]) {
        if ((++moved & 0xFFFF) == 0 && stop.stop_requested()) throw Stopped{};
        Entry& at = begin[next[b]];
        const std::size_t d = digit(at);
        if (d == b) {
          ++next[b];
        } else {
          std::swap(at, begin[next[d]++]);
        }
      }
    }
  }
  for (std::size_t b = 0; b < kBuckets; ++b) {
    if (first[b + 1] - first[b] > 1)
      SortByBits(begin + first[b], begin + first[b + 1], level + 1, stop, less);
  }
}

void SortByBits(std::vector<PairEntry<double>>& list, const std::stop_token& stop) {
  if (list.empty()) return;
  SortByBits(list.data(), list.data() + list.size(), 0, stop, ByValueThenParts());
}

// The parts of a list of four-part networks of one part and three, up to 256 (a triple's
// B takes 8 bits) and the triples of all kinds up to this many (12 bytes each).
constexpr std::size_t kMaxTripleValues = 256;
constexpr std::size_t kMaxTriples = 3'000'000;

// How many triples each kind holds: B with every pair (from B on where the kind orders them).
std::size_t TripleCount(const std::vector<PairEntry<double>>& series,
                        const std::vector<PairEntry<double>>& parallel, std::size_t n) {
  std::size_t count = n * (series.size() + parallel.size());
  for (const auto* list : {&series, &parallel}) {
    for (const PairEntry<double>& pair : *list) count += std::size_t{pair.first} + 1;
  }
  return count;
}

// Every triple of one kind (see TripleEntry) that the held counts allow, sorted by value.
std::vector<TripleEntry> TripleList(std::span<const double> values, const PartList& parts,
                                    const std::vector<PairEntry<double>>& pairs, bool adds,
                                    bool ordered, const std::stop_token& stop) {
  std::vector<TripleEntry> list;
  std::size_t count = ordered ? 0 : values.size() * pairs.size();
  if (ordered) {
    for (const PairEntry<double>& pair : pairs) count += std::size_t{pair.first} + 1;
  }
  list.reserve(count);
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    if ((p & 255) == 0 && stop.stop_requested()) throw Stopped{};
    const PairEntry<double>& pair = pairs[p];
    const std::size_t end = ordered ? std::size_t{pair.first} + 1 : values.size();
    for (std::size_t b = 0; b < end; ++b) {
      const std::uint32_t uses = 1 + (b == pair.first) + (b == pair.second);
      if (uses > 1 && uses > parts.held[b]) continue;
      list.push_back({Join(adds, values[b], pair.value), static_cast<std::uint32_t>(p << 8 | b)});
    }
  }
  if (!list.empty()) SortByBits(list.data(), list.data() + list.size(), 0, stop, ByValueThenCode());
  return list;
}

template <class Real>
std::vector<PairEntry<Real>> PairList(std::span<const Real> values, const PartList& parts,
                                      bool adds, const std::stop_token& stop) {
  std::vector<PairEntry<Real>> list;
  list.reserve(values.size() * (values.size() + 1) / 2);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if ((i & 63) == 0 && stop.stop_requested()) throw Stopped{};
    for (std::size_t j = i; j < values.size(); ++j) {
      if (i == j && parts.held[i] < 2) continue;
      list.push_back({Join(adds, values[i], values[j]), static_cast<std::uint16_t>(i),
                      static_cast<std::uint16_t>(j)});
    }
  }
  // Built in the order of their parts, so that a stable sort by value leaves equal values
  // in that order.
  if constexpr (std::is_same_v<Real, double>) {
    SortByBits(list, stop);
  } else {
    std::stable_sort(
        list.begin(), list.end(),
        [](const PairEntry<Real>& x, const PairEntry<Real>& y) { return x.value < y.value; });
  }
  return list;
}

bool Searched(const NetworkSweepRequest& request, const NetworkShape& shape) {
  if (shape.parts > request.max_parts) return false;
  if (request.exactly && shape.parts != request.max_parts) return false;
  return shape.parts == 1 || (request.families & FamilyBit(shape.family)) != 0;
}

}  // namespace

std::span<const NetworkShape> NetworkShapes() { return kShapes; }

namespace {

// The tables of one precision: the parts' estimates and the pair lists, once built.
template <class Real>
struct TablesOf {
  bool built = false;
  std::vector<Real> values;
  bool paired = false;
  bool capacitors = false;  // what the pair lists were built for
  std::vector<PairEntry<Real>> series_pairs;
  std::vector<PairEntry<Real>> parallel_pairs;
  // The four-part searches over parts asked again: the triples of each kind (TripleKind),
  // built from the pair lists, in double only.
  bool tripled = false;
  std::array<std::vector<TripleEntry>, 4> triples;
  std::size_t searches = 0;  // searches begun over these parts
};

// Three-part searches over parts asked again build the pair lists up to this many parts
// (half a million pairs a list); more parts meet their pairs by loops unless the lists are
// there already.
constexpr std::size_t kMaxThreePartPairValues = 1024;

template <class Real>
std::vector<Network> SearchIn(const NetworkSweepRequest& request, TablesOf<Real>& tables) {
  if (!tables.built) {
    tables.values.assign(request.parts.estimates.begin(), request.parts.estimates.end());
    tables.built = true;
  }
  const std::vector<Real>& values = tables.values;
  const bool asked_before = tables.searches++ > 0;
  Ranking<Real> ranking(request);
  if (values.empty() || request.count == 0 || ranking.WindowEmpty()) return {};

  // The first search over a list of parts meets the three-part pairs by loops and the
  // two-part networks by a walk per part; once the parts are asked again (a window's next
  // request), or the lists are there, they walk the pair lists.
  const bool kept = tables.paired && tables.capacitors == request.capacitors;
  const bool three_over_pairs = kept || (asked_before && values.size() <= kMaxThreePartPairValues);
  // The four-part shapes of a part and three, once the parts are asked again, walk the
  // triples where double holds them and they are few enough.
  bool four_over_triples = false;
  bool wants_triples = false;
  if constexpr (std::is_same_v<Real, double>) {
    four_over_triples = tables.tripled && tables.capacitors == request.capacitors;
    if (!four_over_triples && asked_before && values.size() <= kMaxTripleValues) {
      for (std::size_t s = kFirstOverTriples; s < kFirstOverTriples + kFourOverTriples.size();
           ++s) {
        wants_triples = wants_triples || Searched(request, kShapes[s]);
      }
      // Too many, counted on the pair lists once they are there: the pairs' walks stay.
      if (wants_triples && kept &&
          TripleCount(tables.series_pairs, tables.parallel_pairs, values.size()) > kMaxTriples)
        wants_triples = false;
      four_over_triples = wants_triples;
    }
  }
  bool wants_pairs = false;
  for (std::size_t s = 0; s < kShapes.size(); ++s) {
    wants_pairs =
        wants_pairs || (Searched(request, kShapes[s]) &&
                        SweepOf(s, three_over_pairs, four_over_triples).inner != Inner::Parts);
  }
  if (wants_pairs && !kept) {
    // Built whole before they are kept: a stop leaves the tables as they were.
    std::vector<PairEntry<Real>> series =
        PairList<Real>(values, request.parts, Adds(S, request.capacitors), request.stop);
    std::vector<PairEntry<Real>> parallel =
        PairList<Real>(values, request.parts, Adds(P, request.capacitors), request.stop);
    tables.series_pairs = std::move(series);
    tables.parallel_pairs = std::move(parallel);
    tables.paired = true;
    tables.capacitors = request.capacitors;
    tables.tripled = false;
    tables.triples = {};
  }
  if constexpr (std::is_same_v<Real, double>) {
    if (wants_triples) {
      if (TripleCount(tables.series_pairs, tables.parallel_pairs, values.size()) > kMaxTriples) {
        four_over_triples = false;
      } else {
        // Built whole before they are kept, as the pair lists.
        std::array<std::vector<TripleEntry>, 4> triples;
        for (const Connection join : {S, P}) {
          for (const Connection pair : {S, P}) {
            const std::size_t kind = TripleKind(join, pair);
            triples[kind] = TripleList(
                values, request.parts, pair == S ? tables.series_pairs : tables.parallel_pairs,
                Adds(join, request.capacitors), TripleOrdered(kind), request.stop);
          }
        }
        tables.triples = std::move(triples);
        tables.tripled = true;
      }
    }
  }
  Sweeper<Real> sweeper(request, ranking, values, &tables.series_pairs, &tables.parallel_pairs,
                        three_over_pairs, four_over_triples ? &tables.triples : nullptr);
  std::size_t shapes = 0;
  for (const NetworkShape& shape : kShapes) shapes += Searched(request, shape);
  std::size_t rank = 0;
  for (std::size_t s = 0; s < kShapes.size(); ++s) {
    if (request.stop.stop_requested()) throw Stopped{};
    if (Searched(request, kShapes[s])) sweeper.Run(static_cast<int>(s), rank++, shapes);
  }
  return ranking.Take();
}

// Whether double holds every estimate of the search with room to spare: parts within
// 1e-60 to 1e60 (so that products of two networks stay far inside double's range), the
// wanted value and the tolerance's ends well below its top.
bool PartsFitDouble(std::span<const long double> values) {
  for (const long double v : values) {
    if (!(v >= 1e-60L && v <= 1e60L)) return false;
  }
  return true;
}

bool FitsDouble(const NetworkSweepRequest& request, bool parts_fit) {
  if (!parts_fit) return false;
  if (!(std::fabs(ToLongDouble(request.wanted)) <= 1e40L)) return false;
  return !request.tolerance || ToLongDouble(*request.tolerance) <= 1e15L;
}

}  // namespace

struct NetworkTables::Impl {
  std::optional<bool> parts_fit_double;  // whether the parts lie within double's safe range
  TablesOf<double> in_double;
  TablesOf<long double> in_long_double;
};

NetworkTables::NetworkTables() : impl_(std::make_unique<Impl>()) {}
NetworkTables::~NetworkTables() = default;
NetworkTables::NetworkTables(NetworkTables&&) noexcept = default;
NetworkTables& NetworkTables::operator=(NetworkTables&&) noexcept = default;
void NetworkTables::Clear() { *impl_ = Impl(); }

std::vector<Network> SearchNetworks(const NetworkSweepRequest& request) {
  NetworkTables tables;
  return SearchNetworks(request, tables);
}

std::vector<Network> SearchNetworks(const NetworkSweepRequest& request, NetworkTables& tables) {
  const std::size_t n = request.parts.size();
  if (n > kMaxNetworkValues || (request.max_parts >= 4 && n > kMaxPairValues)) {
    const std::size_t limit = request.max_parts >= 4 ? kMaxPairValues : kMaxNetworkValues;
    throw Error("Trop de valeurs pour des réseaux de " + std::to_string(request.max_parts) +
                " composants : " + std::to_string(n) + " (au plus " + std::to_string(limit) +
                ") ; resserrez la plage ou le stock");
  }
  try {
    auto& fit = tables.impl().parts_fit_double;
    if (!fit) fit = PartsFitDouble(request.parts.estimates);
    if (FitsDouble(request, *fit)) return SearchIn<double>(request, tables.impl().in_double);
    return SearchIn<long double>(request, tables.impl().in_long_double);
  } catch (const Stopped&) {
    return {};
  }
}

ExactRational NetworkValue(const Network& network, const PartList& parts, bool capacitors) {
  return ExactOf(Trees()[network.shape], network, parts, capacitors);
}

namespace {

long double EstimateOf(const Node& node, const Network& network, const PartList& parts,
                       bool capacitors) {
  if (node.letter >= 0) return parts.estimates[network.parts[node.letter]];
  const bool adds = Adds(node.connection, capacitors);
  long double sum = 0;
  for (const Node& member : node.members) {
    const long double v = EstimateOf(member, network, parts, capacitors);
    sum += adds ? v : 1 / v;
  }
  return adds ? sum : 1 / sum;
}

}  // namespace

long double NetworkEstimate(const Network& network, const PartList& parts, bool capacitors) {
  return EstimateOf(Trees()[network.shape], network, parts, capacitors);
}

NetworkBand BandOf(const ExactRational& value, const ExactDecimal& percent) {
  const ExactDecimal hundred = ExactDecimal::FromInteger(100);
  const ExactRational low = value * ExactRational(hundred - percent);
  const ExactRational high = value * ExactRational(hundred + percent);
  return {*Divide(low, ExactRational(hundred)), *Divide(high, ExactRational(hundred))};
}

namespace {

struct Written {
  const Node* node;
  long double estimate;  // of the member's value, within a few roundings
  std::string text;
  std::vector<std::uint16_t> order;
  int size;
  bool group;
};

// The members of each group ascending by value: on the estimates where they stand apart,
// else on the exact values, worked only then.
template <class TextOf>
Written Write(const Node& node, const Network& network, const PartList& parts, bool capacitors,
              const TextOf& text_of) {
  if (node.letter >= 0) {
    const std::uint16_t index = network.parts[node.letter];
    return {&node, parts.estimates[index], text_of(index), {index}, 1, false};
  }
  std::vector<Written> members;
  members.reserve(node.members.size());
  for (const Node& member : node.members) {
    members.push_back(Write(member, network, parts, capacitors, text_of));
  }
  constexpr long double kApart = Margin<long double>::kRelative;
  std::stable_sort(members.begin(), members.end(), [&](const Written& x, const Written& y) {
    if (std::fabs(x.estimate - y.estimate) > kApart * (x.estimate + y.estimate))
      return x.estimate < y.estimate;
    const auto order = ExactOf(*x.node, network, parts, capacitors) <=>
                       ExactOf(*y.node, network, parts, capacitors);
    if (order != 0) return order < 0;
    if (x.size != y.size) return x.size < y.size;
    return x.order < y.order;
  });
  const bool adds = Adds(node.connection, capacitors);
  Written out{&node, 0, "", {}, node.size, true};
  long double sum = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i > 0) out.text += node.connection == S ? " + " : " // ";
    if (members[i].group) {
      out.text += '(';
      out.text += members[i].text;
      out.text += ')';
    } else {
      out.text += members[i].text;
    }
    out.order.insert(out.order.end(), members[i].order.begin(), members[i].order.end());
    sum += adds ? members[i].estimate : 1 / members[i].estimate;
  }
  out.estimate = adds ? sum : 1 / sum;
  return out;
}

}  // namespace

std::string NetworkText(const Network& network, const PartList& parts, bool capacitors,
                        std::string (*write)(const ExactDecimal&, char), char separator,
                        std::vector<std::uint16_t>* order) {
  Written written =
      Write(Trees()[network.shape], network, parts, capacitors,
            [&](std::uint16_t index) { return write(parts.values[index], separator); });
  if (order) *order = std::move(written.order);
  return std::move(written.text);
}

std::string NetworkText(const Network& network, const PartList& parts, bool capacitors,
                        std::span<const std::string> texts, std::vector<std::uint16_t>* order) {
  Written written = Write(Trees()[network.shape], network, parts, capacitors,
                          [&](std::uint16_t index) { return texts[index]; });
  if (order) *order = std::move(written.order);
  return std::move(written.text);
}

}  // namespace brelune
