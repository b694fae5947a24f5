#include "ui/pictures/yield_histogram.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <utility>

namespace brelune::ui::pictures {
namespace {

constexpr double kPad = kPicturePad;

QString BandCaption(const YieldHistogramData& d) {
  return WantedCaption(d.wanted_text, d.wanted, d.tolerance_text, d.separator);
}

QString ShareCaption(const YieldHistogramData& d) {
  return QString::fromStdString(ShareText(d.inside, d.draws, d.separator)) +
         QStringLiteral(" dans la tolérance");
}

QString DrawsCaption(const YieldHistogramData& d) {
  QString text = QString::fromStdString(CountText(d.draws)) + QStringLiteral(" tirages");
  if (!d.spread_text.empty()) text += QStringLiteral(", ") + QString::fromStdString(d.spread_text);
  return text;
}

// Two texts on one line, the first ending at (or starting from) x1, the second starting at
// (or ending at) x2: outward when they fit there, else inward, kept within the line.
// Returns where the two texts went.
std::pair<QRectF, QRectF> PlacePair(QPainter& p, const QRectF& line, const QFont& font,
                                    const QString& first, double x1, const QString& second,
                                    double x2, bool outward_first) {
  const QFontMetricsF m(font);
  const double w1 = m.horizontalAdvance(first), w2 = m.horizontalAdvance(second);
  const auto clamp = [&](double left, double w) {
    return std::clamp(left, line.left(), std::max(line.left(), line.right() - w));
  };
  double l1 = clamp(outward_first ? x1 - w1 : x1, w1);
  double l2 = clamp(outward_first ? x2 : x2 - w2, w2);
  if (l1 + w1 + 6 > l2) {  // the other way round
    l1 = clamp(outward_first ? x1 : x1 - w1, w1);
    l2 = clamp(outward_first ? x2 - w2 : x2, w2);
  }
  if (l1 + w1 + 6 > l2) {  // still together: side by side about their middle
    const double middle = (x1 + x2) / 2;
    l1 = clamp(middle - w1 - 4, w1);
    l2 = clamp(middle + 4, w2);
  }
  p.setFont(font);
  const QRectF r1(l1, line.top(), w1 + 1, line.height()), r2(l2, line.top(), w2 + 1, line.height());
  p.drawText(r1, Qt::AlignLeft | Qt::AlignVCenter, first);
  p.drawText(r2, Qt::AlignLeft | Qt::AlignVCenter, second);
  return {r1, r2};
}

}  // namespace

YieldHistogramGeometry LayoutYieldHistogram(const YieldHistogramData& data, const QRectF& area,
                                            const QFont& font) {
  YieldHistogramGeometry g;
  const double base = FontPixels(font);
  const double line = QFontMetricsF(SizedFont(font, base)).height();
  const QRectF inner = area.adjusted(kPad, kPad, -kPad, -kPad);
  // The share as large as the width allows, from 1.2 times the text down to the text's own
  // size; the draws beside it when they fit there whole, else on a line of their own.
  const QString share = ShareCaption(data);
  const double share_at_base = QFontMetricsF(SizedFont(font, base, true)).horizontalAdvance(share);
  // Whole pixels, rounded down, so that a share that fits is not made too wide.
  g.title_pixels =
      std::max(std::floor(share_at_base > 0
                              ? std::clamp(base * inner.width() / share_at_base, base, base * 1.2)
                              : base * 1.2),
               std::round(base));
  const QFont title_font = SizedFont(font, g.title_pixels, true);
  // Too wide even so (the font's whole pixels may round it up): the share over two lines,
  // its number first.
  g.title_wrapped = QFontMetricsF(title_font).horizontalAdvance(share) > inner.width();
  const double title = QFontMetricsF(title_font).height() * (g.title_wrapped ? 2 : 1);
  const double share_width =
      std::min(inner.width(), QFontMetricsF(title_font).horizontalAdvance(share));
  const double draws_width =
      QFontMetricsF(SizedFont(font, base)).horizontalAdvance(DrawsCaption(data));
  g.title = QRectF(inner.left(), inner.top(), inner.width(), title);
  if (share_width + base + draws_width <= inner.width()) {
    g.draws = g.title.adjusted(share_width + base, 0, 0, 0);
    g.title.setWidth(share_width + 1);
  } else {
    g.draws = QRectF(inner.left(), g.title.bottom(), inner.width(), line);
  }
  g.band_line = QRectF(inner.left(), g.draws.bottom() + line * 0.2, inner.width(), line);
  g.ends_line = QRectF(inner.left(), inner.bottom() - line, inner.width(), line);
  g.plot = QRectF(QPointF(inner.left() + kPad, g.band_line.bottom() + line * 0.2),
                  QPointF(inner.right() - kPad, g.ends_line.top() - line * 0.4));

  g.Span(std::min({data.lowest, data.band_low, data.nominal}),
         std::max({data.highest, data.band_high, data.nominal}), 0.05);
  return g;
}

void PaintYieldHistogram(QPainter& p, const YieldHistogramData& data, const QRectF& area,
                         const QPalette& palette, const QFont& font) {
  const YieldHistogramGeometry g = LayoutYieldHistogram(data, area, font);
  const PictureColors c = ColorsOf(palette);
  const double base = FontPixels(font);
  p.save();
  p.setClipRect(area);

  // The title: the share within the band, then the draws.
  const QFont title_font = SizedFont(font, g.title_pixels, true);
  const QFont text_font = SizedFont(font, base);
  p.setPen(c.ink);
  p.setFont(title_font);
  // A picture narrower still keeps the share's beginning, its number.
  if (g.title_wrapped) {
    p.drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, ShareCaption(data));
  } else {
    p.drawText(
        g.title, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(title_font).elidedText(ShareCaption(data), Qt::ElideRight, g.title.width()));
  }
  p.setFont(text_font);
  p.setPen(c.faint);
  p.drawText(
      g.draws, Qt::AlignLeft | Qt::AlignVCenter,
      QFontMetricsF(text_font).elidedText(DrawsCaption(data), Qt::ElideRight, g.draws.width()));

