/*
 * Estimates by random draws what share of built circuits lands in a wanted band, beside the exact
 * nominal and extreme values. A request is checked and turned into a formula over doubles,
 * rational arithmetic gives the exact ends, and a seed hashed from the request starts the draws,
 * whose values are counted into a histogram. The check must come first, as later steps index fixed
 * arrays and read optionals untested. Seed, exact ends and formula all prefer a circuit to a table
 * row and a row to a pattern, so they describe one combination.
 */
#include "core/circuits/yield.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

#include "core/circuits/band_picture.h"
#include "core/circuits/shape_tree.h"
#include "core/circuits/tolerance_band.h"
#include "core/numbers/error.h"
#include "core/numbers/exact_rational.h"

namespace brelune {
namespace {

constexpr int kMaxDraws = 10000000;
constexpr int kMaxBins = 10000;
// Sizes the draw buffers and the formula's stack: seven parts of a network and one place for the
// scale.
constexpr std::size_t kMaxParts = 8;

// xoshiro256** seeded through splitmix64: integer steps only, so every system draws alike.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) {
    // SplitMix advances `seed` through its reference, so the four words come from four different
    // inputs. Its mixing is one-to-one, so they differ and the state cannot be all zeros, where
    // the generator would stay stuck.
    for (std::uint64_t& word : state_) word = SplitMix(seed);
  }

  std::uint64_t Next() {
    // The result comes from the state before it moves, and the xors below read words already
    // changed above them, so reordering these lines would change the sequence.
    const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = std::rotl(state_[3], 45);
    return result;
  }

  // [0, 1) in steps of 2^-53: exact, no rounding.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

 private:
  static std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  std::array<std::uint64_t, 4> state_{};
};

// Factors 1 + p u for u even over [-1, 1), or 1 + (p / 3) z for z normal cut at 3: the
// polar method with the log of this file, each pair's second value kept for the next draw.
class Sampler {
 public:
  explicit Sampler(std::uint64_t seed) : generator_(seed) {}

  // A share of 0.05 and a Unit of 0.25 give 1 + 0.05 * (-0.5) = 0.975. One number is consumed even
  // when the share is 0, so the other parts' draws don't shift.
  double Uniform(double share) { return 1 + share * (2 * generator_.Unit() - 1); }

  double Normal(double sigma) {
    for (;;) {
      const double z = StandardNormal();
      // A value past 3 is drawn again, not clamped, which would pile draws up at the ends of the
      // tolerance.
      if (z >= -3 && z <= 3) return 1 + sigma * z;
    }
  }

 private:
  double StandardNormal() {
    if (has_spare_) {
      has_spare_ = false;
      return spare_;
    }
    for (;;) {
      // Two statements fix which number goes to u and which to v; inside one expression the order
      // of the calls could vary between compilers.
      const double u = 2 * generator_.Unit() - 1;
      const double v = 2 * generator_.Unit() - 1;
      const double s = u * u + v * v;
      // Points outside the unit circle are rejected, and s == 0 would divide by zero and take the
      // log of zero. Both u and v are multiples of 2^-52, so an accepted s is at least 2^-104,
      // well within the normal doubles PortableLog needs.
      if (s >= 1 || s == 0) continue;
      const double f = std::sqrt(-2 * PortableLog(s) / s);
      spare_ = v * f;
      has_spare_ = true;
      return u * f;
    }
  }

  Generator generator_;
  bool has_spare_ = false;
  double spare_ = 0;
};

// The combination in doubles, as a short program over a stack: a network's tree in
// postfix order, or one of the table's pair formulas.
struct Step {
  enum Kind : std::uint8_t { Part, Sum, Reciprocals } kind;
  std::uint8_t value;  // the part's index, or how many values the step joins
};

