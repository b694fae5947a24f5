// The pictures painted offscreen: every network shape and every task at a tiny, a usual and
// a large size, light and dark; the chart and the histogram, ordinary and degenerate; the
// widgets redraw on resize, copy, save, and describe their numbers.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "core/answers/network.h"
#include "tests/pictures/sample_pictures.h"
#include "ui/pictures/schematic_view.h"
#include "ui/pictures/tolerance_chart.h"
#include "ui/pictures/yield_histogram.h"

namespace brelune::ui::pictures {
namespace {

// How many pixels differ from the background, and whether the outermost ring is untouched.
struct Ink {
  int pixels = 0;
  bool border_clear = true;
};
// Compares exact colours, so a faint antialiased pixel counts as ink too. The background is taken
// as opaque, which means a pixel left partly transparent would also count. In a 60 by 40 image the
// ring is columns 0 and 59 and rows 0 and 39.
Ink InkOf(const QImage& image, const QColor& background) {
  Ink ink;
  const QRgb bg = background.rgb();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == bg) continue;
      ++ink.pixels;
      if (x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1) {
        ink.border_clear = false;
      }
    }
  }
  return ink;
}

// These are set up before QTEST_MAIN creates the application, so both palette functions must work
// without one.
const QPalette kPalettes[] = {samples::LightPalette(), samples::DarkPalette()};
// The width of 400 used in the tests below separates the first size from the other two: the tiny
// one need only paint, while the others must also keep their border clear.
const QSize kSizes[] = {QSize(60, 40), QSize(420, 260), QSize(1600, 1000)};

}  // namespace

