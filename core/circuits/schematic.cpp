/*
 * Turns a network pattern or one of a few fixed circuits into a drawing made of wires, parts,
 * terminals, blocks, arrows and labels with plain coordinates, where y grows downwards. Each
 * schematic function creates a Builder, adds shapes to it from left to right, and ends with
 * Finish, which finds the junction dots and then the bounds. Distances between columns follow the
 * estimated widths of the texts, so long names and values push the circuit apart instead of
 * overlapping it. Networks go through NetworkLayout, which measures the shape tree recursively and
 * then places it with the same measurements. AddCaptions works on a finished schematic, because it
 * starts from the bounds that Finish sets.
 */
#include "core/circuits/schematic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "core/circuits/shape_tree.h"
#include "core/numbers/error.h"

namespace brelune {
namespace {

// The symbols' proportions: an IEC resistor is a 1:3 rectangle, a capacitor two plates.
constexpr double kResistorLength = 1.2;
// Half the thickness across the wire: a resistor's body is 1.2 long and 0.4 thick, which gives the
// 1:3.
constexpr double kResistorHalf = 0.2;
// A capacitor's body is short along the wire and wide across it: 0.24 by 0.9.
constexpr double kPlateGap = 0.24;
constexpr double kPlateHalf = 0.45;
constexpr double kLabelGap = 0.14;   // between a symbol and its label
constexpr double kLabelPad = 0.3;    // beside a label, within a part's room across
constexpr double kLead = 0.8;        // from a terminal to the circuit
constexpr double kBranchWire = 0.5;  // from a parallel group's bus to its widest branch
constexpr double kBranchGap = 0.35;  // between the labels of stacked branches
constexpr double kTerminalRadius = 0.12;
constexpr double kGroundDrop = 0.6;  // the ground symbol's lead and bars below its point
constexpr double kGroundHalf = 0.45;
constexpr double kArrowOffset = 0.4;  // from a part's body to its voltage arrow
constexpr double kMargin = 0.3;

// Half of the body's extent across the wire. Part, the label placement and the room calculations
// all use it, so that the space reserved matches what is drawn.
double HalfThickness(SchematicSymbol symbol) {
  return symbol == SchematicSymbol::Resistor ? kResistorHalf : kPlateHalf;
}

// The smallest box around both. An empty box still counts as a point at its corner, so a default
// box would pull the origin in.
SchematicBox Union(const SchematicBox& a, const SchematicBox& b) {
  const double left = std::min(a.left, b.left), top = std::min(a.top, b.top);
  return {left, top, std::max(a.Right(), b.Right()) - left, std::max(a.Bottom(), b.Bottom()) - top};
}

// Takes the corners in either order. A level or upright wire gives a box of zero height or width,
// which Union handles like any other.
SchematicBox BoxOf(SchematicPoint a, SchematicPoint b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
}

// Collects the shapes of one drawing. It holds only a span over the texts, so the array behind it
// must live until the last call that reads a text.
class Builder {
 public:
  explicit Builder(std::string title, std::span<const SchematicText> texts) : texts_(texts) {
    s_.title = std::move(title);
  }

  // The index is not checked: it must be a valid position in the span given to the constructor.
  const SchematicText& Text(int part) const { return texts_[static_cast<std::size_t>(part)]; }

  void Wire(SchematicPoint a, SchematicPoint b) {
    // Layouts ask for wires that may have no length, such as the lead beside a part that fills its
    // room. Storing one would add two ends at a single point, and Junctions could then put a dot
    // on a plain joint.
    if (a == b) return;
    s_.wires.push_back({a, b});
  }

