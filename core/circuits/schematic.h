#pragma once

// A circuit's drawing as data, before anything is painted: the symbols, wires, terminals
// and labels of each task's circuit, placed on an abstract grid (a resistor's leads span
// kPartLength units; y grows downward). Label boxes are sized from their texts' length,
// kLabelCharWidth per character and kLabelLineHeight per line, and never overlap one
// another, a wire or a symbol; a painter picks the font that fits them. Everything here is
// plain data so that it can be checked without painting.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brelune {

inline constexpr double kPartLength = 2.4;
inline constexpr double kLabelLineHeight = 0.5;
inline constexpr double kLabelCharWidth = 0.3;

struct SchematicPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const SchematicPoint&, const SchematicPoint&) = default;
};

struct SchematicBox {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double Right() const { return left + width; }
  double Bottom() const { return top + height; }
};

enum class SchematicSymbol : std::uint8_t { Resistor, Capacitor };

// A two-pin part: its leads run from pin `a` to pin `b`, across or down, its body in the
// middle (the resistor's rectangle, the capacitor's two plates, outlined by `body`).
struct SchematicPart {
  SchematicSymbol symbol = SchematicSymbol::Resistor;
  SchematicPoint a;
  SchematicPoint b;
  SchematicBox body;
  int part = 0;  // the index of its texts in the layout's input
};

// A straight wire, across or down.
struct SchematicWire {
  SchematicPoint a;
  SchematicPoint b;
};

// An open terminal (a small circle) or the ground symbol hanging below its point.
enum class SchematicTerminalKind : std::uint8_t { Open, Ground };
struct SchematicTerminal {
  SchematicTerminalKind kind = SchematicTerminalKind::Open;
  SchematicPoint at;
  SchematicBox box;  // what the symbol covers
  std::string name;  // "Vin", "Vout"; "GND" for the ground; empty for a network's ends
};

// A pin of a block: its lead from the block's outline (`base`) to where wires join (`end`).
struct SchematicPin {
  std::string name;  // "OUT", "FB", "ADJ", "+", ...
  SchematicPoint base;
  SchematicPoint end;
};

// A regulator's box, or an amplifier's triangle (its left side the box's, its point at the
// middle of the box's right side).
enum class SchematicBlockKind : std::uint8_t { Regulator, Amplifier };
struct SchematicBlock {
  SchematicBlockKind kind = SchematicBlockKind::Regulator;
  SchematicBox box;
  std::vector<SchematicPin> pins;
};

enum class SchematicLabelRole : std::uint8_t {
  PartName,   // "R1"
  PartValue,  // "4.7k"
  Terminal,   // "Vin", "Vout"
  Pin,        // a block's pin, inside the block
  Reference,  // the voltage a regulator holds across a resistor: "Vref"
  Caption,    // a line of text under the drawing
};
enum class SchematicAlign : std::uint8_t { Left, Center, Right };
struct SchematicLabel {
  std::string text;  // UTF-8
  SchematicBox box;
  SchematicLabelRole role = SchematicLabelRole::Caption;
  SchematicAlign align = SchematicAlign::Left;
  int part = -1;  // the part it names or gives the value of
};

// A voltage arrow beside a part, its head at `to`.
struct SchematicArrow {
  SchematicPoint from;
  SchematicPoint to;
};

struct Schematic {
  std::string title;  // what the drawing shows, in words: "Pont diviseur", "Réseau R1 + R2"
  std::vector<SchematicPart> parts;
  std::vector<SchematicWire> wires;
  std::vector<SchematicTerminal> terminals;
  std::vector<SchematicPoint> junctions;  // dots where three or more connections meet
  std::vector<SchematicBlock> blocks;
  std::vector<SchematicLabel> labels;
  std::vector<SchematicArrow> arrows;
  SchematicBox bounds;  // everything, labels included, with a small margin
};

// A part's name and value as shown: {"R1", "4.7k"}.
struct SchematicText {
  std::string name;
  std::string value;
};

// The texts of the circuit's ends.
struct SchematicEnds {
  std::string in = "Vin";
  std::string out = "Vout";
  std::string reference = "Vref";
};

// The width of a label's text: its characters (UTF-8 code points) times kLabelCharWidth.
double LabelWidth(std::string_view text);

// A network from its shape pattern ("A + (B // C)"), between two terminals: series chains
// across, parallel branches stacked, parts[i] for the pattern's letter 'A' + i. Serves the
// pair in series or in parallel too ("A + B", "A // B"). Raises Error for a text that is
// not a pattern or a count of texts that does not match it.
Schematic NetworkSchematic(std::string_view pattern, bool capacitors,
                           std::span<const SchematicText> parts);

// A time constant: R from Vin to Vout, C from Vout to ground.
Schematic TimeConstantSchematic(const SchematicText& resistor, const SchematicText& capacitor,
                                const SchematicEnds& ends = {});

// A divider: the upper resistor from Vin to the tap, Vout at the tap, the lower one to
// ground.
Schematic DividerSchematic(const SchematicText& upper, const SchematicText& lower,
                           const SchematicEnds& ends = {});

// A divider under a load: the load from the tap to the lower resistor's ground, beside it,
// Vout past it.
Schematic LoadedDividerSchematic(const SchematicText& upper, const SchematicText& lower,
                                 const SchematicText& load, const SchematicEnds& ends = {});

// A regulator's feedback pair: the upper resistor from OUT to the middle node, the lower
// one from there to ground. With a feedback pin (FB, and a GND pin) the reference lies
// across the lower resistor; the adjustable form (ADJ) holds it across the upper one.
enum class RegulatorForm : std::uint8_t { Feedback, Adjust };
Schematic RegulatorSchematic(RegulatorForm form, const SchematicText& upper,
                             const SchematicText& lower, const SchematicEnds& ends = {});

// A non-inverting amplifier: Vin on the + input, `feedback` from the output to the - input,
// `ground` from the - input to ground (gain 1 + feedback / ground).
Schematic AmplifierSchematic(const SchematicText& feedback, const SchematicText& ground,
                             const SchematicEnds& ends = {});

// Lines of text under the drawing ("Vout = 3.3 V"), the bounds grown to hold them.
void AddCaptions(Schematic& schematic, std::span<const std::string> lines);

}  // namespace brelune
