#pragma once

// The answers' bands side by side: one bar per row from its lowest to its highest value
// under the parts' tolerance, a mark at its nominal value, the wanted value as a dashed
// line in the shaded tolerance band. Bars wholly within the band are solid; bars that leave
// it are drawn light with their outside parts solid in the second colour.

#include <QFont>
#include <QRectF>
#include <vector>

#include "ui/pictures/picture_data.h"
#include "ui/pictures/picture_widget.h"

namespace brelune::ui::pictures {

// Where everything goes in a given rectangle, worked before painting.
// The axis's plot is the rows' bars area.
struct ToleranceChartGeometry : ValueAxis {
  double row_height = 0;
  double font_pixels = 0;
  bool labels_shown = true;    // rows too thin for text show none
  bool labels_above = false;   // a narrow chart writes each row's text above its bar
  std::vector<QRectF> rows;    // each row's strip across the whole chart
  std::vector<QRectF> bars;    // lowest to highest
  std::vector<QRectF> labels;  // the row's text
  QRectF header;               // the wanted value and the band's ends above the plot
  QRectF legend;
};

ToleranceChartGeometry LayoutToleranceChart(const ToleranceChartData& data, const QRectF& area,
                                            const QFont& font);

void PaintToleranceChart(QPainter& painter, const ToleranceChartData& data, const QRectF& area,
                         const QPalette& palette, const QFont& font);

// "Voulu 10k ± 1 % (de 9.9k à 10.1k). 10k + 22k : de 9.8k à 10.2k, nominal 10k, sort de
// la tolérance. …"
QString ToleranceChartDescription(const ToleranceChartData& data);
// One row's part of it: "10k + 22k : de 9.8k à 10.2k, nominal 10k, en sort."
QString RowDescription(const ToleranceChartData& data, const ToleranceRow& row);

class ToleranceChart : public PictureOf<ToleranceChartData> {
  Q_OBJECT

 public:
  explicit ToleranceChart(QWidget* parent = nullptr);

  void SetSelected(int row);

  QString Description() const override;
  QSize sizeHint() const override;

  // The row under a point of the widget, or -1.
  int RowAt(QPointF point) const;

 signals:
  // A row's bar or text was clicked, for the table to select that row.
  void RowClicked(int row);

 protected:
  void Paint(QPainter& painter, const QRectF& area, const QPalette& palette) const override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace brelune::ui::pictures