  // A part from a to b (across or down), its body centred between them.
  void Part(SchematicSymbol symbol, SchematicPoint a, SchematicPoint b, int part) {
    // Exact comparison is enough because callers give both ends the same y for a part lying
    // across. Anything else is treated as standing.
    const bool across = a.y == b.y;
    const SchematicPoint c{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double along = symbol == SchematicSymbol::Resistor ? kResistorLength : kPlateGap;
    const double half = HalfThickness(symbol);
    // The body's size is fixed whatever the distance between the pins. A resistor lying across
    // gets a box 1.2 wide and 0.4 high, and a standing one gets 0.4 by 1.2.
    const SchematicBox body = across ? SchematicBox{c.x - along / 2, c.y - half, along, 2 * half}
                                     : SchematicBox{c.x - half, c.y - along / 2, 2 * half, along};
    // The pins a and b are kept next to the body, so the stretches between them belong to the part
    // and are not added as wires.
    s_.parts.push_back({symbol, a, b, body, part});
  }

  void Label(std::string text, double left, double top, SchematicLabelRole role,
             SchematicAlign align, int part = -1, int lines = 1) {
    // Measured before the text is moved into the label on the next statement.
    const double width = LabelWidth(text);
    s_.labels.push_back(
        {std::move(text), {left, top, width, lines * kLabelLineHeight}, role, align, part});
  }
  // A one-line label whose box is centred on x, or ends at x (Right), or starts at x (Left).
  void LabelAt(std::string text, double x, double top, SchematicLabelRole role,
               SchematicAlign align, int part = -1) {
    const double width = LabelWidth(text);
    // Right alignment puts the box's right edge at x, so text on the left of a symbol keeps the
    // same gap however long it is.
    const double left = align == SchematicAlign::Center  ? x - width / 2
                        : align == SchematicAlign::Right ? x - width
                                                         : x;
    Label(std::move(text), left, top, role, align, part);
  }

  // Name above and value below a part lying across with its centre at c.
  void LabelsAcross(SchematicSymbol symbol, SchematicPoint c, int part) {
    const double half = HalfThickness(symbol);
    // The top is the body's upper edge, less the gap, less a full line, since a label is
    // positioned by its top. The value below needs only the gap.
    LabelAt(Text(part).name, c.x, c.y - half - kLabelGap - kLabelLineHeight,
            SchematicLabelRole::PartName, SchematicAlign::Center, part);
    LabelAt(Text(part).value, c.x, c.y + half + kLabelGap, SchematicLabelRole::PartValue,
            SchematicAlign::Center, part);
  }

  // Name over value, beside a part standing with its centre at c: on its right, or on its
  // left aligned to it.
  void LabelsBeside(SchematicSymbol symbol, SchematicPoint c, int part, bool right) {
    const double half = HalfThickness(symbol);
    const double x = right ? c.x + half + kLabelGap : c.x - half - kLabelGap;
    const SchematicAlign align = right ? SchematicAlign::Left : SchematicAlign::Right;
    // The name's box ends at c.y and the value's begins there, so the two lines are centred
    // together on the part.
    LabelAt(Text(part).name, x, c.y - kLabelLineHeight, SchematicLabelRole::PartName, align, part);
    LabelAt(Text(part).value, x, c.y, SchematicLabelRole::PartValue, align, part);
  }

  // How far a part's labels reach beside it, from its axis.
  double BesideWidth(SchematicSymbol symbol, int part) const {
    // Same sum as in LabelsBeside, with the wider of the two texts. For a resistor it is 0.2 +
    // 0.14 + that width. Changing one without the other would let wires run through labels.
    return HalfThickness(symbol) + kLabelGap +
           std::max(LabelWidth(Text(part).name), LabelWidth(Text(part).value));
  }

  // An open terminal at `at` with its text on the left or the right, centred on the wire.
  void Terminal(SchematicPoint at, const std::string& text, bool text_right) {
    s_.terminals.push_back(
        {SchematicTerminalKind::Open,
         at,
         {at.x - kTerminalRadius, at.y - kTerminalRadius, 2 * kTerminalRadius, 2 * kTerminalRadius},
         text});
    // The circle is already stored. An empty text only leaves out the label, as at both ends of a
    // network.
    if (text.empty()) return;
    const double gap = kTerminalRadius + kLabelGap;
    LabelAt(text, text_right ? at.x + gap : at.x - gap, at.y - kLabelLineHeight / 2,
            SchematicLabelRole::Terminal,
            text_right ? SchematicAlign::Left : SchematicAlign::Right);
  }

  // The point is the top of the symbol: its box reaches 0.6 down and 0.45 to each side. The text
  // is stored with the terminal and no label is added for it.
  void Ground(SchematicPoint at) {
    s_.terminals.push_back({SchematicTerminalKind::Ground,
                            at,
                            {at.x - kGroundHalf, at.y, 2 * kGroundHalf, kGroundDrop},
                            "GND"});
  }

  // The reference points into a vector, so it holds only until the next call to Block. Callers add
  // their pins through it straight away.
  SchematicBlock& Block(SchematicBlockKind kind, SchematicBox box) {
    s_.blocks.push_back({kind, box, {}});
    return s_.blocks.back();
  }

  // The head is at `to`.
  void Arrow(SchematicPoint from, SchematicPoint to) { s_.arrows.push_back({from, to}); }

  // Must be the last call on the builder, as it moves the schematic out.
  Schematic Finish() {
    Junctions();
    // Starts from a real wire so that the origin is not forced into the bounds. Without wires, the
    // start is an empty box at the origin.
    SchematicBox all = s_.wires.empty() ? SchematicBox{} : BoxOf(s_.wires[0].a, s_.wires[0].b);
    for (const SchematicWire& w : s_.wires) all = Union(all, BoxOf(w.a, w.b));
    // Both the body and the pins count: the body is wider across than the line of the pins, and
    // the pins reach further along.
    for (const SchematicPart& p : s_.parts) all = Union(Union(all, p.body), BoxOf(p.a, p.b));
    for (const SchematicTerminal& t : s_.terminals) all = Union(all, t.box);
    for (const SchematicBlock& b : s_.blocks) {
      all = Union(all, b.box);
      for (const SchematicPin& pin : b.pins) all = Union(all, BoxOf(pin.base, pin.end));
    }
    for (const SchematicLabel& l : s_.labels) all = Union(all, l.box);
    for (const SchematicArrow& a : s_.arrows) all = Union(all, BoxOf(a.from, a.to));
    // The margin goes on all four sides, hence twice in the sizes. Junction dots need no pass of
    // their own, since they sit on ends already included.
    s_.bounds = {all.left - kMargin, all.top - kMargin, all.width + 2 * kMargin,
                 all.height + 2 * kMargin};
    return std::move(s_);
  }

 private:
  // Every point where three or more wire ends, pins or terminals meet gets a dot.
  void Junctions() {
    // Keyed by thousandths of a unit, because the same point reached by different sums can differ
    // in its last bits. For example, 1.2 and 1.2000000001 both become 1200 and are counted
    // together.
    std::map<std::pair<long long, long long>, std::pair<SchematicPoint, int>> ends;
    const auto add = [&](SchematicPoint p) {
      auto& entry = ends[{std::llround(p.x * 1000), std::llround(p.y * 1000)}];
      entry.first = p;
      ++entry.second;
    };
    for (const SchematicWire& w : s_.wires) {
      add(w.a);
      add(w.b);
    }
    for (const SchematicPart& p : s_.parts) {
      add(p.a);
      add(p.b);
    }
    for (const SchematicBlock& b : s_.blocks) {
      // Only the outer end of a pin can meet a wire. Its base lies on the block's edge.
      for (const SchematicPin& pin : b.pins) add(pin.end);
    }
    for (const auto& [key, entry] : ends) {
      // Two ends are a corner or a part joined to its wire. In the divider, the tap has the upper
      // part's lower pin, the lower part's upper pin and the output wire, which makes three and
      // gives a dot.
      if (entry.second >= 3) s_.junctions.push_back(entry.first);
    }
  }

  std::span<const SchematicText> texts_;
  Schematic s_;
};

// A network laid out across: its room from its left pin (width), and above and below the
// line through its pins (up, down).
struct Room {
  // Width runs from pin to pin, including the space for labels. Up and down are separate because a
  // parallel group hangs below its pins and is not symmetric about their line.
  double width = 0;
  double up = 0;
  double down = 0;
};

// Draws a shape tree in two steps: Measure finds the room of a node from its members, and Place
// puts it at a position using that same room. Both must follow the same rules, or neighbours would
// overlap or leave their wires unconnected. Every part of the network gets the same symbol.
class NetworkLayout {
 public:
  NetworkLayout(Builder& builder, bool capacitors)
      : b_(builder), symbol_(capacitors ? SchematicSymbol::Capacitor : SchematicSymbol::Resistor) {}

