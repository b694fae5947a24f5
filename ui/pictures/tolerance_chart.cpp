/*
 * Turns a set of value ranges into a bar chart on one shared axis, and makes its rows answer the
 * mouse. Layout comes first and does no drawing: it works out the rectangles and text size from
 * the data, the area and the font. Painting and hit-testing each run that layout afresh, so
 * nothing is cached and a change of data, size or font needs no invalidation. Both match rows to
 * rectangles by index. The spoken description and the tooltips are built from the data alone,
 * without the layout.
 */
#include "ui/pictures/tolerance_chart.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace brelune::ui::pictures {
namespace {

constexpr double kPad = kPicturePad;
constexpr double kMinTextPixels = 7;  // below, rows show no text
const QString kWithinKey = QStringLiteral("toute la plage dans la tolérance");
const QString kBeyondKey = QStringLiteral("en sort");

// The call inside needs its namespace written out: this overload hides the four-argument one from
// plain lookup here.
QString WantedCaption(const ToleranceChartData& d) {
  return pictures::WantedCaption(d.wanted_text, d.wanted, d.tolerance_text, d.separator);
}

}  // namespace

// The order matters: header and legend take their heights first, the rows share what is left, the
// labels then settle the plot's left edge, and only then can values be turned into positions.
ToleranceChartGeometry LayoutToleranceChart(const ToleranceChartData& data, const QRectF& area,
                                            const QFont& font) {
  ToleranceChartGeometry g;
  const double base = FontPixels(font);
  g.font_pixels = base;
  const double line = QFontMetricsF(SizedFont(font, base)).height();
  const QRectF inner = area.adjusted(kPad, kPad, -kPad, -kPad);
  g.header = QRectF(inner.left(), inner.top(), inner.width(), 2 * line);
  // The legend's two keys on one line, or one under the other in a narrow chart.
  const QFontMetricsF legend_metrics(SizedFont(font, base));
  // Must add up to what the key lambda in PaintToleranceChart advances by: two swatches of 0.6 ×
  // 1.6 line, one line between the keys and 5 pixels before each text. With a line of 16 that is
  // 46.72 + 10 pixels on top of the texts. If the two differ, the painter may wrap into a line
  // that was not reserved.
  const double keys_width = legend_metrics.horizontalAdvance(kWithinKey) +
                            legend_metrics.horizontalAdvance(kBeyondKey) +
                            line * (2 * 0.6 * 1.6 + 1) + 10;
  const double legend_height = keys_width > inner.width() ? 2 * line : line;
  g.legend = QRectF(inner.left(), inner.bottom() - legend_height, inner.width(), legend_height);

  // The axis: every band and the tolerance band, with room on both sides.
  double low = std::min(data.band_low, data.band_high);
  double high = std::max(data.band_low, data.band_high);
  // Nominal values count as well, so that a mark lying outside its own bar still falls on the
  // axis.
  for (const ToleranceRow& r : data.rows) {
    low = std::min({low, r.lowest, r.nominal});
    high = std::max({high, r.highest, r.nominal});
  }
  g.Span(low, high, 0.06);

  const std::size_t n = data.rows.size();
  const double rows_top = g.header.bottom() + line * 0.3;
  const double rows_bottom = g.legend.top() - line * 0.5;
  // An area too short for header and legend would give a negative height; at zero the rows
  // collapse and lose their text.
  const double available = std::max(0.0, rows_bottom - rows_top);
  // As many rows as given fit; past a few hundred they merge into hairlines.
  g.row_height = n == 0 ? 0 : std::min(available / static_cast<double>(n), 2.0 * line);
  // Text as large as the rows allow, down to a legible size, then none.
  const double row_pixels = std::min(base, g.row_height / 1.3);
  // A row gives its text 1/1.3 of its height, so labels disappear once rows are thinner than about
  // 9.1 pixels (7 × 1.3).
  g.labels_shown = row_pixels >= kMinTextPixels;
  g.font_pixels = g.labels_shown ? row_pixels : base;

  double label_width = 0;
  if (g.labels_shown) {
    const auto widest = [&](double pixels) {
      const QFontMetricsF metrics(SizedFont(font, pixels));
      double widest = 0;
      for (const ToleranceRow& r : data.rows) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(r.label)));
      }
      return widest;
    };
    label_width = widest(row_pixels);
    // Labels wider than their share of a narrow chart: a smaller font first, down to four
    // fifths of the rows' own and never below the legible size; what is still too wide is
    // cut at its end (the tooltip has it whole).
    const double room = inner.width() * 0.45 - kPad;
    // In a very narrow chart the room can be negative, so even empty labels exceed it; the second
    // test then avoids dividing by zero.
    if (label_width > room && label_width > 0) {
      // With rows at 12 pixels and room for 120, a label 135 wide gets 10.7 pixels; one 200 wide
      // would need 7.2 and stops at 9.6, four fifths of 12. The width is then measured again,
      // because the lower limits can leave it too wide.
      g.font_pixels = std::max({row_pixels * room / label_width, row_pixels * 0.8, kMinTextPixels});
      if (g.font_pixels < row_pixels) label_width = widest(g.font_pixels);
    }
    // Still cut, and the rows tall enough for a line of text over a thin bar: each label
    // moves above its bar, across the whole chart.
    const double above_pixels = std::min(row_pixels, g.row_height * 0.6 / 1.2);
    // The size above a bar is at most half the row's height, so this needs rows of at least 14
    // pixels. A row of 20 gives text of up to 10 pixels in a strip of 12, and leaves 8 for the
    // bar.
    if (label_width > room && above_pixels >= kMinTextPixels) {
      g.labels_above = true;
      g.font_pixels = above_pixels;
      label_width = 0;
    } else {
      // The added padding is the gap before the bars. The painter takes it off again when it cuts
      // the text, so a label that fits is drawn whole.
      label_width = std::min(label_width + kPad, inner.width() * 0.45);
    }
  }
  const double plot_left = g.labels_above ? inner.left() : inner.left() + label_width + kPad;
  // Filled in before the loop below, which asks g.X() for positions on this plot. The width stays
  // at least one pixel however narrow the chart is.
  g.plot = QRectF(plot_left, rows_top, std::max(1.0, inner.right() - kPad - plot_left),
                  g.row_height * static_cast<double>(n));
  const double text_height = g.labels_above ? g.row_height * 0.6 : g.row_height;
  // Each pass adds one entry to rows, labels and bars, so index i means the same row in all three
  // and in data.rows.
  for (std::size_t i = 0; i < n; ++i) {
    const ToleranceRow& r = data.rows[i];
    const double top = rows_top + g.row_height * static_cast<double>(i);
    g.rows.emplace_back(inner.left(), top, inner.width(), g.row_height);
    if (g.labels_above) {
      g.labels.emplace_back(inner.left(), top, inner.width(), text_height);
    } else {
      g.labels.emplace_back(inner.left(), top, label_width, g.row_height);
    }
    const double bar_room = g.row_height - (g.labels_above ? text_height : 0);
    const double bar_top = top + (g.labels_above ? text_height : 0);
    // Half the room, but at least one pixel unless the room itself is thinner: 20 gives 10, 1.4
    // gives 1, 0.4 gives 0.4.
    const double bar_height = std::max(std::min(1.0, bar_room), bar_room * 0.5);
    double left = g.X(r.lowest), right = g.X(r.highest);
    if (right - left < 2) {  // a band of no width still shows
      const double middle = (left + right) / 2;
      left = middle - 1;
      right = middle + 1;
    }
    g.bars.emplace_back(left, bar_top + (bar_room - bar_height) / 2, right - left, bar_height);
  }
  return g;
}

