#pragma once

// Exact in decimals: networks of one to four parts, series and parallel, whose value lies
// nearest a wanted value. Parts are decimals as typed or listed; the ranking settles every
// comparison exactly wherever the long double estimate cannot decide.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/answers/parts.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

// How a group of parts is wired; the text writes `+` for series and `//` for parallel,
// whatever the parts are.
enum class Connection : std::uint8_t { Series, Parallel };

// A shape's family for --shapes: every connection in series, every one in parallel, or both.
enum class ShapeFamily : std::uint8_t { Series, Parallel, Mixed };

// The families a search admits, as bits of ShapeFamily.
constexpr unsigned FamilyBit(ShapeFamily family) { return 1u << static_cast<unsigned>(family); }
inline constexpr unsigned kAllFamilies = 7;

inline constexpr int kMaxNetworkParts = 4;

// One shape: its pattern names the parts A, B, C, D in the order they are searched and
// compared for ties, single parts before groups, smaller groups first.
struct NetworkShape {
  std::string_view pattern;  // "A + (B // C)"
  int parts;
  ShapeFamily family;
};

// Every shape, in the fixed order that settles equal distances after the count of parts:
// one part, then two, three and four, series before parallel before the mixed ones.
std::span<const NetworkShape> NetworkShapes();

inline constexpr std::size_t kMaxNetworkValues = 16383;

struct NetworkSweepRequest {
  ExactDecimal wanted;
  PartList parts;  // ascending, distinct, positive, each with the count held
  int max_parts = 3;                 // 1..4
  bool exactly = false;              // only networks of max_parts parts
  unsigned families = kAllFamilies;  // a single part belongs to every family
  bool capacitors = false;           // parallel adds, series is the product over the sum
  std::size_t count = 10;            // 1..1000000
  // Only networks whose value lies within this many percent of the wanted value.
  std::optional<ExactDecimal> tolerance;
  // With `guaranteed`, only networks whose whole band under this part tolerance (percent,
  // 0 <= p < 100) lies within `tolerance`.
  std::optional<ExactDecimal> part_tolerance;
  bool guaranteed = false;
  // Percent (> 0): networks in which taking one part away moves the value by less than
  // this are left out (min_effect.h).
  std::optional<ExactDecimal> min_effect;
  // Told now and then the share of the search done (0 to 1), for a long search to show
  // that it runs; none when null. It must not touch the request.
  void (*progress)(void* context, double done) = nullptr;
  void* progress_context = nullptr;
  // Once a stop is requested, the search ends at its next look at the progress, with no
  // networks.
  std::stop_token stop;
};

// One network: its shape and the parts' indices into the request's parts, in the order of
// the pattern's letters.
struct Network {
  std::uint8_t shape = 0;
  std::array<std::uint16_t, kMaxNetworkParts> parts{};
};

// The `count` networks nearest the wanted value, nearest first. Equal distances: fewer
// distinct values first, then fewer parts, then the shape's place in NetworkShapes(), then the
// parts in pattern order, smaller values first. Each network once: parts that commute (the members
// of a series or parallel group) are taken in one order only. Never more of a value than its count.
// Raises Error when the values are too many for the parts asked (more than
// kMaxNetworkValues, or two-part lists that would not fit in memory).
std::vector<Network> SearchNetworks(const NetworkSweepRequest& request);

// What a network search builds from its parts alone (their estimates, the two sorted lists
// of pairs and, for four parts over at most 256 parts asked again, the sorted lists of
// three-part values, about 30 MB over 121 parts), kept for the next search over the same
// parts: a window asking again with only the wanted value, the tolerance or the count
// changed skips building them. The caller
// keeps one per list of parts and clears it when the parts change; one search at a time.
class NetworkTables {
 public:
  NetworkTables();
  ~NetworkTables();
  NetworkTables(NetworkTables&&) noexcept;
  NetworkTables& operator=(NetworkTables&&) noexcept;
  void Clear();
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// The same search, reusing and filling `tables` (built for request.parts).
std::vector<Network> SearchNetworks(const NetworkSweepRequest& request, NetworkTables& tables);

// The exact value of a network of the request's parts.
ExactRational NetworkValue(const Network& network, const PartList& parts, bool capacitors);
// Its estimate in long double from the parts' estimates: each within 2^-64 and each of the
// few roundings of a network of four parts at most adding 2^-64 (sums of positive terms and
// reciprocals keep relative errors), it lies within 2^-59 of the exact value relatively.
long double NetworkEstimate(const Network& network, const PartList& parts, bool capacitors);

// The band of a network whose parts may each lie `percent` off: every series-parallel
// network grows with each part, so its ends are all parts low and all parts high.
struct NetworkBand {
  ExactRational low;
  ExactRational high;
};
NetworkBand BandOf(const ExactRational& value, const ExactDecimal& percent);

// The network as text: each group's members ascending by value (single parts first on a
// tie), every inner group in parentheses: "10k + (22k // 47k)", "(10k + 22k) // 47k".
// `write` gives a part's text; `order` receives the parts' indices in the written order.
std::string NetworkText(const Network& network, const PartList& parts, bool capacitors,
                        std::string (*write)(const ExactDecimal&, char), char separator,
                        std::vector<std::uint16_t>* order = nullptr);
// The same with each part's text given beforehand, texts[i] for parts.values[i]: a million
// networks over a few thousand parts write each part once.
std::string NetworkText(const Network& network, const PartList& parts, bool capacitors,
                        std::span<const std::string> texts,
                        std::vector<std::uint16_t>* order = nullptr);

}  // namespace brelune