// Members are compiled before the step that joins them. For resistors, "A + (B // C)" becomes A,
// B, C, Reciprocals of 2, Sum of 2. The narrow casts hold because a pattern has at most 26
// letters, each used once.
void Compile(const ShapeNode& node, bool capacitors, std::vector<Step>& steps) {
  if (node.letter >= 0) {
    steps.push_back({Step::Part, static_cast<std::uint8_t>(node.letter)});
    return;
  }
  for (const ShapeNode& member : node.members) Compile(member, capacitors, steps);
  // Capacitors in parallel add as resistors in series do.
  const bool sum = node.series != capacitors;
  steps.push_back(
      {sum ? Step::Sum : Step::Reciprocals, static_cast<std::uint8_t>(node.members.size())});
}

// The same combination as the exact one, in doubles for speed over many draws. Its input holds the
// parts in request order, then the scale at x[parts] if there is one.
struct Formula {
  const OperationRow* row = nullptr;
  std::optional<CircuitKind> circuit;
  double load = 0, adjust = 0;  // a circuit's load (0: none) and ADJ pin's current
  std::vector<Step> steps;
  bool scaled = false;
  std::size_t parts = 0;  // the combination's parts, the scale not counted

  double operator()(std::span<const double> x) const {
    double value = 0;
    // A circuit takes the scale as its source voltage inside its own formula, so these cases
    // return before the scaling at the end, which would apply it twice.
    if (circuit) {
      const double r1 = x[0], r2 = x[1], source = x[parts];
      switch (*circuit) {
        case CircuitKind::Divider: {
          // The load sits in parallel with the lower resistor: with r1, r2 and load all 10 and a
          // source of 12, lower is 5 and the output 12 * 5 / 15 = 4.
          const double lower = load > 0 ? r2 * load / (r2 + load) : r2;
          return source * lower / (r1 + lower);
        }
        case CircuitKind::Feedback:
          return source * (1 + r1 / r2);
        case CircuitKind::Adjust:
          // The pin's current flows through r2 and adds a voltage that doesn't depend on the
          // source: 1.25 V, 240 and 720 ohms and 50 uA give 5 + 0.036 V.
          return source * (1 + r2 / r1) + adjust * r2;
      }
    }
    if (row != nullptr) {
      const double a = x[0], b = x[1];
      switch (row->operation) {
        case Operation::Product:
          value = a * b;
          break;
        case Operation::ProductOverSum:
          value = a * b / (a + b);
          break;
        case Operation::Sum:
          value = a + b;
          break;
        case Operation::Ratio:
          value = b / (a + b);
          break;
        case Operation::Gain:
          value = 1 + a / b;
          break;
      }
    } else {
      // Each part is pushed once and a join never raises the height, so the stack needs no more
      // places than the network has parts.
      std::array<double, kMaxParts> stack{};
      std::size_t top = 0;
      for (const Step& step : steps) {
        if (step.kind == Step::Part) {
          stack[top++] = x[step.value];
          continue;
        }
        double joined = 0;
        // The joined values are the top step.value entries, replaced by one result. With A = 4, B
        // = 6 and C = 3, the inner step leaves 1 / (1/6 + 1/3) = 2 above the 4, and the sum leaves
        // 6.
        for (std::size_t i = top - step.value; i < top; ++i) {
          joined += step.kind == Step::Sum ? stack[i] : 1 / stack[i];
        }
        top -= step.value;
        stack[top++] = step.kind == Step::Sum ? joined : 1 / joined;
      }
      value = stack[0];
    }
    return scaled ? x[parts] * value : value;
  }
};

// Never returns, so code after a refused condition may rely on the opposite being true.
void Refuse(std::string_view message) { throw Error(std::string(message)); }

// A positive nominal with a tolerance below 100 percent keeps the exact low end above zero; the
// formulas divide by these values.
void CheckPart(const YieldPart& part) {
  if (part.nominal.Sign() <= 0) Refuse("Le tirage attend des composants de valeur positive");
  if (part.percent.Sign() < 0 || part.percent >= ExactDecimal::FromInteger(100)) {
    Refuse("La tolérance d'un composant va de 0 % à moins de 100 %");
  }
}

