// Renders every sample picture to PNG files in a folder, light and dark, at a usual and a
// small size, for a look: pictures_gallery <folder>.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdio>

#include "tests/pictures/sample_pictures.h"
#include "ui/pictures/schematic_view.h"
#include "ui/pictures/tolerance_chart.h"
#include "ui/pictures/yield_histogram.h"

using namespace brelune;
using namespace brelune::ui::pictures;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // QApplication has already taken its own options out of argc and argv, so "-platform offscreen
  // out" leaves the folder as argv[1].
  if (argc < 2) {
    std::fprintf(stderr, "usage: pictures_gallery <folder>\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  // The result is not tested here: if the folder cannot be made, the saves below fail and name the
  // paths.
  QDir().mkpath(folder.path());
  // Adds the extension and reports a failed write on standard error, then lets the remaining
  // pictures go ahead.
  const auto save = [&](const QImage& image, const QString& name) {
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!image.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  };
  // The tone leads each file name and the size ends it, so the divider gives light_pont.png,
  // light_pont_small.png, dark_pont.png and dark_pont_small.png. The names must stay distinct, or
  // one picture would overwrite another.
  for (const bool dark : {false, true}) {
    const QPalette palette = dark ? samples::DarkPalette() : samples::LightPalette();
    const QString tone = dark ? QStringLiteral("dark_") : QStringLiteral("light_");
    for (const auto& [name, schematic] : samples::Schematics()) {
      SchematicView view;
      view.SetData(schematic);
      save(view.Render(view.sizeHint(), palette, 1), tone + QString::fromStdString(name));
      save(view.Render(view.minimumSizeHint(), palette, 1),
           tone + QString::fromStdString(name) + QStringLiteral("_small"));
    }
    ToleranceChart chart;
    chart.SetData(samples::Chart());
    save(chart.Render(QSize(560, 380), palette, 1), tone + QStringLiteral("chart"));
    save(chart.Render(QSize(300, 160), palette, 1), tone + QStringLiteral("chart_small"));
    // The tolerance and wanted value are only caption texts and do not affect the draws. They have
    // to agree with the request beside them, as "1" and "3" do with DividerYield.
    const struct {
      YieldRequest request;
      const char* tolerance;
      const char* wanted;
      const char* name;
    } histograms[] = {
        {samples::FourPartNetwork(YieldSpread::Uniform), "3", "3.7k", "yield_network_uniform"},
        {samples::FourPartNetwork(YieldSpread::Normal), "3", "3.7k", "yield_network_normal"},
        {samples::DividerYield(YieldSpread::Uniform), "1", "3", "yield_divider_uniform"},
    };
    for (const auto& h : histograms) {
      YieldHistogram histogram;
      histogram.SetData(samples::Histogram(h.request, h.tolerance, h.wanted));
      save(histogram.Render(QSize(520, 300), palette, 1), tone + QString::fromLatin1(h.name));
      save(histogram.Render(QSize(260, 150), palette, 1),
           tone + QString::fromLatin1(h.name) + QStringLiteral("_small"));
    }
  }
  return 0;
}
