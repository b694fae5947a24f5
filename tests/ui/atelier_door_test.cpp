// The main window's one touch for the atelier: Ctrl+T and the small link "atelier" ask for
// it, and the link lies where no control of the window does.
#include <QSignalSpy>
#include <QTest>

#include "window_fixture.h"

using namespace brelune::ui;
using namespace brelune::ui::test;

class AtelierDoorTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QuietOffscreenWarnings(); }

  void ctrlTAndTheLinkAskForTheAtelier() {
    SeriesDir dir;
    dir.Write("A.lst", kTrois);
    Windows w(dir.Path());
    QVERIFY(w.Show());
    QSignalSpy asked(w.form.get(), &MainWindow::atelierRequested);
    QTest::keyClick(w.c.ComboBoxTypeCalcul, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(asked.count(), 1);
    auto* link = w.form->findChild<ClickLabel*>("LabelAtelier");
    QVERIFY(link != nullptr);
    QCOMPARE(link->text(), QString("atelier"));
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(asked.count(), 2);
    // Nothing else asked of the window: no box, no address opened.
    QVERIFY(w.dialogs.shown.isEmpty());
    QVERIFY(w.dialogs.opened.isEmpty());
    // Within the window, over no other control.
    QVERIFY(w.form->rect().contains(link->geometry()));
    for (const QWidget* other : w.form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == link || !other->isVisible()) continue;
      QVERIFY2(!other->geometry().intersects(link->geometry()), qPrintable(other->objectName()));
    }
  }
};

QTEST_MAIN(AtelierDoorTest)
#include "atelier_door_test.moc"
