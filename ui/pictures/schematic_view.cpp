/*
 * Draws an electrical schematic, given in grid units, into a rectangle of pixels, and words the
 * same schematic as text for the accessible description. PaintSchematic first sizes the captions
 * and sets a strip aside for them, then builds a Mapper that turns grid positions into pixels and
 * hands it to the painters of blocks, parts, arrows and grounds. The order of painting matters:
 * filled shapes cover the wires drawn before them, and the labels come after the symbols, on top.
 * SchematicView ties this to the widget and takes its preferred and minimum sizes from the
 * schematic's bounds.
 */
#include "ui/pictures/schematic_view.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace brelune::ui::pictures {
namespace {

// Pixels per grid unit at most: beyond, the drawing stays this size, centred.
constexpr double kMaxScale = 56;
constexpr double kHintScale = 40;
constexpr double kMinimumScale = 18;  // labels of about 7 pixels
// A label's font as a share of a unit: a line of text fills kLabelLineHeight.
constexpr double kFontShare = 0.4;

// Maps grid units to pixels with one scale for both directions, so shapes keep their proportions,
// and centres the result. Bounds of 10 by 5 in an area of 400 by 300 give min(40, 60, 56) = 40:
// the drawing is 400 by 200, with 50 pixels free above and below. The bounds must have a positive
// width and height, since both are divisors.
class Mapper {
 public:
  Mapper(const SchematicBox& bounds, const QRectF& area) {
    scale_ = std::min({area.width() / bounds.width, area.height() / bounds.height, kMaxScale});
    origin_ =
        QPointF(area.left() + (area.width() - bounds.width * scale_) / 2 - bounds.left * scale_,
                area.top() + (area.height() - bounds.height * scale_) / 2 - bounds.top * scale_);
  }
  QPointF operator()(SchematicPoint p) const { return origin_ + QPointF(p.x, p.y) * scale_; }
  QPointF operator()(double x, double y) const { return (*this)(SchematicPoint{x, y}); }
  QRectF operator()(const SchematicBox& b) const {
    return QRectF((*this)(b.left, b.top), QSizeF(b.width, b.height) * scale_);
  }
  double Length(double units) const { return units * scale_; }
  double scale() const { return scale_; }

 private:
  double scale_ = 1;
  QPointF origin_;
};

QFont LabelFont(const QFont& base, double pixels, SchematicLabelRole role) {
  QFont font = base;
  // Pin labels are smaller than the rest: at 12 pixels they get 9.6, rounded to 10.
  const double share = role == SchematicLabelRole::Pin ? 0.8 : 1.0;
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * share))));
  font.setBold(role == SchematicLabelRole::PartValue);
  return font;
}

// The largest label font, up to the grid's own, under which every text fits its box.
double FittedFontPixels(const Schematic& s, const Mapper& map, const QFont& base) {
  double pixels = kFontShare * map.scale();
  // Text width does not follow the font size exactly, because sizes are rounded to whole pixels,
  // so the fit is measured again after each shrink, three times at most. A 50-pixel text in a
  // 40-pixel box gives a factor of 0.8, and a size of 20 becomes 15.68 with the 2 percent to
  // spare.
  for (int round = 0; round < 3; ++round) {
    double factor = 1;
    for (const SchematicLabel& label : s.labels) {
      if (label.role == SchematicLabelRole::Caption) continue;  // written apart
      const QFontMetricsF metrics(LabelFont(base, pixels, label.role));
      const double width = metrics.horizontalAdvance(QString::fromStdString(label.text));
      if (width > 0) factor = std::min(factor, map.Length(label.box.width) / width);
    }
    if (factor >= 1) break;
    pixels *= factor * 0.98;
  }
  return pixels;
}