  // The band, shaded over the plot, its ends written above it.
  const double band_left = g.X(data.band_low), band_right = g.X(data.band_high);
  p.fillRect(QRectF(QPointF(band_left, g.plot.top()), QPointF(band_right, g.plot.bottom())),
             c.band);

  // The bars, within the band in one colour and beyond it in the other.
  const double bins = static_cast<double>(data.bins.size());
  const int tallest = data.bins.empty() ? 0 : *std::max_element(data.bins.begin(), data.bins.end());
  if (tallest > 0) {
    const double width = data.highest - data.lowest;
    const QRectF inside(QPointF(band_left, g.plot.top()), QPointF(band_right, g.plot.bottom()));
    for (std::size_t i = 0; i < data.bins.size(); ++i) {
      if (data.bins[i] == 0) continue;
      double left = g.X(data.lowest + width * static_cast<double>(i) / bins);
      double right = g.X(data.lowest + width * static_cast<double>(i + 1) / bins);
      if (!(width > 0)) {  // one value: a single thin bar
        left = g.X(data.lowest) - 1.5;
        right = left + 3;
      }
      const double height = g.plot.height() * data.bins[i] / tallest;
      const QRectF bar(QPointF(left, g.plot.bottom() - height), QPointF(right, g.plot.bottom()));
      p.fillRect(bar, c.beyond);
      p.fillRect(bar.intersected(inside), c.within);
      // A hairline of the background between bars keeps them apart at any size.
      if (bar.width() > 4) {
        p.fillRect(QRectF(bar.right() - 0.5, bar.top(), 1, bar.height()), c.background);
      }
    }
  }

  // The baseline, the band's edges, the wanted value and the nominal one.
  p.setPen(QPen(c.faint, 1));
  p.drawLine(g.plot.bottomLeft(), g.plot.bottomRight());
  p.setPen(QPen(c.within, 1));
  p.drawLine(QPointF(band_left, g.band_line.center().y()), QPointF(band_left, g.plot.bottom()));
  p.drawLine(QPointF(band_right, g.band_line.center().y()), QPointF(band_right, g.plot.bottom()));
  p.setPen(QPen(c.ink, 1.2, Qt::DashLine));
  const double wanted_x = g.X(data.wanted);
  p.drawLine(QPointF(wanted_x, g.plot.top()), QPointF(wanted_x, g.plot.bottom()));
  const double mark = std::max(4.0, base * 0.45);
  const double nominal_x = g.X(data.nominal);
  p.setPen(Qt::NoPen);
  p.setBrush(c.ink);
  p.drawPolygon(QPolygonF({QPointF(nominal_x, g.plot.bottom()),
                           QPointF(nominal_x - mark / 2, g.plot.bottom() + mark),
                           QPointF(nominal_x + mark / 2, g.plot.bottom() + mark)}));

