#pragma once

// What the three pictures share: painting into any rectangle (the screen, an image), the
// palette's colours light or dark, copying to the clipboard and saving as PNG from the
// context menu or Ctrl+C, and an accessible description that states the picture's numbers.

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QWidget>

class QPainter;

namespace brelune::ui::pictures {

// The colours of a picture, from the palette: ink on the base colour, and two colours for
// "within" and "beyond" that keep apart on light and dark backgrounds alike.
struct PictureColors {
  QColor background;
  QColor ink;
  QColor faint;   // axes, secondary marks
  QColor within;  // bands wholly within the tolerance
  QColor beyond;  // bands that leave it
  QColor band;    // the tolerance band's shade
  QColor highlight;
  bool dark = false;
};
PictureColors ColorsOf(const QPalette& palette);

class PictureWidget : public QWidget {
  Q_OBJECT

 public:
  explicit PictureWidget(QWidget* parent = nullptr);

  // The picture at `size` (device-independent pixels) on the palette's base colour.
  QImage Render(QSize size, const QPalette& palette, qreal device_pixel_ratio = 1) const;
  QImage Render(QSize size) const { return Render(size, palette(), 2); }
  void CopyToClipboard() const;
  bool SavePng(const QString& path) const;
  // Asks where to save, then saves; false when cancelled or the file cannot be written.
  bool SaveAs();

  // The picture's numbers in words, also its accessible description.
  virtual QString Description() const = 0;

 protected:
  virtual void Paint(QPainter& painter, const QRectF& area, const QPalette& palette) const = 0;
  virtual QString FileName() const = 0;  // the name offered when saving
  // To call when the data change: repaints and states the new numbers.
  void Changed();

  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace brelune::ui::pictures