// Draws the two leads up to the body, then a box for a resistor or two plates for any other
// symbol. The first lead runs from end a to the body's left or top edge, so a is expected on that
// side and b on the opposite one.
void PaintPart(QPainter& p, const SchematicPart& part, const Mapper& map, const QPen& pen) {
  // Ends at exactly the same height make a horizontal part; anything else is drawn as vertical,
  // both leads at a body edge using a's x.
  const bool across = part.a.y == part.b.y;
  const QRectF body = map(part.body);
  const QPointF a = map(part.a), b = map(part.b);
  p.setPen(pen);
  if (part.symbol == SchematicSymbol::Resistor) {
    if (across) {
      p.drawLine(a, QPointF(body.left(), a.y()));
      p.drawLine(QPointF(body.right(), a.y()), b);
    } else {
      p.drawLine(a, QPointF(a.x(), body.top()));
      p.drawLine(QPointF(a.x(), body.bottom()), b);
    }
    // Blocks and arrows leave a fill brush on the painter, which would otherwise colour the body.
    p.setBrush(Qt::NoBrush);
    p.drawRect(body);
    return;
  }
  // Two plates, drawn thicker than the leads.
  QPen plate = pen;
  plate.setWidthF(pen.widthF() * 1.7);
  // The wires' round caps would make the plates stick out beyond the body's edges.
  plate.setCapStyle(Qt::FlatCap);
  if (across) {
    p.drawLine(a, QPointF(body.left(), a.y()));
    p.drawLine(QPointF(body.right(), a.y()), b);
    p.setPen(plate);
    p.drawLine(body.topLeft(), body.bottomLeft());
    p.drawLine(body.topRight(), body.bottomRight());
  } else {
    p.drawLine(a, QPointF(a.x(), body.top()));
    p.drawLine(QPointF(a.x(), body.bottom()), b);
    p.setPen(plate);
    p.drawLine(body.topLeft(), body.topRight());
    p.drawLine(body.bottomLeft(), body.bottomRight());
  }
}

void PaintGround(QPainter& p, const SchematicTerminal& t, const Mapper& map, const QPen& pen) {
  p.setPen(pen);
  const double x = t.at.x, y = t.at.y;
  p.drawLine(map(x, y), map(x, y + 0.25));
  const double halves[] = {0.45, 0.28, 0.11};
  for (int i = 0; i < 3; ++i) {
    // The bars lie 0.25, 0.41 and 0.57 units below the terminal, each shorter than the one above.
    const double bar_y = y + 0.25 + 0.16 * i;
    p.drawLine(map(x - halves[i], bar_y), map(x + halves[i], bar_y));
  }
}

void PaintArrow(QPainter& p, const SchematicArrow& arrow, const Mapper& map, const QPen& pen,
                const QColor& ink) {
  const QPointF from = map(arrow.from), to = map(arrow.to);
  const QPointF along = to - from;
  const double length = std::hypot(along.x(), along.y());
  // Arrows without a length have no direction, and the next line would divide by zero.
  if (length <= 0) return;
  const QPointF unit = along / length, side(-unit.y(), unit.x());
  const double head = map.Length(0.24), half = map.Length(0.1);
  QPen thin = pen;
  thin.setWidthF(std::max(1.0, pen.widthF() * 0.7));
  p.setPen(thin);
  // The shaft stops inside the head, so that its end does not blunt the point.
  p.drawLine(from, to - unit * head * 0.9);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPolygon(QPolygonF({to, to - unit * head + side * half, to - unit * head - side * half}));
}

void PaintBlock(QPainter& p, const SchematicBlock& block, const Mapper& map, const QPen& pen,
                const QColor& background) {
  p.setPen(pen);
  // Pins go first: the filled body then hides whatever part of them, or of a wire, lies under it.
  for (const SchematicPin& pin : block.pins) p.drawLine(map(pin.base), map(pin.end));
  p.setBrush(background);
  const QRectF box = map(block.box);
  if (block.kind == SchematicBlockKind::Regulator) {
    p.drawRect(box);
  } else {
    p.drawPolygon(
        QPolygonF({box.topLeft(), box.bottomLeft(), QPointF(box.right(), box.center().y())}));
  }
}

