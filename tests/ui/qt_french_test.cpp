// Qt's own texts in the main window are French whatever the desktop's language: every edit
// box's context menu (the wanted value, the tolerance, the editable unit selectors).
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>

#include "tests/ui/window_fixture.h"
#include "ui/common/translations.h"

using namespace brelune::ui;
using namespace brelune::ui::test;

class QtFrenchTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void contextMenusAreFrench();
};

void QtFrenchTest::initTestCase() {
  QuietOffscreenWarnings();
  // The desktop asks for English; the program installs French all the same.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QVERIFY(InstallQtFrench(*qApp));
}

void QtFrenchTest::contextMenusAreFrench() {
  SeriesDir dir;
  dir.Write("E12.lst", kE12);
  Windows w(dir.Path());
  const QList<QLineEdit*> edits = w.form->findChildren<QLineEdit*>();
  QVERIFY(edits.size() >= 6);  // the wanted value, the tolerance and four unit selectors
  for (QLineEdit* edit : edits) {
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) texts << action->text().remove('&').split('\t').first();
    }
    QCOMPARE(texts, QStringList({"Annuler", "Rétablir", "Couper", "Copier", "Coller", "Supprimer",
                                 "Tout sélectionner"}));
  }
}

QTEST_MAIN(QtFrenchTest)
#include "qt_french_test.moc"
