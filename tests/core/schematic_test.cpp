// The schematics' layouts, checked as data: every part drawn once with its name and value,
// labels clear of one another and of the drawing, every wire joined, and the drawn
// connections the circuit's own (a network's resistance worked from the drawing, each
// task's parts between the nodes they belong to).
#include "core/circuits/schematic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "core/answers/network.h"
#include "core/numbers/error.h"
#include "tests/support/pattern_tree.h"

namespace brelune {
namespace {

// Slack for rounding in coordinates. Overlap shrinks by it and Inside grows by it, so boxes that
// only touch pass both kinds of check.
constexpr double kEps = 1e-9;

// A point as a map key. Coordinates are rounded to millionths, so 0.3 and 0.1 + 0.2 both become
// 300000 and count as one place; raw doubles would split them.
struct Key {
  long long x, y;
  auto operator<=>(const Key&) const = default;
};
Key KeyOf(SchematicPoint p) { return {std::llround(p.x * 1e6), std::llround(p.y * 1e6)}; }

bool Overlap(const SchematicBox& a, const SchematicBox& b) {
  // Strict on all four sides: a box ending at x = 2 and one starting at x = 2 do not overlap.
  return a.left < b.Right() - kEps && b.left < a.Right() - kEps && a.top < b.Bottom() - kEps &&
         b.top < a.Bottom() - kEps;
}

// Whether an across-or-down segment runs through the box's inside.
bool Crosses(SchematicPoint a, SchematicPoint b, const SchematicBox& box) {
  // The line becomes a thin box, widened by kEps on each side to make up for what Overlap takes
  // off. A vertical line at x = 5 then crosses a box from 4 to 8 although it has no width. A
  // slanted segment would be judged by its whole bounding box, so callers must pass across-or-down
  // ones.
  const SchematicBox line{std::min(a.x, b.x) - kEps, std::min(a.y, b.y) - kEps,
                          std::fabs(a.x - b.x) + 2 * kEps, std::fabs(a.y - b.y) + 2 * kEps};
  return Overlap(line, box);
}

bool Inside(const SchematicBox& inner, const SchematicBox& outer) {
  return inner.left >= outer.left - kEps && inner.top >= outer.top - kEps &&
         inner.Right() <= outer.Right() + kEps && inner.Bottom() <= outer.Bottom() + kEps;
}

// Strictly between a segment's ends, on it.
bool OnInside(SchematicPoint p, const SchematicWire& w) {
  // A wire with both ends at one point also takes this branch, and the bounds then leave it no
  // inside.
  if (w.a.x == w.b.x) {
    return std::fabs(p.x - w.a.x) < kEps && p.y > std::min(w.a.y, w.b.y) + kEps &&
           p.y < std::max(w.a.y, w.b.y) - kEps;
  }
  return std::fabs(p.y - w.a.y) < kEps && p.x > std::min(w.a.x, w.b.x) + kEps &&
         p.x < std::max(w.a.x, w.b.x) - kEps;
}

// The nodes of the drawing: points joined by wires are one node, and every ground is one.
class Nets {
 public:
  // Merges points with a union-find over wire ends. Parts are not joined across, so the two ends
  // of a part remain separate nodes unless wires connect them.
  explicit Nets(const Schematic& s) {
    for (const SchematicWire& w : s.wires) Join(KeyOf(w.a), KeyOf(w.b));
    const SchematicTerminal* first_ground = nullptr;
    for (const SchematicTerminal& t : s.terminals) {
      if (t.kind != SchematicTerminalKind::Ground) continue;
      // The pointer moves on to each ground in turn, so every ground is joined to the one before
      // it and the chain makes them all one node.
      if (first_ground != nullptr) Join(KeyOf(first_ground->at), KeyOf(t.at));
      first_ground = &t;
    }
  }
  // Not const, since the lookup shortens paths in the map. A point that no wire touches is its own
  // node.
  Key Of(SchematicPoint p) { return Root(KeyOf(p)); }