int AlignFlags(SchematicAlign align) {
  switch (align) {
    case SchematicAlign::Left:
      return Qt::AlignLeft | Qt::AlignVCenter;
    case SchematicAlign::Center:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case SchematicAlign::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
  }
  // Reached only by a value outside the enumerators.
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

namespace {

// What the drawing covers without its captions: the captions are written under it in the
// window's own text size, so that a long formula neither shrinks the drawing nor its labels.
SchematicBox DrawingBounds(const Schematic& s) {
  // The box starts inside out, each side at the opposite edge of the full bounds, so that the
  // first point added pulls the sides in to itself and later ones widen them.
  double left = s.bounds.Right(), top = s.bounds.Bottom(), right = s.bounds.left,
         bottom = s.bounds.top;
  const auto add = [&](double x, double y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  };
  const auto add_box = [&](const SchematicBox& b) {
    add(b.left, b.top);
    add(b.Right(), b.Bottom());
  };
  for (const SchematicWire& w : s.wires) add(w.a.x, w.a.y), add(w.b.x, w.b.y);
  for (const SchematicPart& part : s.parts) add_box(part.body), add(part.a.x, part.a.y);
  for (const SchematicTerminal& t : s.terminals) add_box(t.box);
  for (const SchematicBlock& b : s.blocks) add_box(b.box);
  for (const SchematicLabel& l : s.labels) {
    if (l.role != SchematicLabelRole::Caption) add_box(l.box);
  }
  // With nothing to enclose, or only a flat line, the full bounds serve instead, which keeps the
  // scale's divisors above zero.
  if (right <= left || bottom <= top) return s.bounds;
  constexpr double kPad = 0.3;
  // Content from 1 to 5 becomes a box starting at 0.7 and 4.6 wide.
  return {left - kPad, top - kPad, right - left + 2 * kPad, bottom - top + 2 * kPad};
}

}  // namespace

void PaintSchematic(QPainter& p, const Schematic& s, const QRectF& area, const QPalette& palette) {
  if (s.bounds.width <= 0 || s.bounds.height <= 0 || area.isEmpty()) return;
  const PictureColors colors = ColorsOf(palette);
  QStringList captions;
  for (const SchematicLabel& l : s.labels) {
    if (l.role == SchematicLabelRole::Caption) captions << QString::fromStdString(l.text);
  }
  // The captions' font: the window's, smaller only where a line would not fit (7 px at least),
  // and then elided.
  QFont caption_font = p.font();
  if (!captions.isEmpty()) {
    double pixels = QFontInfo(caption_font).pixelSize();
    for (const QString& line : captions) {
      const double width = QFontMetricsF(caption_font).horizontalAdvance(line);
      if (width > area.width()) pixels = std::min(pixels, pixels * area.width() / width);
    }
    // Rounded down, since rounding up could make a line that just fits too wide again.
    caption_font.setPixelSize(std::max(7, static_cast<int>(std::floor(pixels))));
  }
  const QFontMetricsF caption_metrics(caption_font);
  const double caption_height =
      captions.isEmpty() ? 0 : captions.size() * caption_metrics.lineSpacing() + 4;
  QRectF drawing_area = area.adjusted(0, 0, 0, -caption_height);
  // When the captions would leave the drawing less than a third of the height, it takes the whole
  // area back, and the captions may then overlap it.
  if (drawing_area.height() < area.height() / 3) drawing_area = area;
  const SchematicBox drawing = captions.isEmpty() ? s.bounds : DrawingBounds(s);
  const Mapper map(drawing, drawing_area);
  p.save();
  // Strokes at the edge may spill over by 4 pixels, the same margin SchematicView::Paint keeps
  // around the area.
  p.setClipRect(area.adjusted(-4, -4, 4, 4));
  QPen pen(colors.ink, std::max(1.0, map.Length(0.045)), Qt::SolidLine, Qt::RoundCap,
           Qt::RoundJoin);

  p.setPen(pen);
  for (const SchematicWire& w : s.wires) p.drawLine(map(w.a), map(w.b));
  for (const SchematicBlock& b : s.blocks) PaintBlock(p, b, map, pen, colors.background);
  for (const SchematicPart& part : s.parts) PaintPart(p, part, map, pen);
  for (const SchematicArrow& a : s.arrows) PaintArrow(p, a, map, pen, colors.ink);
  for (const SchematicTerminal& t : s.terminals) {
    if (t.kind == SchematicTerminalKind::Ground) {
      PaintGround(p, t, map, pen);
      continue;
    }
    p.setPen(pen);
    // Filled with the background, so that the end of a wire does not show inside the circle.
    p.setBrush(colors.background);
    const double r = std::max(map.Length(0.12), 2.5);
    p.drawEllipse(map(t.at), r, r);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(colors.ink);
  // The floor tied to the pen keeps a junction wider than the lines it joins, even in a small
  // drawing.
  const double dot = std::max(map.Length(0.09), pen.widthF() * 1.6);
  for (const SchematicPoint j : s.junctions) p.drawEllipse(map(j), dot, dot);

  const double pixels = FittedFontPixels(s, map, p.font());
  p.setPen(colors.ink);
  // Taken before the loop changes the painter's font, so each label is sized from the window's
  // font and not from the previous label's.
  const QFont base = p.font();
  for (const SchematicLabel& label : s.labels) {
    if (label.role == SchematicLabelRole::Caption) continue;
    p.setFont(LabelFont(base, pixels, label.role));
    p.drawText(map(label.box), AlignFlags(label.align) | Qt::TextDontClip,
               QString::fromStdString(label.text));
  }
  // The captions under the drawing, left-aligned with it.
  p.setFont(caption_font);
  const double drawn_left = map(drawing.left, drawing.top).x();
  const double left = std::max(area.left(), std::min(drawn_left, area.right() - area.width()));
  // Just under the drawing, or higher if the last caption would otherwise run past the bottom of
  // the area.
  double y = std::min(area.bottom() - caption_height + 2,
                      map(drawing.left, drawing.Bottom()).y() + 2);
  for (const QString& line : captions) {
    const double room = area.right() - left;
    const QString shown = caption_metrics.elidedText(line, Qt::ElideRight, room);
    p.drawText(QRectF(left, y, room, caption_metrics.lineSpacing()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, shown);
    y += caption_metrics.lineSpacing();
  }
  p.restore();
}

// Gives the title, the parts in order of their part number, then the captions, for example "Title
// : R1 = 10k, R2 = 22k. Caption." Names and values come from the labels carrying the part's
// number, so a part without such a label keeps its place with an empty text.
QString SchematicDescription(const Schematic& s) {
  QString text = QString::fromStdString(s.title);
  QStringList parts;
  // Pointers into the schematic's own parts, which stay valid as it is not modified here; sorting
  // them leaves the drawing order alone.
  std::vector<const SchematicPart*> ordered;
  for (const SchematicPart& part : s.parts) ordered.push_back(&part);
  std::sort(ordered.begin(), ordered.end(),
            [](const SchematicPart* a, const SchematicPart* b) { return a->part < b->part; });
  for (const SchematicPart* part : ordered) {
    QString name, value;
    for (const SchematicLabel& l : s.labels) {
      if (l.part != part->part) continue;
      if (l.role == SchematicLabelRole::PartName) name = QString::fromStdString(l.text);
      if (l.role == SchematicLabelRole::PartValue) value = QString::fromStdString(l.text);
    }
    parts << name + QStringLiteral(" = ") + value;
  }
  if (!parts.isEmpty()) text += QStringLiteral(" : ") + parts.join(QStringLiteral(", "));
  text += QLatin1Char('.');
  for (const SchematicLabel& l : s.labels) {
    if (l.role == SchematicLabelRole::Caption) {
      text += QLatin1Char(' ') + QString::fromStdString(l.text) + QLatin1Char('.');
    }
  }
  return text;
}

SchematicView::SchematicView(QWidget* parent)
    : PictureOf(QStringLiteral("Schéma"), QStringLiteral("schéma.png"), parent) {}

QString SchematicView::Description() const { return SchematicDescription(data_); }

// Bounds of 10 by 5 units ask for 400 by 200 pixels; an empty schematic still asks for 160 by 100.
QSize SchematicView::sizeHint() const {
  return QSize(static_cast<int>(std::ceil(data_.bounds.width * kHintScale)),
               static_cast<int>(std::ceil(data_.bounds.height * kHintScale)))
      .expandedTo(QSize(160, 100));
}

// Replaces the base class's height of six text lines, as legibility depends here on the scale: 10
// by 5 units need at least 180 by 90 pixels.
QSize SchematicView::minimumSizeHint() const {
  return QSize(static_cast<int>(std::ceil(data_.bounds.width * kMinimumScale)),
               static_cast<int>(std::ceil(data_.bounds.height * kMinimumScale)))
      .expandedTo(QSize(80, 50));
}

void SchematicView::Paint(QPainter& painter, const QRectF& area, const QPalette& palette) const {
  PaintSchematic(painter, data_, area.adjusted(4, 4, -4, -4), palette);
}

}  // namespace brelune::ui::pictures