void PaintToleranceChart(QPainter& p, const ToleranceChartData& data, const QRectF& area,
                         const QPalette& palette, const QFont& font) {
  const ToleranceChartGeometry g = LayoutToleranceChart(data, area, font);
  const PictureColors c = ColorsOf(palette);
  const double base = FontPixels(font);
  p.save();
  p.setClipRect(area);

  // SetSelected() stores its row unchecked, so the range is tested here: a negative row or one
  // past the end highlights nothing. Drawn first, so that the band and bars lie over it.
  if (data.selected >= 0 && static_cast<std::size_t>(data.selected) < g.rows.size()) {
    p.fillRect(g.rows[static_cast<std::size_t>(data.selected)], c.highlight);
  }

  // The band, its edges and the wanted value, over the rows and up into the header.
  const double band_left = g.X(data.band_low), band_right = g.X(data.band_high);
  // The header is two lines high, so this is the foot of its first line. The dashed line starts
  // there, under its caption, while the band's edges start at the header's bottom.
  const double top = g.header.top() + g.header.height() / 2, bottom = g.plot.bottom();
  p.fillRect(QRectF(QPointF(band_left, g.plot.top()), QPointF(band_right, bottom)), c.band);
  QPen edge(c.within, 1);
  p.setPen(edge);
  p.drawLine(QPointF(band_left, top + g.header.height() / 2), QPointF(band_left, bottom));
  p.drawLine(QPointF(band_right, top + g.header.height() / 2), QPointF(band_right, bottom));
  QPen wanted(c.ink, 1.2, Qt::DashLine);
  p.setPen(wanted);
  const double wanted_x = g.X(data.wanted);
  p.drawLine(QPointF(wanted_x, top), QPointF(wanted_x, bottom));

  // Header: the wanted value on its line, the band's ends below it, kept inside the chart.
  const QFont text_font = SizedFont(font, base);
  const QFontMetricsF metrics(text_font);
  // A negative align ends the text at x, a positive one starts it there, and zero centres it.
  const auto place = [&](const QString& text, double x, int align, double y, bool bold) {
    const QFont f = SizedFont(font, base, bold);
    p.setFont(f);
    const double w = QFontMetricsF(f).horizontalAdvance(text);
    double left = align < 0 ? x - w : align > 0 ? x : x - w / 2;
    // In a header from 0 to 300, a text 80 wide centred on 290 moves from 250 to 220. The inner
    // max keeps the clamp's bounds in order when the text is wider than the header; it then starts
    // at the left edge.
    left = std::clamp(left, g.header.left(), std::max(g.header.left(), g.header.right() - w));
    p.drawText(QRectF(left, y, w + 1, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
  };
  p.setPen(c.ink);
  place(WantedCaption(data), wanted_x, 0, g.header.top(), true);
  // Without a tolerance the band is the wanted value alone: no ends to write.
  if (data.band_high > data.band_low) {
    place(TextOr(data.band_low_text, data.band_low, data.separator), band_left - 3, -1,
          g.header.top() + metrics.height(), false);
    place(TextOr(data.band_high_text, data.band_high, data.separator), band_right + 3, +1,
          g.header.top() + metrics.height(), false);
  }

  // The bars: solid within; light with solid ends where they leave the band.
  for (std::size_t i = 0; i < data.rows.size(); ++i) {
    const ToleranceRow& r = data.rows[i];
    const QRectF bar = g.bars[i];
    // The row's own flag decides, not the pixels: a very narrow bar was widened by the layout and
    // may cross an edge it does not really pass.
    if (r.within) {
      p.fillRect(bar, c.within);
    } else {
      QColor light = c.beyond;
      light.setAlphaF(0.35f);
      p.fillRect(bar, light);
      // With the band from 60 to 100, a bar from 40 to 120 gives 40–60 and 100–120. A bar starting
      // at 70 gives a low part of width −10, which the width test below drops.
      const QRectF outside_low(QPointF(bar.left(), bar.top()),
                               QPointF(std::min(bar.right(), band_left), bar.bottom()));
      const QRectF outside_high(QPointF(std::max(bar.left(), band_right), bar.top()),
                                QPointF(bar.right(), bar.bottom()));
      if (outside_low.width() > 0) p.fillRect(outside_low, c.beyond);
      if (outside_high.width() > 0) p.fillRect(outside_high, c.beyond);
      p.setPen(QPen(c.beyond, 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(bar.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // The nominal value: a mark across the bar.
    const double x = g.X(r.nominal);
    // This is half the mark's length. Beside labels the mark spans 1.7 bar heights; under labels
    // only 1.2, which keeps it out of the text above. It is never shorter than 4 pixels.
    const double reach = std::max(bar.height() * (g.labels_above ? 0.6 : 0.85), 2.0);
    p.setPen(QPen(c.ink, std::max(1.5, g.row_height * 0.08)));
    p.drawLine(QPointF(x, bar.center().y() - reach), QPointF(x, bar.center().y() + reach));
    if (g.labels_shown) {
      const QFont f = SizedFont(font, g.font_pixels);
      p.setFont(f);
      p.setPen(c.ink);
      const QString text = QFontMetricsF(f).elidedText(QString::fromStdString(r.label),
                                                       Qt::ElideRight, g.labels[i].width() - kPad);
      p.drawText(g.labels[i], Qt::AlignLeft | Qt::AlignVCenter, text);
    }
  }

  // The legend.
  p.setFont(text_font);
  double x = g.legend.left();
  double y = g.legend.top();
  const double swatch = metrics.height() * 0.6;
  // Moves x and y on for the next key. The first key never wraps, since x is still at the left
  // edge; a later one that does not fit starts a new line. An invalid outline colour means no
  // outline.
  const auto key = [&](const QColor& fill, const QColor& outline, const QString& text) {
    const double w = metrics.horizontalAdvance(text);
    if (x > g.legend.left() && x + swatch * 1.6 + 5 + w > g.legend.right()) {
      x = g.legend.left();
      y += metrics.height();
    }
    const QRectF box(x, y + (metrics.height() - swatch) / 2, swatch * 1.6, swatch);
    p.fillRect(box, fill);
    if (outline.isValid()) {
      p.setPen(QPen(outline, 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p.setPen(c.ink);
    p.drawText(QRectF(box.right() + 5, y, w + 1, metrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(text, Qt::ElideRight, g.legend.right() - box.right() - 5));
    x = box.right() + 5 + w + metrics.height();
  };
  key(c.within, QColor(), kWithinKey);
  QColor light = c.beyond;
  light.setAlphaF(0.35f);
  key(light, c.beyond, kBeyondKey);
  p.restore();
}

// Serves both the tooltip and the full description, so the two word a row alike.
QString RowDescription(const ToleranceChartData& d, const ToleranceRow& r) {
  return QString::fromStdString(r.label) + QStringLiteral(" : de ") +
         TextOr(r.lowest_text, r.lowest, d.separator) + QStringLiteral(" à ") +
         TextOr(r.highest_text, r.highest, d.separator) + QStringLiteral(", nominal ") +
         TextOr(r.nominal_text, r.nominal, d.separator) +
         (r.within ? QStringLiteral(", dans la tolérance.") : QStringLiteral(", en sort."));
}

// Unlike the header, this states the band's ends even when they are equal. With no rows, only the
// first sentence remains.
QString ToleranceChartDescription(const ToleranceChartData& d) {
  QString text = QStringLiteral("Voulu ") + WantedCaption(d) + QStringLiteral(" (de ") +
                 TextOr(d.band_low_text, d.band_low, d.separator) + QStringLiteral(" à ") +
                 TextOr(d.band_high_text, d.band_high, d.separator) + QStringLiteral(").");
  for (const ToleranceRow& r : d.rows) text += QLatin1Char(' ') + RowDescription(d, r);
  return text;
}

ToleranceChart::ToleranceChart(QWidget* parent)
    : PictureOf(QStringLiteral("Tolérances des réponses"), QStringLiteral("tolérances.png"),
                parent) {}

// Only repaints, without emitting RowClicked, so a table can call it in answer to that signal
// without starting a loop.
void ToleranceChart::SetSelected(int row) {
  data_.selected = row;
  update();
}

QString ToleranceChart::Description() const { return ToleranceChartDescription(data_); }

QSize ToleranceChart::sizeHint() const {
  const double line = QFontMetricsF(font()).height();
  // Counted as 3 to 12 rows: an empty chart still asks for 9.3 lines of height, and more than 12
  // rows ask for no more than 23.7 and become thinner instead.
  const double rows = static_cast<double>(std::max<std::size_t>(data_.rows.size(), 3));
  return QSize(480, static_cast<int>(std::ceil(line * (4.5 + 1.6 * std::min(rows, 12.0)))));
}

void ToleranceChart::Paint(QPainter& painter, const QRectF& area, const QPalette& palette) const {
  PaintToleranceChart(painter, data_, area, palette, font());
}

// The strips span the label and the bar, so a point on either finds the row. They match the
// picture as long as Paint() is given the widget's whole rectangle. On an edge shared by two rows,
// the upper one wins.
int ToleranceChart::RowAt(QPointF point) const {
  const ToleranceChartGeometry g = LayoutToleranceChart(data_, QRectF(rect()), font());
  for (std::size_t i = 0; i < g.rows.size(); ++i) {
    if (g.rows[i].contains(point)) return static_cast<int>(i);
  }
  return -1;
}

bool ToleranceChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int row = RowAt(help->pos());
    if (row >= 0) {
      QToolTip::showText(help->globalPos(),
                         RowDescription(data_, data_.rows[static_cast<std::size_t>(row)]), this);
    } else {
      QToolTip::hideText();
    }
    // Handled even when no row was hit, so the base class never sees a tooltip event.
    return true;
  }
  return PictureOf::event(event);
}

// A left click on a row emits the signal but leaves the selection alone; whoever listens has to
// call SetSelected(). The base class gets every press afterwards, whatever the button.
void ToleranceChart::mousePressEvent(QMouseEvent* event) {
  const int row = RowAt(event->position());
  if (event->button() == Qt::LeftButton && row >= 0) emit RowClicked(row);
  PictureOf::mousePressEvent(event);
}

}  // namespace brelune::ui::pictures