  Room Measure(const ShapeNode& node) const {
    // A letter of 0 or more marks a single part and is its index in the texts. Otherwise the node
    // is a group.
    if (node.letter >= 0) {
      const SchematicText& t = b_.Text(node.letter);
      const double labels = std::max(LabelWidth(t.name), LabelWidth(t.value)) + 2 * kLabelPad;
      // The labels lie above and below the body, so the reach is the same both ways. With a line
      // height h, a resistor needs 0.34 + h on each side.
      const double reach = HalfThickness(symbol_) + kLabelGap + kLabelLineHeight;
      return {std::max(kPartLength, labels), reach, reach};
    }
    std::vector<Room> rooms;
    for (const ShapeNode& member : node.members) rooms.push_back(Measure(member));
    Room room;
    if (node.series) {
      // Members follow one another on the same line: widths add up, while the heights are the
      // largest of any member.
      for (const Room& r : rooms) {
        room.width += r.width;
        room.up = std::max(room.up, r.up);
        room.down = std::max(room.down, r.down);
      }
      return room;
    }
    // Branches stacked under the first, which carries the line through the pins.
    for (const Room& r : rooms) room.width = std::max(room.width, r.width);
    // The buses stand at both ends of the room, so even the widest branch keeps 0.5 of wire on
    // each side.
    room.width += 2 * kBranchWire;
    // Only the first branch rises above the line of the pins. For two resistors and a line height
    // h, up is 0.34 + h, and down is (0.34 + h) + 0.35 + 2 x (0.34 + h) = 1.37 + 3h. The group
    // needs at least one member.
    room.up = rooms.front().up;
    room.down = rooms.front().down;
    for (std::size_t i = 1; i < rooms.size(); ++i)
      room.down += kBranchGap + rooms[i].up + rooms[i].down;
    return room;
  }