// The request checked, its shape read.
struct Checked {
  // Filled for a pattern only; a circuit or a table row leaves it empty.
  std::optional<ShapeNode> shape;
  Formula formula;
};

Checked Check(const YieldRequest& request) {
  Checked checked;
  checked.formula.row = request.row;
  std::size_t wanted_parts = 2;
  if (request.circuit) {
    if (!request.scale) Refuse("Le tirage d'un montage attend sa tension");
    checked.formula.circuit = request.circuit->kind;
    if (request.circuit->load) checked.formula.load = ToDouble(*request.circuit->load);
    checked.formula.adjust = ToDouble(request.circuit->adjust_current);
  } else if (request.row == nullptr) {
    checked.shape = ReadShape(request.pattern);
    if (!checked.shape) Refuse("Forme de réseau illisible : " + request.pattern);
    wanted_parts = static_cast<std::size_t>(PartCount(*checked.shape));
    // The extra place is reserved for the scale even when the request has none.
    if (wanted_parts + 1 > kMaxParts) Refuse("Le tirage prend au plus sept composants");
    Compile(*checked.shape, request.capacitors, checked.formula.steps);
  }
  if (request.parts.size() != wanted_parts) {
    Refuse("Le nombre de composants ne convient pas à la combinaison");
  }
  for (const YieldPart& part : request.parts) CheckPart(part);
  if (request.scale) CheckPart(*request.scale);
  if (request.tolerance.Sign() < 0) Refuse("La tolérance voulue ne peut pas être négative");
  if (request.draws < 1 || request.draws > kMaxDraws) {
    Refuse("Le nombre de tirages va de 1 à 10000000");
  }
  if (request.bins < 1 || request.bins > kMaxBins) Refuse("L'histogramme a de 1 à 10000 barres");
  checked.formula.parts = wanted_parts;
  checked.formula.scaled = request.scale.has_value();
  return checked;
}

// A significand of 47 with exponent -1 reads "47e-1". Working on the normalized form keeps the
// seed from depending on how a value was written.
std::string DecimalKey(const ExactDecimal& value) {
  const ExactDecimal n = Normalized(value);
  return (n.negative ? "-" : "") + n.significand.ToDecimal() + "e" + std::to_string(n.exponent);
}

// FNV-1a over the texts, each ended by a zero byte so that no two lists of texts run
// together alike.
class Hash {
 public:
  void Add(std::string_view text) {
    for (const char c : text) Byte(static_cast<unsigned char>(c));
    Byte(0);
  }
  std::uint64_t Value() const { return value_; }

