// The atelier under a dark palette (Fusion and look::DarkPalette, as BRELUNE_PALETTE=sombre
// gives): every text keeps its contrast on its ground, the dimmed rows too, only less.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <cmath>

#include "atelier_fixture.h"
#include "ui/atelier/picture_panel.h"
#include "ui/atelier/task_form.h"
#include "ui/common/look.h"
#include "ui/pictures/picture_widget.h"

using namespace brelune::ui;
using namespace brelune::ui::atelier;
using namespace brelune::ui::atelier::test;

namespace {

// The contrast ratio of two colours as the web's accessibility guidelines define it.
double Contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    // Undoes the sRGB curve for one channel from 0 to 1: a straight line near black, a power above
    // it. The weights below sum to 1, so white has luminance 1 and black 0.
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. White on black
  // gives 1.05 / 0.05 = 21, and two equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

class AtelierSombreTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the tests, so windows are created with the style and palette already in
  // place. The palette is set after the style, to have the last word on colours.
  void initTestCase() {
    QuietOffscreenWarnings();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(look::DarkPalette());
  }

  void everyTextStandsOutOfItsGround() {
    Atelier atelier;
    atelier.window->resize(1400, 900);
    atelier.window->show();
    // The enum value doubles as the position in the task list, so the two orders must stay in
    // step.
    atelier.window->ShowEntry(int(Task::Network));
    TaskPage* page = atelier.Page(Task::Network);
    QVERIFY(WaitForAnswer(page));
    const QPalette window = atelier.window->palette();
    // Lightness runs from 0 to 255. Without this guard the contrast checks could pass on a light
    // palette and prove nothing about the dark one.
    QVERIFY(window.color(QPalette::Window).lightness() < 80);

    // Reads the widget's own palette, so a colour overridden on that widget is what gets measured.
    // It logs the ratio and returns a bool, which makes QVERIFY fail at the calling line.
    const auto readable = [](const QWidget* w, QPalette::ColorRole text, QPalette::ColorRole ground,
                             double least) {
      const double c = Contrast(w->palette().color(text), w->palette().color(ground));
      if (c < least) qWarning("%s: contrast %.2f", qPrintable(w->objectName()), c);
      return c >= least;
    };
    QVERIFY(readable(atelier.window->TaskList(), QPalette::Text, QPalette::Base, 7));
    QVERIFY(readable(page->view(), QPalette::Text, QPalette::Base, 7));
    QVERIFY(readable(page->summary(), QPalette::WindowText, QPalette::Window, 7));
    for (const QLabel* hint : {page->pictures()->chart_hint(), page->pictures()->yield_hint()}) {
      QVERIFY(readable(hint, QPalette::PlaceholderText, QPalette::Window, 3));
    }
    const pictures::PictureColors colors = pictures::ColorsOf(window);
    QVERIFY(colors.dark);
    for (const QColor& ink : {colors.ink, colors.within, colors.beyond}) {
      QVERIFY(Contrast(ink, colors.background) >= 4.5);
    }

    // A field that cannot be read: its message under it, the last rows dimmed, still legible.
    const double bright =
        Contrast(page->view()->palette().color(QPalette::Text), window.color(QPalette::Base));
    QLineEdit* first = qobject_cast<QLineEdit*>(page->form()->FirstField());
    QVERIFY(first != nullptr);
    first->setFocus();
    // Selecting everything first makes the typed text replace the value instead of adding to it.
    first->selectAll();
    QTest::keyClicks(first, "3k7 ohms");
    QVERIFY(page->Dimmed());
    const double dimmed =
        Contrast(page->view()->palette().color(QPalette::Text), window.color(QPalette::Base));
    // Dimming must lower the contrast measured before typing, yet keep it at 2.5 or more.
    QVERIFY2(dimmed < bright && dimmed >= 2.5, qPrintable(QString::number(dimmed)));
    int messages = 0;
    for (const QLabel* label : page->form()->findChildren<QLabel*>()) {
      // findChildren also returns hidden labels and those of other fields, so only shown ones
      // quoting the typed text count. Exactly one must remain.
      if (label->isHidden() || !label->text().contains(QStringLiteral("3k7 ohms"))) continue;
      ++messages;
      QVERIFY(readable(label, QPalette::WindowText, QPalette::Window, 4.5));
    }
    QCOMPARE(messages, 1);
  }
};

QTEST_MAIN(AtelierSombreTest)
#include "atelier_sombre_test.moc"