 private:
  Key Root(Key k) {
    auto it = parent_.find(k);
    if (it == parent_.end() || it->second == k) return k;
    // Points the key straight at its root, so later lookups take one step.
    return it->second = Root(it->second);
  }
  void Join(Key a, Key b) {
    a = Root(a);
    b = Root(b);
    // Both roots are entered in the map, with b's put under a's. When they are already the same,
    // the root just stays its own parent.
    parent_[a] = a;
    parent_[b] = a;
  }
  std::map<Key, Key> parent_;
};

// The checks every schematic passes.
void CheckDrawing(const Schematic& s, const std::vector<SchematicText>& texts) {
  // Each part once, its name and value each in one label of its own.
  std::vector<int> drawn(texts.size(), 0);
  for (const SchematicPart& p : s.parts) {
    // These bounds stop the function before the index below could leave the vector. They end only
    // CheckDrawing; the calling test goes on.
    ASSERT_GE(p.part, 0);
    ASSERT_LT(p.part, static_cast<int>(texts.size()));
    ++drawn[static_cast<std::size_t>(p.part)];
    EXPECT_TRUE(p.a.x == p.b.x || p.a.y == p.b.y);
    EXPECT_NEAR(std::hypot(p.a.x - p.b.x, p.a.y - p.b.y), kPartLength, kEps);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(drawn[i], 1) << "part " << i;
    int names = 0, values = 0;
    for (const SchematicLabel& l : s.labels) {
      if (l.part != static_cast<int>(i)) continue;
      // Adds 1 only when role and text both match, so a label with the wrong text counts as
      // missing and a repeated one gives 2.
      names += l.role == SchematicLabelRole::PartName && l.text == texts[i].name;
      values += l.role == SchematicLabelRole::PartValue && l.text == texts[i].value;
    }
    EXPECT_EQ(names, 1) << texts[i].name;
    EXPECT_EQ(values, 1) << texts[i].value;
  }

  // Labels: sized for their text, apart from one another and from everything drawn, and a
  // pin's name inside its block.
  for (std::size_t i = 0; i < s.labels.size(); ++i) {
    const SchematicLabel& l = s.labels[i];
    SCOPED_TRACE(l.text);
    EXPECT_GE(l.box.width + kEps, LabelWidth(l.text));
    EXPECT_GE(l.box.height + kEps, kLabelLineHeight);
    EXPECT_TRUE(Inside(l.box, s.bounds));
    // Starts after i, so each pair is compared once and no label with itself.
    for (std::size_t j = i + 1; j < s.labels.size(); ++j) {
      EXPECT_FALSE(Overlap(l.box, s.labels[j].box)) << "and " << s.labels[j].text;
    }
    for (const SchematicWire& w : s.wires) {
      EXPECT_FALSE(Crosses(w.a, w.b, l.box)) << "wire " << w.a.x << "," << w.a.y;
    }
    for (const SchematicPart& p : s.parts) {
      // The body's box leaves out the leads, so the line from end to end is checked as well.
      EXPECT_FALSE(Overlap(l.box, p.body)) << "part " << p.part;
      EXPECT_FALSE(Crosses(p.a, p.b, l.box)) << "leads of part " << p.part;
    }
    for (const SchematicTerminal& t : s.terminals) EXPECT_FALSE(Overlap(l.box, t.box));
    for (const SchematicArrow& a : s.arrows) EXPECT_FALSE(Crosses(a.from, a.to, l.box));
    for (const SchematicBlock& b : s.blocks) {
      // Pin names belong inside the block and would fail the tests below; they get their own check
      // afterwards.
      if (l.role == SchematicLabelRole::Pin) continue;
      EXPECT_FALSE(Overlap(l.box, b.box)) << "block";
      for (const SchematicPin& pin : b.pins) EXPECT_FALSE(Crosses(pin.base, pin.end, l.box));
    }
    if (l.role == SchematicLabelRole::Pin) {
      // A pin label does not say which block it belongs to, so the check relies on there being
      // exactly one. It also guards the index on the next line.
      ASSERT_EQ(s.blocks.size(), 1u);
      EXPECT_TRUE(Inside(l.box, s.blocks[0].box));
    }
  }

  // Wires: across or down, each end on another wire's end, a pin or a terminal, never in
  // the middle of another wire; every pin joined to something.
  std::map<Key, int> ends;
  for (const SchematicWire& w : s.wires) {
    EXPECT_TRUE(w.a.x == w.b.x || w.a.y == w.b.y);
    EXPECT_FALSE(w.a == w.b);
    // Counts wire ends per point, so a corner of two wires gives 2 and a three-way joint gives 3.
    ++ends[KeyOf(w.a)];
    ++ends[KeyOf(w.b)];
  }
  std::map<Key, int> pins;
  for (const SchematicPart& p : s.parts) {
    ++pins[KeyOf(p.a)];
    ++pins[KeyOf(p.b)];
  }
  for (const SchematicBlock& b : s.blocks) {
    for (const SchematicPin& pin : b.pins) ++pins[KeyOf(pin.end)];
  }
  std::map<Key, int> terminals;
  for (const SchematicTerminal& t : s.terminals) ++terminals[KeyOf(t.at)];
  // Looks up with find, because operator[] would add keys and cannot be used on a const map.
  const auto count = [](const std::map<Key, int>& m, Key k) {
    const auto it = m.find(k);
    return it == m.end() ? 0 : it->second;
  };
  for (const SchematicWire& w : s.wires) {
    for (const SchematicPoint p : {w.a, w.b}) {
      const Key k = KeyOf(p);
      // The 1 taken off is this wire's own end. An end on a part's pin gives 1 - 1 + 1 = 1 and
      // passes; a dangling end gives 0.
      EXPECT_GE(count(ends, k) - 1 + count(pins, k) + count(terminals, k), 1)
          << "loose wire end " << p.x << "," << p.y;
      // Nets joins wires only at their ends. A wire touching the middle of another would look
      // connected but be a separate node, so wires have to be split where they meet.
      for (const SchematicWire& other : s.wires) EXPECT_FALSE(OnInside(p, other));
    }
  }
  for (const auto& [k, n] : pins) {
    // Here the pin itself is taken off, so two parts may also join directly, pin on pin, with no
    // wire between them.
    EXPECT_GE(count(ends, k) + n - 1 + count(terminals, k), 1) << "loose pin";
  }
  for (const auto& [k, n] : terminals) EXPECT_GE(count(ends, k) + count(pins, k), 1);
  // A dot wherever three or more meet, and nowhere else.
  for (const SchematicPoint j : s.junctions) {
    const Key k = KeyOf(j);
    EXPECT_GE(count(ends, k) + count(pins, k), 3);
  }
  for (const auto& [k, n] : ends) {
    const bool dotted = std::any_of(s.junctions.begin(), s.junctions.end(),
                                    [&](SchematicPoint j) { return KeyOf(j) == k; });
    // Two wires and a part's pin make 3 and need a dot; a plain corner makes 2 and must not have
    // one. Terminals do not add to the count.
    EXPECT_EQ(dotted, n + count(pins, k) >= 3);
  }
}

// The network's resistance between its two terminals, from the drawing alone: the parts'
// values as resistances between the drawn nodes, solved by nodal analysis.
double DrawnResistance(const Schematic& s, const std::vector<double>& values) {
  Nets nets(s);
  std::map<Key, int> index;
  const auto node = [&](SchematicPoint p) {
    const Key k = nets.Of(p);
    // The size is read before the insertion, so new nodes are numbered 0, 1, 2 in the order they
    // are first asked for.
    return index.try_emplace(k, static_cast<int>(index.size())).first->second;
  };
  // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
  EXPECT_EQ(s.terminals.size(), 2u);
  const int in = node(s.terminals[0].at), out = node(s.terminals[1].at);
  std::vector<std::array<int, 2>> edges;
  // All parts have to pass through node before n is taken, since each may add new nodes.
  for (const SchematicPart& p : s.parts) edges.push_back({node(p.a), node(p.b)});
  const int n = static_cast<int>(index.size());
  // G v = i with v(in) = 1, v(out) = 0: the other nodes' rows solved by elimination.
  std::vector<std::vector<double>> g(n, std::vector<double>(n + 1, 0));
  for (std::size_t e = 0; e < edges.size(); ++e) {
    // The edge follows the drawing order, while the value is looked up by part number, so the two
    // orders may differ.
    const double c = 1 / values[static_cast<std::size_t>(s.parts[e].part)];
    const auto [a, b] = edges[e];
    // The usual conductance entries. If both ends of a part are on one node, the four changes
    // cancel and the part carries nothing.
    g[a][a] += c;
    g[b][b] += c;
    g[a][b] -= c;
    g[b][a] -= c;
  }
  std::vector<int> unknown;
  for (int i = 0; i < n; ++i) {
    if (i != in && i != out) unknown.push_back(i);
  }
  const std::size_t u = unknown.size();
  std::vector<std::vector<double>> a(u, std::vector<double>(u + 1, 0));
  for (std::size_t r = 0; r < u; ++r) {
    for (std::size_t c = 0; c < u; ++c) a[r][c] = g[unknown[r]][unknown[c]];
    // The term for v(in) = 1 moves to the right-hand side with its sign turned; v(out) = 0 adds
    // nothing.
    a[r][u] = -g[unknown[r]][in];
  }
  for (std::size_t c = 0; c < u; ++c) {
    // Takes the largest entry in the column as pivot, to avoid dividing by zero or by a tiny
    // number.
    std::size_t pivot = c;
    for (std::size_t r = c; r < u; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    std::swap(a[c], a[pivot]);
    // Clears the column above the pivot as well as below it, so no back substitution is needed and
    // each unknown is one division.
    for (std::size_t r = 0; r < u; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      for (std::size_t k = c; k <= u; ++k) a[r][k] -= f * a[c][k];
    }
  }
  std::vector<double> v(n, 0);
  v[in] = 1;
  for (std::size_t r = 0; r < u; ++r) v[unknown[r]] = a[r][u] / a[r][r];
  double current = 0;
  // The current that enters at 1 volt, whose inverse is the resistance. For 1.0 next to the input
  // and 2.2 after it in series, the middle node is at 0.6875, the current is 0.3125 and the result
  // 3.2. In a purely parallel network there are no unknowns and the loops above do nothing.
  for (int j = 0; j < n; ++j) current += g[in][j] * v[j];
  return 1 / current;
}

// The expected value, worked from the pattern alone. For 1.0 and 2.2 in series, together in
// parallel with 4.7, the inner sum is 3.2 and the result 1 / (1/3.2 + 1/4.7), about 1.904.
double PatternResistance(const pattern_tree::Tree& t, const std::vector<double>& values) {
  if (t.letter >= 0) return values[static_cast<std::size_t>(t.letter)];
  double sum = 0;
  for (const pattern_tree::Tree& m : t.members) {
    const double v = PatternResistance(m, values);
    sum += t.series ? v : 1 / v;
  }
  return t.series ? sum : 1 / sum;
}

// Short texts, and long ones that need more room than a symbol.
std::vector<SchematicText> Texts(int count, bool capacitors, bool long_texts) {
  // Both tables have four entries, so count may be at most 4.
  const char* short_values[] = {"10k", "4.7k", "220", "1M"};
  const char* long_values[] = {"3.14159k", "100.5µ", "1.0234M", "68.1kΩ"};
  std::vector<SchematicText> texts;
  for (int i = 0; i < count; ++i) {
    texts.push_back({(capacitors ? "C" : "R") + std::to_string(i + 1),
                     long_texts ? long_values[i] : short_values[i]});
  }
  return texts;
}

TEST(Schematic, EveryNetworkShape) {
  // All different, so that a wrongly wired network is unlikely to reach the right resistance by
  // chance.
  const std::vector<double> values = {1.0, 2.2, 4.7, 6.8};
  for (const NetworkShape& shape : NetworkShapes()) {
    for (const bool capacitors : {false, true}) {
      for (const bool long_texts : {false, true}) {
        SCOPED_TRACE(std::string(shape.pattern) + (capacitors ? " C" : " R") +
                     (long_texts ? " long" : ""));
        const std::vector<SchematicText> texts = Texts(shape.parts, capacitors, long_texts);
        const Schematic s = NetworkSchematic(shape.pattern, capacitors, texts);
        CheckDrawing(s, texts);
        for (const SchematicText& t : texts) EXPECT_NE(s.title.find(t.name), std::string::npos);
        for (const SchematicPart& p : s.parts) {
          EXPECT_EQ(p.symbol, capacitors ? SchematicSymbol::Capacitor : SchematicSymbol::Resistor);
        }
        // Capacitor drawings are solved with the resistor rule too. Only the connections are under
        // test, and both sides of the comparison use the same rule.
        EXPECT_NEAR(DrawnResistance(s, values),
                    PatternResistance(pattern_tree::Read(shape.pattern), values), 1e-9);
      }
    }
  }
}

// Which nodes each task's parts join, by the names of the terminals and pins on them.
TEST(Schematic, EveryTask) {
  // One task and the connections expected of it. Names starting with "pin " mean a pin of a block,
  // others a terminal, which keeps a block's GND pin apart from the ground symbol.
  struct Case {
    const char* name;
    Schematic (*draw)(const std::vector<SchematicText>&);
    SchematicSymbol second;
    // Part 0 then part 1 between these nodes; then pairs of names on one node.
    std::vector<std::array<std::string, 2>> parts;
    std::vector<std::array<std::string, 2>> same;
  };
  const Case cases[] = {
      {"RC",
       [](const std::vector<SchematicText>& t) { return TimeConstantSchematic(t[0], t[1]); },
       SchematicSymbol::Capacitor,
       {{"Vin", "Vout"}, {"Vout", "GND"}},
       {}},
      {"pont",
       [](const std::vector<SchematicText>& t) { return DividerSchematic(t[0], t[1]); },
       SchematicSymbol::Resistor,
       {{"Vin", "Vout"}, {"Vout", "GND"}},
       {}},
      {"pont chargé",
       [](const std::vector<SchematicText>& t) { return LoadedDividerSchematic(t[0], t[1], t[2]); },
       SchematicSymbol::Resistor,
       {{"Vin", "Vout"}, {"Vout", "GND"}, {"Vout", "GND"}},
       {}},
      {"FB",
       [](const std::vector<SchematicText>& t) {
         return RegulatorSchematic(RegulatorForm::Feedback, t[0], t[1]);
       },
       SchematicSymbol::Resistor,
       {{"pin OUT", "pin FB"}, {"pin FB", "GND"}},
       {{"pin OUT", "Vout"}, {"pin GND", "GND"}, {"pin IN", "Vin"}}},
      {"ADJ",
       [](const std::vector<SchematicText>& t) {
         // The first two voltages turn up as terminal names, so the expected nodes below are "12
         // V" and "5 V" and not Vin and Vout.
         return RegulatorSchematic(RegulatorForm::Adjust, t[0], t[1], {"12 V", "5 V", "1.25 V"});
       },
       SchematicSymbol::Resistor,
       {{"pin OUT", "pin ADJ"}, {"pin ADJ", "GND"}},
       {{"pin OUT", "5 V"}, {"pin IN", "12 V"}}},
      {"AOP",
       [](const std::vector<SchematicText>& t) { return AmplifierSchematic(t[0], t[1]); },
       SchematicSymbol::Resistor,
       {{"pin ", "pin \u2212"}, {"pin \u2212", "GND"}},
       {{"pin ", "Vout"}, {"pin +", "Vin"}}},
  };
  for (const Case& c : cases) {
    for (const bool long_texts : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (long_texts ? " long" : ""));
      std::vector<SchematicText> texts = Texts(static_cast<int>(c.parts.size()), false, long_texts);
      if (c.second == SchematicSymbol::Capacitor) texts[1].name = "C1";
      Schematic s = c.draw(texts);
      const std::string captions[] = {"Vout = Vref × (1 + R1 / R2) = 3,3 V", "τ = 1 ms"};
      // Added before the checks, so the drawing is tested with its captions in place.
      AddCaptions(s, captions);
      CheckDrawing(s, texts);
      ASSERT_EQ(s.parts.size(), c.parts.size());
      EXPECT_EQ(s.parts[1].symbol, c.second);
      EXPECT_FALSE(s.title.empty());

      Nets nets(s);
      // Returns the node under a name. The first match is enough even for GND, which may be drawn
      // several times, because Nets makes all grounds one node.
      const auto node = [&](const std::string& name) -> Key {
        for (const SchematicTerminal& t : s.terminals) {
          if (t.name == name) return nets.Of(t.at);
        }
        for (const SchematicBlock& b : s.blocks) {
          for (const SchematicPin& pin : b.pins) {
            if ("pin " + pin.name == name) return nets.Of(pin.end);
          }
        }
        ADD_FAILURE() << "no " << name;
        return {};
      };
      for (std::size_t i = 0; i < c.parts.size(); ++i) {
        const SchematicPart& p = s.parts[i];
        // The expected nodes are listed by part number, so here the parts must also be stored in
        // that order.
        ASSERT_EQ(p.part, static_cast<int>(i));
        const Key a = nets.Of(p.a), b = nets.Of(p.b);
        const Key x = node(c.parts[i][0]), y = node(c.parts[i][1]);
        // A part may be drawn either way round, so both orders of its ends are accepted.
        EXPECT_TRUE((a == x && b == y) || (a == y && b == x)) << "part " << i;
        // Without this, a drawing with everything shorted together would pass the line above.
        EXPECT_FALSE(x == y);
      }
      for (const auto& [x, y] : c.same) EXPECT_TRUE(node(x) == node(y)) << x << " " << y;
      // The references hold their voltage across the right resistor.
      if (!s.arrows.empty()) {
        const SchematicArrow& arrow = s.arrows[0];
        // The part the arrow is compared with is the first one for ADJ and the second for every
        // other case. The arrow's height must lie strictly within that part's.
        const SchematicPart& across = s.parts[std::string(c.name) == "ADJ" ? 0 : 1];
        EXPECT_GT(std::min(arrow.from.y, arrow.to.y), std::min(across.a.y, across.b.y));
        EXPECT_LT(std::max(arrow.from.y, arrow.to.y), std::max(across.a.y, across.b.y));
      }
    }
  }
}

TEST(Schematic, BadShapesAreRefused) {
  const std::vector<SchematicText> two = Texts(2, false, false);
  // Among these are an empty pattern, a missing operand, mixed operators without brackets, an open
  // bracket, a skipped letter, a repeated letter and an unknown operator.
  for (const char* pattern : {"", "A + ", "A + B // C", "A + (B", "A + C", "A // A", "A - B"}) {
    EXPECT_THROW(NetworkSchematic(pattern, false, two), Error) << pattern;
  }
  // Well formed, but it names three parts and only two texts are given.
  EXPECT_THROW(NetworkSchematic("A + B + C", false, two), Error);
}

}  // namespace
}  // namespace brelune
