// The chart's bars against the exact bands: rows made from the core's exact band, their
// ends and verdicts checked on GMP rationals worked from the parts' digits, the bars placed
// at those ends, and the rows within drawn apart from those that leave the band, down to a
// band that ends exactly on the tolerance's edge.
#include "ui/pictures/tolerance_chart.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include "core/circuits/band_picture.h"
#include "core/circuits/tolerance_band.h"
#include "tests/core/exact_oracle.h"
#include "tests/pictures/sample_pictures.h"

namespace brelune::ui::pictures {

using exact_oracle::Cmp;
using exact_oracle::Q;
using exact_oracle::ToQ;

class ToleranceChartTest : public QObject {
  Q_OBJECT

 private slots:
  void BarsAreTheExactBands() {
    const struct {
      const OperationRow* row;
      const char *a, *b, *percent;
      bool within;  // as worked by hand
    } cases[] = {
        {&kSumRow, "4.7k", "5.3k", "5", true},       // exactly 9.5k to 10.5k: on the edges
        {&kSumRow, "4.7k", "5.3k", "5.001", false},  // a hair beyond both
        {&kProductOverSumRow, "18k", "22k", "1", true},
        {&kSumRow, "10k", "1k", "1", false},  // wholly above
        {&kProductOverSumRow, "15k", "30k", "5", true},
        {&kSumRow, "9.1k", "1.2k", "2", false},  // 10.094k to 10.506k: crosses the upper edge
    };
    const ExactDecimal wanted = samples::D("10k"), tolerance = samples::D("5");
    const WantedBand band = WantedBandOf(wanted, tolerance);
    const Q q_wanted = ToQ(wanted);
    const Q q_low = q_wanted - q_wanted * ToQ(tolerance) / Q(100);
    const Q q_high = q_wanted + q_wanted * ToQ(tolerance) / Q(100);

    ToleranceChartData data;
    data.wanted = ToDouble(wanted);
    data.band_low = ToDouble(band.low);
    data.band_high = ToDouble(band.high);
    data.tolerance_text = "5 %";
    std::vector<std::pair<Q, Q>> oracle;
    for (const auto& c : cases) {
      const ExactDecimal a = samples::D(c.a), b = samples::D(c.b), p = samples::D(c.percent);
      const ToleranceBand exact = *PairBand(*c.row, a, b, p, p);
      const BandPicture picture = PictureOfBand(*c.row->exact(a, b), exact, band);
      // The oracle's corners: both parts low, both high (each row here rises in both).
      const Q share = ToQ(p) / Q(100);
      const auto value = [&](const Q& x, const Q& y) {
        return c.row->operation == Operation::Sum ? x + y : Q(1) / (Q(1) / x + Q(1) / y);
      };
      const Q low = value(ToQ(a) * (Q(1) - share), ToQ(b) * (Q(1) - share));
      const Q high = value(ToQ(a) * (Q(1) + share), ToQ(b) * (Q(1) + share));
      const bool within = Cmp(low, q_low) >= 0 && Cmp(high, q_high) <= 0;
      QCOMPARE(within, c.within);
      QCOMPARE(picture.within, within);
      // The doubles within a rounding or two of the oracle's ends.
      QVERIFY(std::fabs(picture.lowest / mpq_get_d(low.get()) - 1) < 5e-16);
      QVERIFY(std::fabs(picture.highest / mpq_get_d(high.get()) - 1) < 5e-16);
      oracle.emplace_back(low, high);
      data.rows.push_back({std::string(c.a) + " + " + c.b, picture.nominal, picture.lowest,
                           picture.highest, picture.within, "", "", ""});
    }

    QFont font;
    font.setPixelSize(13);
    const QRectF area(0, 0, 640, 420);
    const ToleranceChartGeometry g = LayoutToleranceChart(data, area, font);
    QCOMPARE(g.bars.size(), data.rows.size());
    const auto x = [&](const Q& v) {
      return g.plot.left() + (mpq_get_d(v.get()) - g.low) / (g.high - g.low) * g.plot.width();
    };
    for (std::size_t i = 0; i < data.rows.size(); ++i) {
      QVERIFY(std::fabs(g.bars[i].left() - x(oracle[i].first)) < 1e-6);
      QVERIFY(std::fabs(g.bars[i].right() - x(oracle[i].second)) < 1e-6);
      QVERIFY(g.plot.contains(g.bars[i]));
      if (i > 0) QVERIFY(g.bars[i].top() >= g.bars[i - 1].bottom());
    }
    QVERIFY(g.X(data.band_low) > g.plot.left() && g.X(data.band_high) < g.plot.right());

    // Painted: a bar within is solid in its colour; one beyond is not, and where it leaves
    // the band it is solid in the other colour.
    const QPalette palette = samples::LightPalette();
    const PictureColors colors = ColorsOf(palette);
    QImage image(area.size().toSize(), QImage::Format_ARGB32);
    image.fill(palette.color(QPalette::Base));
    {
      QPainter painter(&image);
      PaintToleranceChart(painter, data, area, palette, font);
    }
    for (std::size_t i = 0; i < data.rows.size(); ++i) {
      const QRectF bar = g.bars[i];
      // A point of the bar left of its nominal mark and clear of the band's edge lines.
      const QPoint inside(static_cast<int>(bar.left() + bar.width() * 0.25),
                          static_cast<int>(bar.center().y()));
      const QRgb seen = image.pixel(inside);
      if (data.rows[i].within) {
        QCOMPARE(seen, colors.within.rgb());
      } else {
        QVERIFY(seen != colors.within.rgb());
        if (bar.right() > g.X(data.band_high) + 3) {
          const double start = std::max(bar.left(), g.X(data.band_high));
          const QPoint out(static_cast<int>(start + (bar.right() - start) * 0.25 + 1),
                           static_cast<int>(bar.center().y() - bar.height() / 4));
          QCOMPARE(image.pixel(out), colors.beyond.rgb());
        }
      }
    }
  }
};

}  // namespace brelune::ui::pictures

QTEST_MAIN(brelune::ui::pictures::ToleranceChartTest)
#include "tolerance_chart_test.moc"
