/*
 * Provides what the pictures share: colours drawn from the palette, fonts sized in pixels, a value
 * axis, and a widget that leaves the drawing itself to the subclass's Paint. The screen, the
 * clipboard and the PNG file go through that same Paint, the last two by way of Render. New data
 * reach the widget through Changed, which refreshes the accessible description before asking for a
 * repaint.
 */
#include "ui/pictures/picture_widget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/pictures/picture_data.h"

namespace brelune::ui::pictures {

PictureColors ColorsOf(const QPalette& palette) {
  PictureColors c;
  c.background = palette.color(QPalette::Base);
  c.ink = palette.color(QPalette::Text);
  // Lightness runs from 0 to 255, so the base colour's midpoint chooses between the two sets of
  // colours.
  c.dark = c.background.lightness() < 128;
  c.faint = c.ink;
  c.faint.setAlphaF(0.45f);
  // Blue and orange keep apart for most colour-blind eyes too; the bars differ by fill as
  // well.
  c.within = c.dark ? QColor(0x64, 0xB5, 0xF6) : QColor(0x15, 0x65, 0xC0);
  c.beyond = c.dark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xD8, 0x4A, 0x00);
  c.band = c.within;
  c.band.setAlphaF(c.dark ? 0.22f : 0.14f);
  c.highlight = palette.color(QPalette::Highlight);
  c.highlight.setAlphaF(0.25f);
  return c;
}

QFont SizedFont(QFont font, double pixels, bool bold) {
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  font.setBold(bold);
  return font;
}

double FontPixels(const QFont& font) {
  if (font.pixelSize() > 0) return font.pixelSize();
  // A font set in points reports a pixel size of -1; its size is then estimated from the line
  // height, 18 pixels giving 15.
  return QFontMetricsF(font).height() / 1.2;
}

QString TextOr(const std::string& text, double value, char separator) {
  return QString::fromStdString(text.empty() ? ValueText(value, separator) : text);
}

QString WantedCaption(const std::string& wanted_text, double wanted,
                      const std::string& tolerance_text, char separator) {
  QString text = TextOr(wanted_text, wanted, separator);
  if (!tolerance_text.empty()) {
    text += QStringLiteral(" ± ") + QString::fromStdString(tolerance_text);
  }
  return text;
}

double ValueAxis::X(double value) const {
  // Without a width there is nothing to divide by, so the value goes to the middle; the negated
  // test also catches NaN.
  if (!(high > low)) return plot.center().x();
  return plot.left() + (value - low) / (high - low) * plot.width();
}

void ValueAxis::Span(double lowest, double highest, double spare) {
  if (!(highest > lowest)) {
    // A lone 10000 becomes 9900 to 10100; the 1e-30 floor still gives zero a width.
    const double half = std::max(std::fabs(lowest) * 0.01, 1e-30);
    lowest -= half;
    highest += half;
  }
  const double margin = (highest - lowest) * spare;
  low = lowest - margin;
  high = highest + margin;
}

PictureWidget::PictureWidget(QString name, QString file_name, QWidget* parent)
    : QWidget(parent), file_name_(std::move(file_name)) {
  setAccessibleName(name);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  auto* copy = new QAction(this);
  copy->setShortcut(QKeySequence::Copy);
  // Ctrl+C copies only while this picture has the focus, which is why the widget accepts focus by
  // Tab or click.
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, [this] { CopyToClipboard(); });
  addAction(copy);
}

QImage PictureWidget::Render(QSize size, const QPalette& palette, qreal device_pixel_ratio) const {
  // A 300 by 200 picture at ratio 2 gets 600 by 400 pixels, while Paint still works in 300 by 200
  // units.
  QImage image(size * device_pixel_ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(device_pixel_ratio);
  image.fill(palette.color(QPalette::Base));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  Paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), palette);
  return image;
}

void PictureWidget::CopyToClipboard() const { QApplication::clipboard()->setImage(Render(size())); }

bool PictureWidget::SavePng(const QString& path) const { return Render(size()).save(path, "PNG"); }

bool PictureWidget::SaveAs() {
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer l'image"), file_name_,
                                   QStringLiteral("Images PNG (*.png)"));
  return !path.isEmpty() && SavePng(path);
}

QSize PictureWidget::minimumSizeHint() const {
  const double line = QFontMetricsF(font()).height();
  return QSize(200, static_cast<int>(std::ceil(line * 6)));
}

void PictureWidget::Changed() {
  setAccessibleDescription(Description());
  // The size hints may depend on the data, so the layout has to ask for them again.
  updateGeometry();
  update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Automatic background filling is off, so the base colour has to be laid down here first.
  painter.fillRect(rect(), palette().color(QPalette::Base));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  Paint(painter, QRectF(rect()), palette());
}

void PictureWidget::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Copier l'image"), this, [this] { CopyToClipboard(); });
  menu.addAction(QStringLiteral("Enregistrer en PNG…"), this, [this] { SaveAs(); });
  menu.exec(event->globalPos());
}

}  // namespace brelune::ui::pictures