// Qt Test runs the private slots as cases on one object. The class has no fields, so each case
// builds its own widgets and data and none relies on what another left behind.
class PicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryShapeAndTaskPaints() {
    std::vector<std::pair<std::string, Schematic>> all = samples::Schematics();
    for (const NetworkShape& shape : NetworkShapes()) {
      for (const bool capacitors : {false, true}) {
        std::vector<std::string> values = {"10k", "4.7k", "2.2k", "1M"};
        // Cuts the list to the shape's count of parts: a shape of three keeps 10k, 4.7k and 2.2k.
        // A shape of more than four would be padded with empty values, so the list must grow if
        // such a shape is added.
        values.resize(static_cast<std::size_t>(shape.parts));
        all.emplace_back(std::string(shape.pattern),
                         NetworkSchematic(shape.pattern, capacitors,
                                          samples::Parts(values, capacitors ? 'C' : 'R')));
      }
    }
    // One view serves for the whole list, so SetData must fully replace the previous picture and
    // its description for the checks below to hold.
    SchematicView view;
    for (const auto& [name, schematic] : all) {
      view.SetData(schematic);
      for (const QPalette& palette : kPalettes) {
        for (const QSize size : kSizes) {
          const QImage image = view.Render(size, palette, 1);
          QCOMPARE(image.size(), size);
          const Ink ink = InkOf(image, palette.color(QPalette::Base));
          QVERIFY2(ink.pixels > 0, name.c_str());
          // Beyond the tiny size: a drawing of some weight, clear of the edges.
          if (size.width() >= 400) {
            QVERIFY2(ink.pixels > 1000, name.c_str());
            QVERIFY2(ink.border_clear, name.c_str());
          }
        }
      }
      // Each part's value is in the description.
      const QString description = view.accessibleDescription();
      for (const SchematicLabel& l : schematic.labels) {
        if (l.role == SchematicLabelRole::PartValue) {
          QVERIFY2(description.contains(QString::fromStdString(l.text)), name.c_str());
        }
      }
    }
  }

  // Ink in the palette's text colour on its base colour, light or dark.
  void FollowsThePalette() {
    SchematicView view;
    // Entry 3 is "pont", the divider, which brings part names, values and a caption as well as
    // lines.
    view.SetData(samples::Schematics()[3].second);
    for (const QPalette& palette : kPalettes) {
      const QImage image = view.Render(QSize(400, 300), palette, 1);
      const QRgb text = palette.color(QPalette::Text).rgb();
      // Only pixels of the pure text colour are counted. Antialiased edges blend with the base and
      // do not match, so passing 200 takes solid strokes in the right colour.
      int exact = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) exact += image.pixel(x, y) == text;
      }
      QVERIFY(exact > 200);
      QCOMPARE(image.pixel(0, 0), palette.color(QPalette::Base).rgb());
    }
  }

  void RedrawsOnResizeCopiesAndSaves() {
    SchematicView view;
    view.SetData(samples::Schematics().back().second);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage small = view.grab().toImage();
    view.resize(700, 420);
    // Lets pending resize and paint events run before the second grab.
    QCoreApplication::processEvents();
    const QImage large = view.grab().toImage();
    // On a screen with a device pixel ratio of 2 the grab is 1400 by 840, so the size is divided
    // back to the widget's own units before comparing.
    QCOMPARE(large.size() / large.devicePixelRatio(), QSize(700, 420));
    // More ink at the larger size shows that the drawing grew with the widget instead of staying
    // at its first scale.
    QVERIFY(InkOf(large, view.palette().color(QPalette::Base)).pixels >
            InkOf(small, view.palette().color(QPalette::Base)).pixels);

    view.CopyToClipboard();
    const QImage copied = QApplication::clipboard()->image();
    QVERIFY(!copied.isNull());
    QCOMPARE(copied.size(), QSize(1400, 840));  // twice the pixels, for sharp pastes

    QTemporaryDir dir;
    // The accented name checks that a path outside ASCII survives the save and the reading back.
    const QString path = dir.filePath(QStringLiteral("schéma.png"));
    QVERIFY(view.SavePng(path));
    QCOMPARE(QImage(path).size(), QSize(1400, 840));
    // The folder "absent" was never made, so the save must report failure through its result.
    QVERIFY(!view.SavePng(dir.filePath(QStringLiteral("absent/x.png"))));
  }

  void ChartAndHistogramPaint() {
    ToleranceChart chart;
    YieldHistogram histogram;
    std::vector<ToleranceChartData> charts = {samples::Chart(), {}};
    ToleranceChartData many = samples::Chart();
    // A copy is needed because a vector may not insert a range of its own elements: growing it
    // would invalidate the iterators being read.
    const std::vector<ToleranceRow> ten = many.rows;
    for (int i = 0; i < 50; ++i) many.rows.insert(many.rows.end(), ten.begin(), ten.end());
    charts.push_back(many);  // 510 rows: hairlines without text
    ToleranceChartData point = samples::Chart();
    // Each bar shrinks to a point and the band to the wanted value, so layout code that divides by
    // such a width would be caught here.
    for (ToleranceRow& r : point.rows) r.lowest = r.highest = r.nominal;
    point.band_low = point.band_high = point.wanted;
    charts.push_back(point);  // no width anywhere

    std::vector<YieldHistogramData> histograms = {
        samples::Histogram(samples::FourPartNetwork(YieldSpread::Normal), "3", "3.7k"),
        samples::Histogram(samples::DividerYield(YieldSpread::Uniform), "1", "3"),
        {}};
    YieldRequest exact = samples::DividerYield(YieldSpread::Uniform);
    // The divider's scale already has a tolerance of 0, so with both parts at 0 nothing is left to
    // vary and the histogram has no spread to divide into bins.
    for (YieldPart& p : exact.parts) p.percent = samples::D("0");
    histograms.push_back(samples::Histogram(exact, "1", "3"));  // every draw on one value

    for (const QPalette& palette : kPalettes) {
      for (const QSize size : kSizes) {
        for (const ToleranceChartData& data : charts) {
          chart.SetData(data);
          const QImage image = chart.Render(size, palette, 1);
          QCOMPARE(image.size(), size);
          if (size.width() >= 400)
            QVERIFY(InkOf(image, palette.color(QPalette::Base)).border_clear);
        }
        for (const YieldHistogramData& data : histograms) {
          histogram.SetData(data);
          const QImage image = histogram.Render(size, palette, 1);
          QCOMPARE(image.size(), size);
          if (size.width() >= 400)
            QVERIFY(InkOf(image, palette.color(QPalette::Base)).border_clear);
        }
      }
    }
    chart.SetData(samples::Chart());
    QVERIFY(chart.accessibleDescription().contains(QStringLiteral("18k // 22k : de ")));
    // Entry 1 is the divider's histogram. Its description must open with the share inside the
    // band, worked here from the same count over 20,000 draws.
    histogram.SetData(histograms[1]);
    const QString description = histogram.accessibleDescription();
    QVERIFY2(
        description.startsWith(QString::fromStdString(ShareText(histograms[1].inside, 20000, '.'))),
        qPrintable(description));
    QVERIFY(description.contains(QStringLiteral("20\u202F000 tirages")));
    QVERIFY(description.contains(QStringLiteral("Pire cas exact de ")));
  }

  // A narrow chart keeps its rows' texts whole above the bars, and a narrow histogram
  // writes its share over two lines and its draws below, never over one another.
  void NarrowPicturesKeepTheirTexts_data() {
    // Qt Test calls this first, then runs the case of the same name once per row. The column names
    // and types must match the QFETCH lines there.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("narrow");
    QTest::newRow("wide") << 640 << false;
    QTest::newRow("a third of a small window") << 130 << true;
  }
  void NarrowPicturesKeepTheirTexts() {
    QFETCH(int, width);
    QFETCH(bool, narrow);
    const QRectF area(0, 0, width, 420);
    // A fixed pixel size keeps the limits below independent of the machine's default font.
    QFont font;
    font.setPixelSize(12);
    const ToleranceChartData chart = samples::Chart();
    const ToleranceChartGeometry g = LayoutToleranceChart(chart, area, font);
    QVERIFY(g.labels_shown);
    QCOMPARE(g.labels_above, narrow);
    for (std::size_t i = 0; i < chart.rows.size(); ++i) {
      QVERIFY(area.contains(g.labels[i]));
      // Rectangles that merely share an edge do not intersect for QRectF, so a label may sit flush
      // against its bar.
      QVERIFY(!g.labels[i].intersects(g.bars[i]));
      if (narrow) {
        // As wide as the chart, holding its text at a legible size.
        QCOMPARE(g.labels[i].width(), g.rows[i].width());
        QVERIFY(g.font_pixels >= 7);
      }
    }
    QVERIFY(area.contains(g.legend));

    const YieldHistogramData yield =
        samples::Histogram(samples::FourPartNetwork(YieldSpread::Normal), "3", "3.7k");
    const YieldHistogramGeometry h = LayoutYieldHistogram(yield, area, font);
    QCOMPARE(h.title_wrapped, narrow);
    // With a 12 pixel font the title may grow to 14.4 pixels but may not shrink below the font's
    // own size.
    QVERIFY(h.title_pixels >= 12 && h.title_pixels <= 12 * 1.2);
    QVERIFY(!h.title.intersects(h.draws));
    // Checks both ways: in the narrow picture the draws start at or below the title's bottom, and
    // in the wide one they must start above it, beside the title.
    QCOMPARE(h.draws.top() >= h.title.bottom(), narrow);
    QVERIFY(h.band_line.top() >= h.draws.bottom());
    QVERIFY(h.plot.height() > 0);
  }

  void NumbersAsText() {
    // Shares round to one decimal with halves going up: 19470 of 20000 is 97.35 % and gives 97,4,
    // while 19459 is 97.295 % and gives 97,3. Rounding must not claim none or all wrongly: 1 draw
    // is 0.005 % and reads "< 0,1", and 19999 reads "> 99,9". With no draws there is no share to
    // divide, hence the dash.
    const struct {
      int inside, draws;
      const char* text;
    } shares[] = {{20000, 20000, "100\u00A0%"},    {0, 20000, "0\u00A0%"},
                  {19999, 20000, "> 99,9\u00A0%"}, {1, 20000, "< 0,1\u00A0%"},
                  {19470, 20000, "97,4\u00A0%"},   {19459, 20000, "97,3\u00A0%"},
                  {10, 20000, "0,1\u00A0%"},       {5, 0, "-"}};
    for (const auto& s : shares) {
      QCOMPARE(QString::fromStdString(ShareText(s.inside, s.draws, ',')),
               QString::fromUtf8(s.text));
    }
    QCOMPARE(QString::fromStdString(CountText(20000)), QStringLiteral("20\u202F000"));
    QCOMPARE(QString::fromStdString(CountText(1234567)), QStringLiteral("1\u202F234\u202F567"));
    QCOMPARE(QString::fromStdString(CountText(999)), QStringLiteral("999"));
  }
};

}  // namespace brelune::ui::pictures

// The widgets, fonts and clipboard used by the cases need a running application, which this main
// creates before it runs them.
QTEST_MAIN(brelune::ui::pictures::PicturesTest)
#include "pictures_test.moc"