  // The exact worst case: solid lines at its ends, their values below.
  const double low_x = g.X(data.lowest), high_x = g.X(data.highest);
  p.setPen(QPen(c.ink, 1.6));
  p.drawLine(QPointF(low_x, g.plot.top()), QPointF(low_x, g.ends_line.top()));
  p.drawLine(QPointF(high_x, g.plot.top()), QPointF(high_x, g.ends_line.top()));

  p.setPen(c.ink);
  const auto [low_text, high_text] =
      PlacePair(p, g.band_line, text_font, TextOr(data.band_low_text, data.band_low, data.separator),
                band_left - 3, TextOr(data.band_high_text, data.band_high, data.separator),
                band_right + 3, true);
  // The wanted value and its tolerance between the band's ends, where there is room beside
  // their texts.
  const QString band_caption = BandCaption(data);
  const double caption_width = QFontMetricsF(text_font).horizontalAdvance(band_caption);
  if (caption_width + 8 < band_right - band_left) {
    p.setFont(text_font);
    const double left =
        std::clamp(wanted_x - caption_width / 2, band_left + 4, band_right - 4 - caption_width);
    const QRectF caption(left, g.band_line.top(), caption_width + 1, g.band_line.height());
    if (!caption.adjusted(-3, 0, 3, 0).intersects(low_text) &&
        !caption.adjusted(-3, 0, 3, 0).intersects(high_text)) {
      p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, band_caption);
    }
  }
  // "pire cas" where the line has room for it beside both ends.
  const QString lowest = TextOr(data.lowest_text, data.lowest, data.separator);
  const QString highest = TextOr(data.highest_text, data.highest, data.separator);
  const QString worst = QStringLiteral("pire cas ") + lowest;
  const QFontMetricsF text_metrics(text_font);
  const bool room =
      text_metrics.horizontalAdvance(worst) + text_metrics.horizontalAdvance(highest) + 12 <=
      g.ends_line.width();
  PlacePair(p, g.ends_line, text_font, room ? worst : lowest, low_x + 3, highest, high_x - 3,
            false);
  p.restore();
}

QString YieldHistogramDescription(const YieldHistogramData& d) {
  QString text = QString::fromStdString(ShareText(d.inside, d.draws, d.separator)) +
                 QStringLiteral(" des ") + QString::fromStdString(CountText(d.draws)) +
                 QStringLiteral(" tirages");
  if (!d.spread_text.empty()) {
    text += QStringLiteral(" (") + QString::fromStdString(d.spread_text) + QLatin1Char(')');
  }
  text += QStringLiteral(" dans la tolérance ") + BandCaption(d) + QStringLiteral(" (de ") +
          TextOr(d.band_low_text, d.band_low, d.separator) + QStringLiteral(" à ") +
          TextOr(d.band_high_text, d.band_high, d.separator) +
          QStringLiteral("). Pire cas exact de ") + TextOr(d.lowest_text, d.lowest, d.separator) +
          QStringLiteral(" à ") + TextOr(d.highest_text, d.highest, d.separator) +
          QStringLiteral(", nominal ") + QString::fromStdString(ValueText(d.nominal, d.separator)) +
          QLatin1Char('.');
  return text;
}

YieldHistogram::YieldHistogram(QWidget* parent)
    : PictureOf(QStringLiteral("Rendement"), QStringLiteral("rendement.png"), parent) {}

QString YieldHistogram::Description() const { return YieldHistogramDescription(data_); }

QSize YieldHistogram::sizeHint() const {
  const double line = QFontMetricsF(font()).height();
  return QSize(420, static_cast<int>(std::ceil(line * 12)));
}

void YieldHistogram::Paint(QPainter& painter, const QRectF& area, const QPalette& palette) const {
  PaintYieldHistogram(painter, data_, area, palette, font());
}

}  // namespace brelune::ui::pictures
