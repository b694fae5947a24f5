#include "ui/classic/drawings.h"

#include <QPainter>

#include "ui/common/look.h"

namespace brelune::ui {
namespace {

// Crisp one-pixel lines on a transparent picture; the bottom two rows stay blank.
class LineDrawing {
 public:
  LineDrawing() : pixmap_(kPictureWidth, kPictureHeight) {
    pixmap_.fill(Qt::transparent);
    painter_.begin(&pixmap_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(QPen(Qt::black, 1));
  }

  void Line(int x1, int y1, int x2, int y2) { painter_.drawLine(x1, y1, x2, y2); }
  // A resistor: a box `w` wide and 7 high centred on the line y, joined at x and x + w.
  void Resistor(int x, int y, int w) { painter_.drawRect(x, y - 3, w, 6); }
  // A capacitor: two plates 3 pixels apart, 11 high, centred on the line y.
  void Capacitor(int x, int y) {
    painter_.fillRect(x, y - 5, 2, 11, Qt::black);
    painter_.fillRect(x + 4, y - 5, 2, 11, Qt::black);
  }

  QPixmap Done() {
    painter_.end();
    return pixmap_;
  }

 private:
  QPixmap pixmap_;
  QPainter painter_;
};

constexpr int kMid = 9;   // the leads' line
constexpr int kHigh = 4;  // upper branch of a parallel pair
constexpr int kLow = 14;  // lower branch

}  // namespace

QPixmap DrawProductCircuit() {
  LineDrawing d;
  d.Line(0, kMid, 15, kMid);
  d.Resistor(15, kMid, 22);
  d.Line(37, kMid, 52, kMid);
  d.Capacitor(52, kMid);
  d.Line(58, kMid, 78, kMid);
  return d.Done();
}

QPixmap DrawParallelCircuit() {
  LineDrawing d;
  // Resistors in parallel.
  d.Line(0, kMid, 4, kMid);
  d.Line(4, kHigh, 4, kLow);
  d.Line(4, kHigh, 10, kHigh);
  d.Line(4, kLow, 10, kLow);
  d.Resistor(10, kHigh, 16);
  d.Resistor(10, kLow, 16);
  d.Line(26, kHigh, 32, kHigh);
  d.Line(26, kLow, 32, kLow);
  d.Line(32, kHigh, 32, kLow);
  // Capacitors in series.
  d.Line(32, kMid, 44, kMid);
  d.Capacitor(44, kMid);
  d.Line(50, kMid, 59, kMid);
  d.Capacitor(59, kMid);
  d.Line(65, kMid, 78, kMid);
  return d.Done();
}

QPixmap DrawSumCircuit() {
  LineDrawing d;
  // Resistors in series.
  d.Line(0, kMid, 3, kMid);
  d.Resistor(3, kMid, 14);
  d.Line(17, kMid, 21, kMid);
  d.Resistor(21, kMid, 14);
  d.Line(35, kMid, 44, kMid);
  // Capacitors in parallel.
  d.Line(44, kHigh, 44, kLow);
  d.Line(44, kHigh, 55, kHigh);
  d.Line(44, kLow, 55, kLow);
  d.Line(61, kHigh, 72, kHigh);
  d.Line(61, kLow, 72, kLow);
  d.Line(72, kHigh, 72, kLow);
  d.Line(72, kMid, 78, kMid);
  // Plates a little shorter than in series so the two branches stay apart.
  QPixmap picture = d.Done();
  QPainter p(&picture);
  for (const int y : {kHigh, kLow}) {
    p.fillRect(55, y - 3, 2, 7, Qt::black);
    p.fillRect(59, y - 3, 2, 7, Qt::black);
  }
  return picture;
}

}  // namespace brelune::ui