 private:
  // The xor comes before the multiplication, which wraps modulo 2^64; swapping them would change
  // the seeds.
  void Byte(unsigned char c) {
    value_ ^= c;
    value_ *= 0x100000001B3ull;
  }
  std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// Tolerances, spread, wanted band, draws and bins stay out of the hash. A changed tolerance
// therefore rescales the same deviations, and a larger number of draws starts with the same ones.
// Any change to these texts or their order gives other seeds.
std::uint64_t SeedOf(const YieldRequest& request) {
  Hash hash;
  hash.Add(request.task);
  if (request.circuit) {
    // The kind enters as its number, so reordering CircuitKind would change the seeds of circuits.
    hash.Add("circuit " + std::to_string(static_cast<int>(request.circuit->kind)));
    if (request.circuit->load) hash.Add("load " + DecimalKey(*request.circuit->load));
    hash.Add("adjust " + DecimalKey(request.circuit->adjust_current));
  } else if (request.row != nullptr) {
    hash.Add(request.row->word);
  } else {
    hash.Add(request.pattern);
    hash.Add(request.capacitors ? "capacitors" : "resistors");
  }
  for (const YieldPart& part : request.parts) hash.Add(DecimalKey(part.nominal));
  if (request.scale) hash.Add("scale " + DecimalKey(request.scale->nominal));
  return hash.Value();
}

// Calls visit(parts) for each draw, on a buffer of this function's own.
template <class Visit>
void Draw(const YieldRequest& request, std::uint64_t seed, Visit&& visit) {
  std::vector<YieldPart> parts = request.parts;
  // The scale goes last, where Formula expects it, and is drawn like a part. The arrays below hold
  // it because Check has limited the count.
  if (request.scale) parts.push_back(*request.scale);
  const std::size_t count = parts.size();
  std::array<double, kMaxParts> nominal{}, spread{}, x{};
  for (std::size_t i = 0; i < count; ++i) {
    nominal[i] = ToDouble(parts[i].nominal);
    const double share = ToDouble(parts[i].percent) / 100;
    // A third of the tolerance as sigma makes the cut at 3 fall on its limits: 6 percent gives
    // 0.02 and factors from 0.94 to 1.06.
    spread[i] = request.spread == YieldSpread::Normal ? share / 3 : share;
  }
  Sampler sampler(seed);
  // One view over a buffer refilled at each draw, so a visitor must copy what it wants to keep.
  const std::span<const double> drawn(x.data(), count);
  for (int d = 0; d < request.draws; ++d) {
    for (std::size_t i = 0; i < count; ++i) {
      const double factor = request.spread == YieldSpread::Normal ? sampler.Normal(spread[i])
                                                                  : sampler.Uniform(spread[i]);
      x[i] = nominal[i] * factor;
    }
    visit(drawn);
  }
}

struct ExactEnds {
  ExactRational nominal;
  ToleranceBand band;
};

// Refuses a combination with no exact value before anything is drawn. The nominal result uses the
// nominal scale, while the band also takes in the scale's own tolerance.
ExactEnds ExactEndsOf(const YieldRequest& request, const Checked& checked) {
  std::optional<ExactRational> nominal;
  std::optional<ToleranceBand> band;
  if (request.circuit) {
    // The form is copied so that its source can be set from the scale without touching the
    // request.
    CircuitForm form = *request.circuit;
    form.source = request.scale->nominal;
    const YieldPart& r1 = request.parts[0];
    const YieldPart& r2 = request.parts[1];
    nominal = CircuitOutput(form, r1.nominal, r2.nominal);
    band =
        CircuitBand(form, r1.nominal, r2.nominal, r1.percent, r2.percent, request.scale->percent);
    if (!nominal || !band) Refuse("La combinaison n'a pas de valeur");
    return {std::move(*nominal), std::move(*band)};
  }
  if (request.row != nullptr) {
    const YieldPart& a = request.parts[0];
    const YieldPart& b = request.parts[1];
    nominal = request.row->exact(a.nominal, b.nominal);
    band = PairBand(*request.row, a.nominal, b.nominal, a.percent, b.percent);
  } else {
    std::vector<ExactRational> values;
    std::vector<ExactDecimal> percents;
    for (const YieldPart& part : request.parts) {
      values.emplace_back(part.nominal);
      percents.push_back(part.percent);
    }
    // A series-parallel network grows with each of its parts.
    const std::vector<Trend> trends(values.size(), Trend::Rising);
    const auto combine = [&](std::span<const ExactRational> corner) {
      return ShapeValue(*checked.shape, corner, request.capacitors);
    };
    nominal = combine(values);
    band = CornerBand(values, percents, trends, combine);
  }
  if (!nominal || !band) Refuse("La combinaison n'a pas de valeur");
  // Only rows and patterns get here; a circuit has already used the scale as its source.
  if (request.scale) {
    *nominal = *nominal * ExactRational(request.scale->nominal);
    band = ScaledBand(*band, request.scale->nominal, request.scale->percent);
  }
  return {std::move(*nominal), std::move(*band)};
}

}  // namespace