  // The node with its left pin at (x, y).
  void Place(const ShapeNode& node, double x, double y) {
    const Room room = Measure(node);
    if (node.letter >= 0) {
      // The part is centred in its room, and the wires on both sides fill what wide labels add.
      // With short labels both wires have no length and are dropped.
      const double a = x + (room.width - kPartLength) / 2;
      b_.Wire({x, y}, {a, y});
      b_.Part(symbol_, {a, y}, {a + kPartLength, y}, node.letter);
      b_.Wire({a + kPartLength, y}, {x + room.width, y});
      b_.LabelsAcross(symbol_, {a + kPartLength / 2, y}, node.letter);
      return;
    }
    if (node.series) {
      for (const ShapeNode& member : node.members) {
        // One member's right pin is the next one's left pin, so x moves on by exactly the measured
        // width and no wire is needed between them.
        Place(member, x, y);
        x += Measure(member).width;
      }
      return;
    }
    const double right = x + room.width;
    double branch_y = y;
    for (std::size_t i = 0; i < node.members.size(); ++i) {
      const Room r = Measure(node.members[i]);
      if (i > 0) {
        // The distance between two branch lines is the upper one's down, the gap, and the lower
        // one's up, the same terms Measure adds. For two resistors it is 1.03 + 2h, and adding the
        // second one's 0.34 + h gives the 1.37 + 3h measured.
        const double next = branch_y + Measure(node.members[i - 1]).down + kBranchGap + r.up;
        // The bus is drawn in segments from branch to branch, not as one long wire, so that each
        // branch point is a wire end. Junctions looks only at ends and would miss a branch meeting
        // the middle of a wire.
        b_.Wire({x, branch_y}, {x, next});
        b_.Wire({right, branch_y}, {right, next});
        branch_y = next;
      }
      // Narrower branches are centred between the buses, with equal wires on both sides.
      const double left = x + (room.width - r.width) / 2;
      b_.Wire({x, branch_y}, {left, branch_y});
      Place(node.members[i], left, branch_y);
      b_.Wire({left + r.width, branch_y}, {right, branch_y});
    }
  }

