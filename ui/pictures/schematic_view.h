#pragma once

// The schematic of an answer, painted from its layout (core/circuits/schematic.h): the
// drawing scaled to fit and centred, lines and texts in the palette's ink, every label in
// one font sized to the widget and shrunk where a text would leave its box.

#include <QPalette>
#include <QRectF>

#include "core/circuits/schematic.h"
#include "ui/pictures/picture_widget.h"

class QPainter;

namespace brelune::ui::pictures {

// Paints the schematic into `area` (no background).
void PaintSchematic(QPainter& painter, const Schematic& schematic, const QRectF& area,
                    const QPalette& palette);

// "Pont diviseur : R1 = 10k, R2 = 4.7k. Vout = 3,3 V": the title, the parts, the captions.
QString SchematicDescription(const Schematic& schematic);

class SchematicView : public PictureOf<Schematic> {
  Q_OBJECT

 public:
  explicit SchematicView(QWidget* parent = nullptr);

  QString Description() const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void Paint(QPainter& painter, const QRectF& area, const QPalette& palette) const override;
};

}  // namespace brelune::ui::pictures