// Replaces the library's log, whose last bits may differ between systems. It reads the exponent
// bits directly, so x must be positive, finite and normal.
double PortableLog(double x) {
  // x = m 2^e with m in [sqrt(1/2), sqrt(2)), then ln m = 2 atanh(t), t = (m - 1) / (m + 1),
  // |t| < 0.172, summed to t^25 (the next term is below 2^-60 of the sum).
  const auto bits = std::bit_cast<std::uint64_t>(x);
  int e = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  // Keeps the fraction bits and sets the exponent to that of 1, giving m in [1, 2).
  double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  // Without this halving t could approach 1/3 and the series would need more terms. For x = 0.75,
  // m = 1.5 and e = -1 become 0.75 and 0, so t = -1/7 and no multiple of ln 2 has to cancel.
  if (m >= 1.4142135623730951) {
    m /= 2;
    ++e;
  }
  const double t = (m - 1) / (m + 1);
  const double t2 = t * t;
  double sum = 1.0 / 25;
  // Horner's scheme from the highest power down, giving 1 + t2/3 + t2^2/5 and so on up to
  // t2^12/25.
  for (int k = 23; k >= 1; k -= 2) sum = sum * t2 + 1.0 / k;
  // ln 2 in two pieces, the first with few enough bits that e times it is exact.
  constexpr double kLn2High = 0x1.62e42feep-1;
  constexpr double kLn2Low = 0x1.a39ef35793c76p-33;
  // The small terms are added together first, so that their low bits survive until the one large
  // addition.
  return e * kLn2High + (2 * t * sum + e * kLn2Low);
}

std::uint64_t YieldSeed(const YieldRequest& request) {
  // Called for its exceptions alone; the seed is the one RunYield reports for the same request.
  Check(request);
  return SeedOf(request);
}

// Visits the same draws as RunYield for an equal request, the scale last in the span when there is
// one.
void ForEachDraw(const YieldRequest& request,
                 const std::function<void(std::span<const double> parts)>& visit) {
  Check(request);
  Draw(request, SeedOf(request), visit);
}

YieldResult RunYield(const YieldRequest& request) {
  const Checked checked = Check(request);
  const ExactEnds ends = ExactEndsOf(request, checked);
  const WantedBand wanted = WantedBandOf(request.wanted, request.tolerance);

  YieldResult result;
  result.seed = SeedOf(request);
  result.draws = request.draws;
  result.nominal = ToDouble(ends.nominal);
  result.lowest = ToDouble(ends.band.lowest);
  result.highest = ToDouble(ends.band.highest);
  result.wanted = ToDouble(request.wanted);
  result.band_low = ToDouble(wanted.low);
  result.band_high = ToDouble(wanted.high);
  result.bins.assign(static_cast<std::size_t>(request.bins), 0);

  const double low = result.lowest;
  const double width = result.highest - result.lowest;
  // Bins per unit of value. With all tolerances at 0 the width is 0, and the factor 0 sends every
  // draw to the first bin.
  const double per_unit = width > 0 ? request.bins / width : 0;
  const int last = request.bins - 1;
  // Started at the opposite infinities so that the first draw sets both; Check guarantees at least
  // one.
  double drawn_low = HUGE_VAL, drawn_high = -HUGE_VAL;
  int inside = 0;
  Draw(request, result.seed, [&](std::span<const double> parts) {
    const double y = checked.formula(parts);
    // Both ends of the wanted band count as inside.
    inside += y >= result.band_low && y <= result.band_high;
    drawn_low = y < drawn_low ? y : drawn_low;
    drawn_high = y > drawn_high ? y : drawn_high;
    // A draw a rounding past an end goes to the end's bin.
    const double at = (y - low) * per_unit;
    // For a band of 2 to 4 in 4 bins, y = 3.1 gives 2.2 and bin 2, while y = 4 gives 4 and is held
    // to bin 3. Comparing before the cast keeps the index in range.
    const int bin = at <= 0 ? 0 : (at >= last ? last : static_cast<int>(at));
    ++result.bins[static_cast<std::size_t>(bin)];
  });
  result.inside = inside;
  result.share = static_cast<double>(inside) / request.draws;
  result.drawn_low = drawn_low;
  result.drawn_high = drawn_high;
  return result;
}

}  // namespace brelune
