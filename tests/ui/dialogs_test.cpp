// The two kinds of box the program shows, built as the program builds them and handled
// without a modal loop.
#include "ui/common/dialogs.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace brelune::ui;

namespace {

// The desktop services call the handler by slot name, so this has to be a QObject with a slot that
// takes a QUrl.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls << url; }
};

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void messageDialog();
  void errorDisplay();
  void errorDisplayText_data();
  void errorDisplayText();
  void addressGoesToTheDesktop();
};

void DialogsTest::messageDialog() {
  const QString text = QStringLiteral("       Aucun r\u00e9sultat      ");
  auto box = MakeMessageDialog(nullptr, text);
  QCOMPARE(box->windowTitle(), QString("Erreur"));
  QCOMPARE(box->icon(), QMessageBox::Critical);
  // The padding spaces must survive: the text is compared whole, not trimmed.
  QCOMPARE(box->text(), text);
  QCOMPARE(box->buttons().size(), 1);
  QAbstractButton* only = box->buttons().first();
  QCOMPARE(only->text(), QString("&Oui"));
  QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), only);

  // show() returns at once where exec() would block, so the test can send keys itself.
  box->show();
  QVERIFY(QTest::qWaitForWindowExposed(box.get()));
  // Escape must leave the box open, although closing the window does work.
  QTest::keyClick(box.get(), Qt::Key_Escape);
  QVERIFY(box->isVisible());
  QVERIFY(box->close());
  QVERIFY(!box->isVisible());

  // The default button answers Enter, and its access key is O.
  box->show();
  QVERIFY(QTest::qWaitForWindowExposed(box.get()));
  QTest::keyClick(box.get(), Qt::Key_Return);
  QVERIFY(!box->isVisible());
  QCOMPARE(box->clickedButton(), only);
}

void DialogsTest::errorDisplay() {
  auto box = MakeErrorDisplay(QStringLiteral("Impossible d'ouvrir le fichier /x/liste/."));
  QCOMPARE(box->windowTitle(), QString("Brelune"));
  QCOMPARE(box->icon(), QMessageBox::Critical);
  QCOMPARE(box->text(), QString("Impossible d'ouvrir le fichier /x/liste/."));
  QCOMPARE(box->buttons().size(), 1);
  // Unlike the message dialog with its own "&Oui", this box uses the standard Ok button.
  QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
}

// A message ending in a letter or a slash gains a full stop; one ending in a stop or a quote, or
// an empty one, stays as it is. The input is UTF-8, where the final accented letter takes two
// bytes (c3 a9), so it has to be recognised as one letter rather than by its last byte.
void DialogsTest::errorDisplayText_data() {
  QTest::addColumn<QByteArray>("message");
  QTest::addColumn<QString>("shown");
  QTest::newRow("ends in a letter") << QByteArray("Erreur de v\xc3\xa9rification d'\xc3\xa9tendue")
                                    << QString("Erreur de v\u00e9rification d'\u00e9tendue.");
  QTest::newRow("ends in a slash") << QByteArray("fichier /a/") << "fichier /a/.";
  QTest::newRow("ends in a stop") << QByteArray("fin.") << "fin.";
  QTest::newRow("ends in a quote") << QByteArray("'x'") << "'x'";
  QTest::newRow("ends in an accent") << QByteArray("fini \xc3\xa9") << QString("fini \u00e9.");
  QTest::newRow("empty") << QByteArray("") << "";
}

void DialogsTest::errorDisplayText() {
  QFETCH(QByteArray, message);
  QFETCH(QString, shown);
  QCOMPARE(ErrorDisplayText(message.constData()), shown);
}

void DialogsTest::addressGoesToTheDesktop() {
  // The desktop's own handler for the scheme stands in for the browser.
  UrlCatcher catcher;
  const QUrl address(QStringLiteral("https://brelune.example/x"));
  // The handler is registered for the scheme alone, so it catches any https address while it is
  // set.
  QDesktopServices::setUrlHandler(address.scheme(), &catcher, "Open");
  QtDialogs().OpenAddress(address);
  // Unregistered before the comparison, because a failing QCOMPARE returns at once and would leave
  // the handler pointing at a destroyed local object.
  QDesktopServices::unsetUrlHandler(address.scheme());
  QCOMPARE(catcher.urls, QList<QUrl>({address}));
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