 private:
  Builder& b_;
  SchematicSymbol symbol_;
};

// A part lying across from x on the line y, in a room at least its labels' width; returns
// the room's right end.
double PartAcross(Builder& b, SchematicSymbol symbol, double x, double y, int part) {
  // The same room and centring as a single part in NetworkLayout, for circuits drawn without a
  // shape tree.
  const SchematicText& t = b.Text(part);
  const double width =
      std::max(kPartLength, std::max(LabelWidth(t.name), LabelWidth(t.value)) + 2 * kLabelPad);
  const double a = x + (width - kPartLength) / 2;
  b.Wire({x, y}, {a, y});
  b.Part(symbol, {a, y}, {a + kPartLength, y}, part);
  b.Wire({a + kPartLength, y}, {x + width, y});
  b.LabelsAcross(symbol, {a + kPartLength / 2, y}, part);
  return x + width;
}

// A part standing from (x, top) down, its labels on the right (or left); returns its
// lower pin.
SchematicPoint PartDown(Builder& b, SchematicSymbol symbol, double x, double top, int part,
                        bool labels_right = true) {
  // The part fills its whole length with no extra wire, so parts stacked in a column share a pin
  // exactly.
  b.Part(symbol, {x, top}, {x, top + kPartLength}, part);
  b.LabelsBeside(symbol, {x, top + kPartLength / 2}, part, labels_right);
  return {x, top + kPartLength};
}

// The room a terminal's wire takes beyond parts' labels beside the column at x.
double PastLabels(double labels_width) { return std::max(1.5, labels_width + 0.6); }

}  // namespace

// Estimates a width from the number of characters in UTF-8 text, without any font.
double LabelWidth(std::string_view text) {
  std::size_t characters = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted. "10 kΩ" has six bytes but
  // counts as five characters.
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return static_cast<double>(characters) * kLabelCharWidth;
}

Schematic NetworkSchematic(std::string_view pattern, bool capacitors,
                           std::span<const SchematicText> parts) {
  // Throws an Error when the pattern cannot be read or its number of parts differs from the texts
  // given. Both checks come before anything uses a letter as an index into the parts.
  const std::optional<ShapeNode> shape = ReadShape(pattern);
  if (!shape) throw Error("Forme de réseau illisible : " + std::string(pattern));
  if (static_cast<std::size_t>(PartCount(*shape)) != parts.size()) {
    throw Error("Le nombre de composants ne convient pas à la forme " + std::string(pattern));
  }
  // The pattern with the parts' names for its letters: "R1 + (R2 // R3)".
  std::string title = "Réseau ";
  // Capital letters are replaced by names, A being the first part. Other characters are copied
  // byte by byte.
  for (const char c : pattern) {
    title +=
        c >= 'A' && c <= 'Z' ? parts[static_cast<std::size_t>(c - 'A')].name : std::string(1, c);
  }
  Builder b(std::move(title), parts);
  NetworkLayout layout(b, capacitors);
  // Measured first, because the right-hand lead and terminal depend on the width: the terminal is
  // at 0.8 + width + 0.8.
  const Room room = layout.Measure(*shape);
  b.Terminal({0, 0}, "", false);
  b.Wire({0, 0}, {kLead, 0});
  layout.Place(*shape, kLead, 0);
  b.Wire({kLead + room.width, 0}, {2 * kLead + room.width, 0});
  b.Terminal({2 * kLead + room.width, 0}, "", true);
  return b.Finish();
}

Schematic TimeConstantSchematic(const SchematicText& resistor, const SchematicText& capacitor,
                                const SchematicEnds& ends) {
  // The builder refers to this array, so it is declared first and outlives it.
  const SchematicText texts[] = {resistor, capacitor};
  Builder b("Constante de temps RC", texts);
  b.Terminal({0, 0}, ends.in, false);
  b.Wire({0, 0}, {kLead, 0});
  const double r_end = PartAcross(b, SchematicSymbol::Resistor, kLead, 0, 0);
  // The wire from the resistor, the capacitor's upper pin and the output wire all end here, which
  // gives the dot.
  const SchematicPoint node{r_end + kLead, 0};
  b.Wire({r_end, 0}, node);
  const SchematicPoint low = PartDown(b, SchematicSymbol::Capacitor, node.x, 0, 1);
  b.Ground(low);
  // The output wire runs past the capacitor's labels, so the terminal's text stays clear of them.
  const SchematicPoint out{node.x + PastLabels(b.BesideWidth(SchematicSymbol::Capacitor, 1)), 0};
  b.Wire(node, out);
  b.Terminal(out, ends.out, true);
  return b.Finish();
}

Schematic DividerSchematic(const SchematicText& upper, const SchematicText& lower,
                           const SchematicEnds& ends) {
  const SchematicText texts[] = {upper, lower};
  Builder b("Pont diviseur", texts);
  // The column's distance from the input terminal. The input text lies to the left of that
  // terminal and does not affect it.
  constexpr double x = 1.5;
  b.Terminal({0, 0}, ends.in, false);
  b.Wire({0, 0}, {x, 0});
  const SchematicPoint tap = PartDown(b, SchematicSymbol::Resistor, x, 0, 0);
  // Starting at the tap makes the two resistors share that point without a wire.
  const SchematicPoint low = PartDown(b, SchematicSymbol::Resistor, x, tap.y, 1);
  b.Ground(low);
  const double beside = std::max(b.BesideWidth(SchematicSymbol::Resistor, 0),
                                 b.BesideWidth(SchematicSymbol::Resistor, 1));
  // Uses the wider labels of the two resistors, since the output wire leaves between them and both
  // sets are on the right.
  const SchematicPoint out{x + PastLabels(beside), tap.y};
  b.Wire(tap, out);
  b.Terminal(out, ends.out, true);
  return b.Finish();
}

Schematic LoadedDividerSchematic(const SchematicText& upper, const SchematicText& lower,
                                 const SchematicText& load, const SchematicEnds& ends) {
  const SchematicText texts[] = {upper, lower, load};
  Builder b("Pont diviseur chargé", texts);
  constexpr double x = 1.5;
  b.Terminal({0, 0}, ends.in, false);
  b.Wire({0, 0}, {x, 0});
  const SchematicPoint tap = PartDown(b, SchematicSymbol::Resistor, x, 0, 0);
  const SchematicPoint low = PartDown(b, SchematicSymbol::Resistor, x, tap.y, 1);
  b.Ground(low);
  const double beside = std::max(b.BesideWidth(SchematicSymbol::Resistor, 0),
                                 b.BesideWidth(SchematicSymbol::Resistor, 1));
  // The load's column stands where the plain divider has its output terminal, clear of the labels
  // of both resistors.
  const SchematicPoint load_top{x + PastLabels(beside), tap.y};
  b.Wire(tap, load_top);
  const SchematicPoint load_low = PartDown(b, SchematicSymbol::Resistor, load_top.x, tap.y, 2);
  // The lower resistor and the load start at the same height and have the same length, so this
  // wire is level.
  b.Wire(low, load_low);  // one ground for both
  // Only the load's labels matter here, as its column is already past the divider's.
  const SchematicPoint out{load_top.x + PastLabels(b.BesideWidth(SchematicSymbol::Resistor, 2)),
                           tap.y};
  b.Wire(load_top, out);
  b.Terminal(out, ends.out, true);
  return b.Finish();
}

Schematic RegulatorSchematic(RegulatorForm form, const SchematicText& upper,
                             const SchematicText& lower, const SchematicEnds& ends) {
  // For both forms, index 0 is the resistor from the output to the middle point and index 1 the
  // one from there to ground.
  const SchematicText texts[] = {upper, lower};
  const bool adjust = form == RegulatorForm::Adjust;
  Builder b(adjust ? "Régulateur ajustable (broche ADJ)" : "Régulateur (broche FB)", texts);

  // The block, its pins' leads 0.6 long; pin names inside, by their pins.
  constexpr SchematicBox box{1.5, -1.0, 3.6, 2.6};
  constexpr double lead = 0.6, inset = 0.12;
  // With this box, whose right edge is at 5.1 and bottom at 1.6, GND is at x 2.4, FB at 4.2 and
  // ADJ at 3.3. The pins end at y 2.2.
  const double gnd_x = box.left + 0.9, fb_x = box.Right() - 0.9;
  const double adj_x = box.left + box.width / 2;
  const double pin_y = box.Bottom() + lead;
  // Pins are added through this reference before anything else could grow the list of blocks.
  SchematicBlock& block = b.Block(SchematicBlockKind::Regulator, box);
  block.pins.push_back({"IN", {box.left, 0}, {box.left - lead, 0}});
  block.pins.push_back({"OUT", {box.Right(), 0}, {box.Right() + lead, 0}});
  if (adjust) {
    block.pins.push_back({"ADJ", {adj_x, box.Bottom()}, {adj_x, pin_y}});
  } else {
    block.pins.push_back({"GND", {gnd_x, box.Bottom()}, {gnd_x, pin_y}});
    block.pins.push_back({"FB", {fb_x, box.Bottom()}, {fb_x, pin_y}});
  }
  const double names_top = box.Bottom() - inset - kLabelLineHeight;
  b.LabelAt("IN", box.left + inset, -kLabelLineHeight / 2, SchematicLabelRole::Pin,
            SchematicAlign::Left);
  b.LabelAt("OUT", box.Right() - inset, -kLabelLineHeight / 2, SchematicLabelRole::Pin,
            SchematicAlign::Right);
  if (adjust) {
    b.LabelAt("ADJ", adj_x, names_top, SchematicLabelRole::Pin, SchematicAlign::Center);
  } else {
    b.LabelAt("GND", gnd_x, names_top, SchematicLabelRole::Pin, SchematicAlign::Center);
    b.LabelAt("FB", fb_x, names_top, SchematicLabelRole::Pin, SchematicAlign::Center);
  }

  const SchematicPoint in{box.left - lead - 1.5, 0};
  b.Terminal(in, ends.in, false);
  b.Wire(in, {box.left - lead, 0});

  // The resistors' column, far enough right of the block for the reference's text between.
  const double arrow_gap = kResistorHalf + kArrowOffset;
  // At least 1.8 right of the block. Otherwise the reference's text sets it: 5.1 + 0.3 + width +
  // 0.14 + 0.6, which takes over once the width passes 0.76. The text then starts 0.3 or more from
  // the block.
  const double column = std::max(
      box.Right() + 1.8, box.Right() + 0.3 + LabelWidth(ends.reference) + kLabelGap + arrow_gap);
  const SchematicPoint out_node{column, 0};
  b.Wire({box.Right() + lead, 0}, out_node);
  constexpr double top = 0.4;
  // This short wire puts the first resistor below the output line and gives the output node its
  // third end, hence a dot.
  b.Wire(out_node, {column, top});
  const SchematicPoint middle = PartDown(b, SchematicSymbol::Resistor, column, top, 0);
  const SchematicPoint low = PartDown(b, SchematicSymbol::Resistor, column, middle.y, 1);
  b.Ground(low);
  const double pin_x = adjust ? adj_x : fb_x;
  // The pin goes down to the height of the middle point and then across to it, so the second wire
  // is level and ends on the resistors' shared pin.
  b.Wire({pin_x, pin_y}, {pin_x, middle.y});
  b.Wire({pin_x, middle.y}, middle);
  if (!adjust) {
    // Only the FB form has a ground pin. Its ground symbol is at the height of the middle point.
    b.Wire({gnd_x, pin_y}, {gnd_x, middle.y});
    b.Ground({gnd_x, middle.y});
  }

  // The reference across its resistor, the arrow pointing to the higher end.
  const double arrow_x = column - arrow_gap;
  // The arrow spans the upper resistor for the ADJ form, between output and ADJ, and the lower one
  // for the FB form, between FB and ground.
  const double span_top = adjust ? top : middle.y;
  const double span_bottom = span_top + kPartLength;
  // Drawn from bottom to top, as the smaller y is the higher end, and shortened by 0.25 at both
  // ends.
  b.Arrow({arrow_x, span_bottom - 0.25}, {arrow_x, span_top + 0.25});
  b.LabelAt(ends.reference, arrow_x - kLabelGap, (span_top + span_bottom - kLabelLineHeight) / 2,
            SchematicLabelRole::Reference, SchematicAlign::Right);

  const double beside = std::max(b.BesideWidth(SchematicSymbol::Resistor, 0),
                                 b.BesideWidth(SchematicSymbol::Resistor, 1));
  const SchematicPoint out{column + PastLabels(beside), 0};
  b.Wire(out_node, out);
  b.Terminal(out, ends.out, true);
  return b.Finish();
}

Schematic AmplifierSchematic(const SchematicText& feedback, const SchematicText& ground,
                             const SchematicEnds& ends) {
  const SchematicText texts[] = {feedback, ground};
  Builder b("Amplificateur non inverseur", texts);

  // The triangle: + above, - below, the output at its point.
  constexpr SchematicBox box{2.4, -1.5, 2.6, 3.0};
  constexpr double lead = 0.6, plus_y = -0.75, minus_y = 0.75;
  // The output pin is at y 0, the middle of a box from -1.5 to 1.5, and the two inputs lie 0.75
  // above and below it.
  SchematicBlock& block = b.Block(SchematicBlockKind::Amplifier, box);
  block.pins.push_back({"+", {box.left, plus_y}, {box.left - lead, plus_y}});
  block.pins.push_back({"\u2212", {box.left, minus_y}, {box.left - lead, minus_y}});
  block.pins.push_back({"", {box.Right(), 0}, {box.Right() + lead, 0}});
  b.LabelAt("+", box.left + 0.12, plus_y - kLabelLineHeight / 2, SchematicLabelRole::Pin,
            SchematicAlign::Left);
  b.LabelAt("\u2212", box.left + 0.12, minus_y - kLabelLineHeight / 2, SchematicLabelRole::Pin,
            SchematicAlign::Left);

  const SchematicPoint in{0, plus_y};
  b.Terminal(in, ends.in, false);
  b.Wire(in, {box.left - lead, plus_y});

  // The feedback resistor across under the triangle, from the - node to the output node.
  const double node_x = box.left - lead - 0.6;
  const double reach = kResistorHalf + kLabelGap + kLabelLineHeight;
  // The resistor's name lies above its body, so the line is lowered by the body, gap and label,
  // plus 0.3 of space under the triangle.
  const double line_y = box.Bottom() + 0.3 + reach;
  const SchematicPoint node{node_x, line_y};
  b.Wire({box.left - lead, minus_y}, {node_x, minus_y});
  b.Wire({node_x, minus_y}, node);
  const SchematicText& t = b.Text(0);
  const double labels = std::max(LabelWidth(t.name), LabelWidth(t.value)) + 2 * kLabelPad;
  // At least 0.6 past the output pin, which is x 6.2 here. Longer labels move the output node
  // right, so that they fit between the two vertical wires.
  const double out_x = std::max(box.Right() + lead + 0.6, node_x + labels);
  const double a = (node_x + out_x - kPartLength) / 2;
  b.Wire(node, {a, line_y});
  b.Part(SchematicSymbol::Resistor, {a, line_y}, {a + kPartLength, line_y}, 0);
  b.LabelsAcross(SchematicSymbol::Resistor, {a + kPartLength / 2, line_y}, 0);
  b.Wire({a + kPartLength, line_y}, {out_x, line_y});
  // Meets the output pin's wire at y 0. With the wire on to the terminal, three ends give the dot.
  const SchematicPoint out_node{out_x, 0};
  b.Wire({out_x, line_y}, out_node);
  b.Wire({box.Right() + lead, 0}, out_node);
  const SchematicPoint out{out_x + 1.5, 0};
  b.Wire(out_node, out);
  b.Terminal(out, ends.out, true);

  // The resistor to ground, its labels on the left where nothing else is.
  const SchematicPoint low = PartDown(b, SchematicSymbol::Resistor, node_x, line_y, 1, false);
  b.Ground(low);
  return b.Finish();
}

// Adds lines under a finished drawing and enlarges its bounds to hold them. With no lines the
// schematic is unchanged.
void AddCaptions(Schematic& schematic, std::span<const std::string> lines) {
  SchematicBox& bounds = schematic.bounds;
  double top = bounds.Bottom() + 0.1;
  // The bounds already include the margin, so adding it back aligns the captions with the
  // drawing's own left edge.
  const double left = bounds.left + kMargin;
  for (const std::string& line : lines) {
    const double width = LabelWidth(line);
    schematic.labels.push_back({line,
                                {left, top, width, kLabelLineHeight},
                                SchematicLabelRole::Caption,
                                SchematicAlign::Left,
                                -1});
    // The box is widened by the margin on the left, right and bottom. The next line starts inside
    // the previous bottom margin, so the margin counts once: n lines add 0.1 + n line heights +
    // 0.3. Long lines extend the bounds to the right only.
    bounds = Union(bounds, {left - kMargin, top, width + 2 * kMargin, kLabelLineHeight + kMargin});
    top += kLabelLineHeight;
  }
}

}  // namespace brelune
