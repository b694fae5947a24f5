#pragma once

// The yield of the selected answer: the histogram of its draws, bins within the band in
// one colour and beyond it in the other, the exact worst-case ends as solid lines, the band
// shaded with its ends written, the wanted value dashed, and the share within the band.

#include <QFont>
#include <QRectF>

#include "ui/pictures/picture_data.h"
#include "ui/pictures/picture_widget.h"

namespace brelune::ui::pictures {

// The axis's plot holds the bars, standing on its bottom edge.
struct YieldHistogramGeometry : ValueAxis {
  QRectF title;  // the share within the band
  QRectF draws;  // the draws and their spread: beside the title, or below it when narrow
  double title_pixels = 0;
  bool title_wrapped = false;
  QRectF band_line;  // the band's ends written above the plot
  QRectF ends_line;  // the worst case's ends written below
};

YieldHistogramGeometry LayoutYieldHistogram(const YieldHistogramData& data, const QRectF& area,
                                            const QFont& font);

void PaintYieldHistogram(QPainter& painter, const YieldHistogramData& data, const QRectF& area,
                         const QPalette& palette, const QFont& font);

// "97,3 % des 20 000 tirages (loi uniforme) dans la tolérance 10k ± 1 % (de 9.9k à
// 10.1k). Pire cas exact de 9.8k à 10.2k, nominal 10k."
QString YieldHistogramDescription(const YieldHistogramData& data);

class YieldHistogram : public PictureOf<YieldHistogramData> {
  Q_OBJECT

 public:
  explicit YieldHistogram(QWidget* parent = nullptr);

  QString Description() const override;
  QSize sizeHint() const override;

 protected:
  void Paint(QPainter& painter, const QRectF& area, const QPalette& palette) const override;
};

}  // namespace brelune::ui::pictures
