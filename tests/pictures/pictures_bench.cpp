// What selecting a row redraws: the yield's 20,000 draws, the schematic laid out, and the
// three pictures painted into images of a usual size, each alone and all together.
//   QT_QPA_PLATFORM=offscreen build/bin/pictures_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "tests/pictures/sample_pictures.h"
#include "ui/pictures/schematic_view.h"
#include "ui/pictures/tolerance_chart.h"
#include "ui/pictures/yield_histogram.h"

namespace brelune::ui::pictures {
namespace {

// The palette is built on the first call and then reused, so calls inside the timed loops cost
// only a reference.
const QPalette& Palette() {
  static const QPalette palette = samples::LightPalette();
  return palette;
}

// The background is filled once, before timing starts. Premultiplied ARGB is a format that
// QPainter's raster engine draws into quickly, which keeps pixel conversion out of the
// measurement.
QImage Canvas(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Palette().color(QPalette::Base));
  return image;
}

// Times a single picture. The painter is made and destroyed within each pass, so its setup and its
// end count in the result, while the image is allocated outside. Nothing here clears the image
// between passes, so later passes paint over the picture already there.
void PaintOne(benchmark::State& state, QSize size, const auto& paint) {
  QImage image = Canvas(size);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
}

void PaintSchematicFourParts(benchmark::State& state) {
  // Index 8 is the entry "reseau4", A + (B // (C + D)) with four parts. Inserting an entry before
  // it in Schematics() would silently change what this measures.
  const Schematic s = samples::Schematics()[8].second;
  PaintOne(state, QSize(640, 320),
           [&](QPainter& p, const QRectF& area) { PaintSchematic(p, s, area, Palette()); });
}

void PaintToleranceChartTenRows(benchmark::State& state) {
  const ToleranceChartData data = samples::Chart();
  PaintOne(state, QSize(640, 380), [&](QPainter& p, const QRectF& area) {
    PaintToleranceChart(p, data, area, Palette(), QApplication::font());
  });
}

void PaintYieldHistogramNetwork(benchmark::State& state) {
  // The draws run once here, outside the loop, so only the painting is timed. SelectRow is the one
  // that times the draws as well.
  const YieldHistogramData data =
      samples::Histogram(samples::FourPartNetwork(YieldSpread::Normal), "3", "3.7k");
  PaintOne(state, QSize(640, 320), [&](QPainter& p, const QRectF& area) {
    PaintYieldHistogram(p, data, area, Palette(), QApplication::font());
  });
}

// A row selected: its draws, its schematic laid out, then all three pictures painted.
void SelectRow(benchmark::State& state) {
  // The chart's data and the yield request are prepared before the loop, so working out the ten
  // bands is not part of the measured cost.
  const ToleranceChartData chart = samples::Chart();
  const YieldRequest request = samples::FourPartNetwork(YieldSpread::Normal);
  const std::vector<SchematicText> parts = samples::Parts({"2.2k", "4.7k", "1.5k", "680"});
  QImage schematic_image = Canvas(QSize(640, 320)), chart_image = Canvas(QSize(640, 380)),
         histogram_image = Canvas(QSize(640, 320));
  for (auto _ : state) {
    // The draws and the layout are repeated in each pass, because their cost is part of what
    // selecting a row is meant to show.
    const YieldHistogramData data = HistogramDataOf(RunYield(request));
    const Schematic s = NetworkSchematic(request.pattern, false, parts);
    {
      QPainter p(&schematic_image);
      p.setRenderHint(QPainter::Antialiasing);
      PaintSchematic(p, s, QRectF(schematic_image.rect()), Palette());
    }
    {
      QPainter p(&chart_image);
      p.setRenderHint(QPainter::Antialiasing);
      PaintToleranceChart(p, chart, QRectF(chart_image.rect()), Palette(), QApplication::font());
    }
    {
      QPainter p(&histogram_image);
      p.setRenderHint(QPainter::Antialiasing);
      PaintYieldHistogram(p, data, QRectF(histogram_image.rect()), Palette(), QApplication::font());
    }
  }
}

BENCHMARK(PaintSchematicFourParts)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintToleranceChartTenRows)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintYieldHistogramNetwork)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectRow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brelune::ui::pictures

int main(int argc, char** argv) {
  // The application must exist before the benchmarks ask for QApplication::font(). It also removes
  // the Qt options it recognises from argv, before the benchmark library reads what is left.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
