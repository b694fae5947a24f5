#pragma once

// What the three pictures share: painting into any rectangle (the screen, an image), the
// palette's colours light or dark, copying to the clipboard and saving as PNG from the
// context menu or Ctrl+C, and an accessible description that states the picture's numbers.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <string>
#include <utility>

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

// The room kept between a picture's edge and what it draws, and between its pieces.
inline constexpr double kPicturePad = 6;

// The painting set-up the charts share: fonts sized in pixels from the widget's, texts
// written from their numbers when given none, and one axis of values across a plot.
QFont SizedFont(QFont font, double pixels, bool bold = false);
// The font's size in pixels, whether it was set in points or in pixels.
double FontPixels(const QFont& font);
// `text`, or the value in engineering notation when `text` is empty.
QString TextOr(const std::string& text, double value, char separator);
// "10k ± 1 %": the wanted value and, when given, its tolerance.
QString WantedCaption(const std::string& wanted_text, double wanted,
                      const std::string& tolerance_text, char separator);

// Values from `low` to `high` across the plot's width.
struct ValueAxis {
  QRectF plot;
  double low = 0;
  double high = 1;

  double X(double value) const;
  // Spans [lowest, highest] with a share of its width to spare on both sides; a span of
  // no width is widened about its value.
  void Span(double lowest, double highest, double spare);
};

class PictureWidget : public QWidget {
  Q_OBJECT

 public:
  // `name` the accessible name, `file_name` the name offered when saving.
  PictureWidget(QString name, QString file_name, QWidget* parent = nullptr);

  // The picture at `size` (device-independent pixels) on the palette's base colour.
  QImage Render(QSize size, const QPalette& palette, qreal device_pixel_ratio = 1) const;
  QImage Render(QSize size) const { return Render(size, palette(), 2); }
  void CopyToClipboard() const;
  bool SavePng(const QString& path) const;
  // Asks where to save, then saves; false when cancelled or the file cannot be written.
  bool SaveAs();

  // The picture's numbers in words, also its accessible description.
  virtual QString Description() const = 0;
  // Six lines of text high: the charts' least readable size.
  QSize minimumSizeHint() const override;

 protected:
  virtual void Paint(QPainter& painter, const QRectF& area, const QPalette& palette) const = 0;
  // To call when the data change: repaints and states the new numbers.
  void Changed();

  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QString file_name_;
};

// A picture of one value of plain data.
template <class Data>
class PictureOf : public PictureWidget {
 public:
  using PictureWidget::PictureWidget;

  void SetData(Data data) {
    data_ = std::move(data);
    Changed();
  }
  const Data& data() const { return data_; }

 protected:
  Data data_;
};

}  // namespace brelune::ui::pictures
