// The main window driven through its real controls: start-up state, operation pictures,
// series changes, the run button and how a calculation ends, pointer feedback, the link.
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include "core/numbers/error.h"
#include "core/text/prefix.h"
#include "tests/support/french_locale.h"
#include "ui/classic/selector_indexes.h"
#include "ui/common/settings.h"
#include "window_fixture.h"

using namespace brelune;
using namespace brelune::ui;
using namespace brelune::ui::test;

namespace {

// A prefix's index in the unit selectors, so that a test compares SelectedIndex() with a named
// prefix and not with a bare number.
constexpr int kMilli = PrefixIndex(Prefix::Milli);
constexpr int kKilo = PrefixIndex(Prefix::Kilo);
constexpr int kMega = PrefixIndex(Prefix::Mega);

// Everything the user can set in the main window, to see that a calculation leaves it.
QStringList Settings(const QWidget& form) {
  const Form1Controls c(form);
  QStringList s;
  // The casts give every element one type; a braced list in a range-for cannot be deduced from
  // pointers of different types. The unit selectors below already share one type and need none.
  for (const QComboBox* box : {static_cast<const QComboBox*>(c.ComboBoxTypeCalcul),
                               static_cast<const QComboBox*>(c.ComboBoxSerieA),
                               static_cast<const QComboBox*>(c.ComboBoxValAmin),
                               static_cast<const QComboBox*>(c.ComboBoxValAmax),
                               static_cast<const QComboBox*>(c.ComboBoxSerieB),
                               static_cast<const QComboBox*>(c.ComboBoxValBmin),
                               static_cast<const QComboBox*>(c.ComboBoxValBmax)}) {
    // An entry ends like "=0/9", the index and then the number of items. The count is there
    // because a list refilled with another series could stand at the same index.
    s << box->objectName() + "=" + QString::number(box->currentIndex()) + "/" +
             QString::number(box->count());
  }
  for (const UnitComboBox* box :
       {c.ComboBoxUniteMinA, c.ComboBoxUniteMaxA, c.ComboBoxUniteMinB, c.ComboBoxUniteMaxB}) {
    // Index and text are both kept: a typed-over unit has index -1 whatever was typed, so the
    // index alone would miss a change of text.
    s << box->objectName() + "=" + QString::number(box->SelectedIndex()) + "/" + box->currentText();
  }
  s << c.EditVal->text() << c.CSpinEditTolerance->text();
  return s;
}

// Joins the names of the pictures on show, so comparing with one plain name also proves that the
// others are hidden; two would read "ImageRC,ImageRserie". isVisible() is true only once the
// window itself is shown, so call Show() first.
QString VisiblePictures(const QWidget& form) {
  const Form1Controls c(form);
  QStringList visible;
  for (const QWidget* picture : {c.ImageRC, c.ImageRpara, c.ImageRserie}) {
    if (picture->isVisible()) visible << picture->objectName();
  }
  return visible.join(',');
}

}  // namespace

// Each window test makes its own SeriesDir and its own Windows over it, drives the controls held
// in w.c, and reads the outcome from the controls, from w.workspace and from w.dialogs, which
// records what would have been reported. Nothing is carried from one test to the next. The folder
// is declared before the windows, so it is destroyed after them. A slot ending in _data supplies
// the rows for the slot of the same name.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QuietOffscreenWarnings(); }
  void startUpState();
  void framedWindowCentredOnTheDesktop();
  void picturesFollowTheOperation();
  void seriesChangeResetsOnlyItsSide();
  void failedSeriesLoadEmptiesThatSide();
  void everyPartOfTheRunButtonRuns_data();
  void everyPartOfTheRunButtonRuns();
  void calculationEndsInExactlyOneWay_data();
  void calculationEndsInExactlyOneWay();
  void typedOverUnitHasNoSelection();
  void pointerFeedbackUndoneOnlyOverBackground();
  void linkOpensTheAddressAndReportsNothing();
  void constructionErrorsLeaveTheConstructor_data();
  void constructionErrorsLeaveTheConstructor();
  void localeChangeRereadsTheSeparator();
  void itemIndexesAsTheCoreTypes();
};

void MainWindowTest::startUpState() {
  SeriesDir dir;
  // The files have to be written before Windows is built, because its constructor already loads
  // the series and throws when there is none.
  dir.Write("E12.lst", kE12);
  dir.Write("A.lst", kTrois);
  Windows w(dir.Path());
  QVERIFY(w.Show());
  const MainWindow& f = *w.form;
  const Form1Controls& c = w.c;

  QCOMPARE(c.ComboBoxTypeCalcul->currentIndex(), 0);
  QCOMPARE(c.ComboBoxTypeCalcul->currentText(), QString("ValA x ValB"));
  // The window's three; the table's further rows are the command line's only.
  QCOMPARE(Items(c.ComboBoxTypeCalcul),
           QStringList({"ValA x ValB", "(ValA x ValB) / (ValA + ValB)", "ValA + ValB"}));
  QCOMPARE(VisiblePictures(f), QString("ImageRC"));
  for (const QComboBox* serie :
       {static_cast<QComboBox*>(c.ComboBoxSerieA), static_cast<QComboBox*>(c.ComboBoxSerieB)}) {
    // A.lst comes first although it was written second, so the order is that of the names. Index 0
    // on both sides therefore means the A.lst candidates below.
    QCOMPARE(Items(serie), QStringList({"A.lst", "E12.lst"}));
    QCOMPARE(serie->currentIndex(), 0);
  }
  for (const UnitComboBox* unit :
       {c.ComboBoxUniteMinA, c.ComboBoxUniteMaxA, c.ComboBoxUniteMinB, c.ComboBoxUniteMaxB}) {
    QCOMPARE(unit->SelectedIndex(), kKilo);
    QCOMPARE(unit->currentText(), QString("k"));
  }
  // The lower bound starts on the first candidate and the upper one on the last, index 8 of 9, so
  // an untouched window searches the whole series.
  for (const QComboBox* lower :
       {static_cast<QComboBox*>(c.ComboBoxValAmin), static_cast<QComboBox*>(c.ComboBoxValBmin)}) {
    QCOMPARE(Items(lower), kTroisCandidates);
    QCOMPARE(lower->currentIndex(), 0);
  }
  for (const QComboBox* upper :
       {static_cast<QComboBox*>(c.ComboBoxValAmax), static_cast<QComboBox*>(c.ComboBoxValBmax)}) {
    QCOMPARE(Items(upper), kTroisCandidates);
    QCOMPARE(upper->currentIndex(), 8);
  }
  QCOMPARE(c.EditVal->text(), QString("100u"));
  QCOMPARE(c.CSpinEditTolerance->text(), QString("10"));
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c.ComboBoxTypeCalcul));
  QVERIFY(c.FormResultat != nullptr);
  QVERIFY(!c.FormResultat->isVisible());
  QCOMPARE(c.GridResultat->RowCount(), 10);
  QCOMPARE(SortColumnOf(*c.FormResultat), 0);
  // Nothing was shown and no change handler ran a second load.
  QVERIFY(w.dialogs.shown.isEmpty());
  // As many candidates as the selectors list; a second load added to the first would have left 18.
  QCOMPARE(w.workspace.candidatesA.size(), 9u);
  QCOMPARE(w.workspace.candidatesB.size(), 9u);
  // Both windows carry the launcher's 32 x 32 icon.
  for (const QWidget* window :
       {static_cast<const QWidget*>(&f), static_cast<const QWidget*>(c.FormResultat)}) {
    QCOMPARE(window->windowIcon().availableSizes(), QList<QSize>({QSize(32, 32)}));
  }
}

void MainWindowTest::framedWindowCentredOnTheDesktop() {
  SeriesDir dir;
  dir.Write("A.lst", kTrois);
  Windows w(dir.Path());
  QVERIFY(w.Show());
  const MainWindow& f = *w.form;
  // size() leaves the frame out, so this is the inner area. The equal minimum and maximum below
  // mean that the user cannot resize the window.
  QCOMPARE(f.size(), QSize(328, 187));
  QCOMPARE(f.minimumSize(), f.maximumSize());
  // The centre is that of the frame, not of the inner area, and it is taken on the part of the
  // screen that is free for windows.
  QCOMPARE(f.frameGeometry().center(), f.screen()->availableGeometry().center());
}

void MainWindowTest::picturesFollowTheOperation() {
  SeriesDir dir;
  dir.Write("A.lst", kTrois);
  Windows w(dir.Path());
  QVERIFY(w.Show());
  // Starting from operation 0, this order goes through each of the six possible changes once: 0 to
  // 2, 2 to 1, 1 to 0, 0 to 1, 1 to 2, 2 to 0. A picture left on show by any one of them would
  // appear in the joined names.
  const struct {
    int operation;
    const char* picture;
  } picks[] = {{2, "ImageRserie"}, {1, "ImageRpara"},  {0, "ImageRC"},
               {1, "ImageRpara"},  {2, "ImageRserie"}, {0, "ImageRC"}};
  for (const auto& pick : picks) {
    Pick(w.c.ComboBoxTypeCalcul, pick.operation);
    QCOMPARE(w.c.ComboBoxTypeCalcul->currentIndex(), pick.operation);
    QCOMPARE(VisiblePictures(*w.form), QString(pick.picture));
  }
}

void MainWindowTest::seriesChangeResetsOnlyItsSide() {
  SeriesDir dir;
  dir.Write("A.lst", kTrois);
  dir.Write("E12.lst", kE12);
  Windows w(dir.Path());
  QVERIFY(w.Show());
  MainWindow& f = *w.form;
  const Form1Controls& c = w.c;
  // Each field set here gets something other than its start-up value, so a reset in the wrong
  // place cannot pass unnoticed.
  Pick(c.ComboBoxValAmin, 2);
  Pick(c.ComboBoxValAmax, 5);
  Pick(c.ComboBoxValBmin, 1);
  Pick(c.ComboBoxValBmax, 3);
  Pick(c.ComboBoxUniteMinA, kMilli);
  Pick(c.ComboBoxUniteMaxB, kMega);
  Pick(c.ComboBoxTypeCalcul, 2);
  TypeInto(c.EditVal, "4.7k");
  TypeInto(c.CSpinEditTolerance, "20");

  // Index 1 is E12.lst. Only this pick is under test; everything above prepares it.
  Pick(c.ComboBoxSerieA, 1);

  QCOMPARE(Items(c.ComboBoxValAmin), E12Candidates());
  QCOMPARE(Items(c.ComboBoxValAmax), E12Candidates());
  QCOMPARE(c.ComboBoxValAmin->currentIndex(), 0);
  // The bounds 2 and 5 are not carried over to the new list: the range opens again to the whole
  // series, index 35 being the last of 36.
  QCOMPARE(c.ComboBoxValAmax->currentIndex(), 35);
  QCOMPARE(w.workspace.candidatesA.size(), 36u);
  // Side B, the units and the other fields as the user left them.
  QCOMPARE(c.ComboBoxSerieB->currentIndex(), 0);
  QCOMPARE(Items(c.ComboBoxValBmin), kTroisCandidates);
  QCOMPARE(c.ComboBoxValBmin->currentIndex(), 1);
  QCOMPARE(c.ComboBoxValBmax->currentIndex(), 3);
  // The units of side A survive as well, although its candidates were replaced: a series change
  // touches the candidate lists and not the prefixes.
  QCOMPARE(c.ComboBoxUniteMinA->SelectedIndex(), kMilli);
  QCOMPARE(c.ComboBoxUniteMaxA->SelectedIndex(), kKilo);
  QCOMPARE(c.ComboBoxUniteMinB->SelectedIndex(), kKilo);
  QCOMPARE(c.ComboBoxUniteMaxB->SelectedIndex(), kMega);
  QCOMPARE(c.ComboBoxTypeCalcul->currentIndex(), 2);
  QCOMPARE(VisiblePictures(f), QString("ImageRserie"));
  QCOMPARE(c.EditVal->text(), QString("4.7k"));
  QCOMPARE(c.CSpinEditTolerance->text(), QString("20"));
  QVERIFY(w.dialogs.shown.isEmpty());
}

void MainWindowTest::failedSeriesLoadEmptiesThatSide() {
  SeriesDir dir;
  dir.Write("A.lst", kTrois);
  // The middle line is empty, so the load fails after one good value.
  dir.Write("Z.lst", "100\n\n220\n");
  Windows w(dir.Path());
  QVERIFY(w.Show());
  MainWindow& f = *w.form;
  const Form1Controls& c = w.c;

  // The failure is reported once and leaves both lists of side A empty; the good 100 read before
  // the bad line is not kept. The two quotes in the message enclose the empty line's text.
  Pick(c.ComboBoxSerieA, 1);
  QCOMPARE(w.dialogs.shown, QStringList({"error:'' n'est pas une valeur enti\u00e8re correcte."}));
  QCOMPARE(c.ComboBoxValAmin->count(), 0);
  QCOMPARE(c.ComboBoxValAmax->count(), 0);
  // The selector stays on the file that failed and does not go back to A.lst.
  QCOMPARE(c.ComboBoxSerieA->currentIndex(), 1);
  QCOMPARE(Items(c.ComboBoxValBmin), kTroisCandidates);
  QVERIFY(f.isVisible());

  // With side A empty the search reads an empty candidate text and stops there.
  w.dialogs.shown.clear();
  // With candidates loaded, 1M gives a result, so the error that follows comes from the empty side
  // and not from the wanted value.
  TypeInto(c.EditVal, "1M");
  ClickAt(&f, CentreIn(&f, c.LabelRunCalul));
  QCOMPARE(w.dialogs.shown,
           QStringList({"error:'' n'est pas une valeur en virgule flottante correcte."}));

  // The window stays usable: the next pick loads again.
  w.dialogs.shown.clear();
  // Picking the good file fills the lists and puts the bounds back to first and last, with no
  // trace of the failed load.
  Pick(c.ComboBoxSerieA, 0);
  QVERIFY(w.dialogs.shown.isEmpty());
  QCOMPARE(Items(c.ComboBoxValAmin), kTroisCandidates);
  QCOMPARE(c.ComboBoxValAmax->currentIndex(), 8);
}

void MainWindowTest::everyPartOfTheRunButtonRuns_data() {
  QTest::addColumn<QPoint>("point");
  QTest::addColumn<QString>("part");
  // The points are in the window's coordinates. The button is made of overlapping labels, and each
  // row aims at a pixel where a different one is on top.
  QTest::newRow("silver top edge") << QPoint(230, 143) << "Label8";
  QTest::newRow("silver left edge") << QPoint(175, 150) << "Label8";
  QTest::newRow("white right edge") << QPoint(290, 150) << "Label7";
  QTest::newRow("white bottom edge") << QPoint(230, 162) << "Label7";
  QTest::newRow("green strip on top") << QPoint(230, 145) << "Label14";
  QTest::newRow("caption") << QPoint(232, 152) << "LabelRunCalul";
}

void MainWindowTest::everyPartOfTheRunButtonRuns() {
  QFETCH(QPoint, point);
  QFETCH(QString, part);
  SeriesDir dir;
  dir.Write("A.lst", kTrois);
  Windows w(dir.Path());
  QVERIFY(w.Show());
  // childAt() gives the widget that would receive the click. Checking its name first shows that
  // the row really reaches the part it names; otherwise a moved label would leave two rows
  // clicking the same one.
  QWidget* under = w.form->childAt(point);
  QVERIFY(under != nullptr);
  QCOMPARE(under->objectName(), part);

  ClickAt(w.form.get(), point);
  // The start-up settings find nothing near 100u.
  QCOMPARE(w.dialogs.shown, QStringList({"message:       Aucun r\u00e9sultat      "}));
  // The click leaves the focus on the selector that had it at start-up.
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.c.ComboBoxTypeCalcul));
}

void MainWindowTest::calculationEndsInExactlyOneWay_data() {
  QTest::addColumn<QString>("wanted");
  QTest::addColumn<QString>("outcome");
  // The last character is judged first: F is no suffix, so the message is the short one, although
  // "47n" would not have read as a number either.
  QTest::newRow("unknown suffix") << "47nF"
                                  << "message:       Erreur       ";
  QTest::newRow("uppercase K") << "1K"
                               << "message:       Erreur       ";
  QTest::newRow("no match") << "100u"
                            << "message:       Aucun r\u00e9sultat      ";
  QTest::newRow("letters, last one no suffix") << "abc"
                                               << "message:       Erreur       ";
  // The last k is taken as the suffix and what remains, "1.5k", is read as a number and quoted in
  // the error. In "4k7" below, the last character is a digit, so nothing is taken off and the
  // whole text is quoted.
  QTest::newRow("not a number before the suffix")
      << "1.5kk"
      << "error:'1.5k' n'est pas une valeur en virgule flottante correcte.";
  QTest::newRow("letter inside")
      << "4k7"
      << "error:'4k7' n'est pas une valeur en virgule flottante correcte.";
  // Empty text has no last character to look at, and ends in a range error instead of a conversion
  // error.
  QTest::newRow("empty") << ""
                         << "error:Erreur de v\u00e9rification d'\u00e9tendue.";
  QTest::newRow("one match") << "1M"
                             << "results";
}

void MainWindowTest::calculationEndsInExactlyOneWay() {
  QFETCH(QString, wanted);
  QFETCH(QString, outcome);
  SeriesDir dir;
  dir.Write("A.lst", kTrois);
  Windows w(dir.Path());
  QVERIFY(w.Show());
  MainWindow& f = *w.form;
  const Form1Controls& c = w.c;
  TypeInto(c.EditVal, wanted);
  // Taken after the typing, so the comparison below also shows that the wanted value stays as
  // typed, even when it was refused.
  const QStringList before = Settings(f);

  ClickAt(&f, CentreIn(&f, c.LabelRunCalul));

  // Comparing the whole list, not just its last entry, is what makes it exactly one way: a message
  // followed by results would fail.
  QCOMPARE(w.dialogs.shown, QStringList({outcome}));
  QCOMPARE(Settings(f), before);
  QVERIFY(f.isVisible());
  if (outcome == "results") {
    // 1k x 1k is the one product within 10 % of 1M.
    const StringGrid* grid = c.GridResultat;
    QCOMPARE(w.workspace.results.ResultCount, 1);
    // One header row and one result. Cell() takes the column first and then the row, so (0, 1) is
    // the first result's value.
    QCOMPARE(grid->RowCount(), 2);
    QCOMPARE(QStringList({grid->Cell(0, 0), grid->Cell(1, 0), grid->Cell(2, 0)}),
             QStringList({"-Resultat-", "Val A", "Val B"}));
    QCOMPARE(QStringList({grid->Cell(0, 1), grid->Cell(1, 1), grid->Cell(2, 1)}),
             QStringList({"1M", "1k", "1k"}));
    QVERIFY(c.FormResultat->isVisible());
  } else {
    QVERIFY(!c.FormResultat->isVisible());
  }
}

void MainWindowTest::typedOverUnitHasNoSelection() {
  SeriesDir dir;
  dir.Write("A.lst", kTrois);
  Windows w(dir.Path());
  QVERIFY(w.Show());
  MainWindow& f = *w.form;
  const Form1Controls& c = w.c;
  // A wanted value that matches with the start-up units, so the missing unit is the only reason
  // for finding nothing.
  TypeInto(c.EditVal, "1M");
  TypeInto(c.ComboBoxUniteMinA->lineEdit(), "x");
  QCOMPARE(c.ComboBoxUniteMinA->SelectedIndex(), -1);

  // No unit on side A: its loop is empty and nothing matches.
  ClickAt(&f, CentreIn(&f, c.LabelRunCalul));
  QCOMPARE(w.dialogs.shown, QStringList({"message:       Aucun r\u00e9sultat      "}));

  // Picking from the list replaces the typed text and gives the selector an index again; the same
  // run then finds its result.
  Pick(c.ComboBoxUniteMinA, kKilo);
  QCOMPARE(c.ComboBoxUniteMinA->SelectedIndex(), kKilo);
  ClickAt(&f, CentreIn(&f, c.LabelRunCalul));
  // Only the last entry is compared, since the earlier message is still in the list.
  QCOMPARE(w.dialogs.shown.last(), QString("results"));
}

void MainWindowTest::pointerFeedbackUndoneOnlyOverBackground() {
  SeriesDir dir;
  dir.Write("A.lst", kTrois);
  Windows w(dir.Path());
  QVERIFY(w.Show());
  MainWindow& f = *w.form;
  const Form1Controls& c = w.c;
  // Lambdas and not values, because the colours have to be read again after each move of the
  // pointer.
  const auto face = [&c] { return c.LabelRunCalul->palette().color(QPalette::Window); };
  const auto strip = [&c] { return c.Label14->palette().color(QPalette::Window); };
  const QColor teal(0, 128, 128), green(0, 128, 0);
  // A point that no child covers, as the next check proves. Only a move seen by the window itself
  // undoes the feedback, so this must not land on a label.
  const QPoint background(2, 120);
  QCOMPARE(f.childAt(background), nullptr);

  // Entering through the white edge label colours the caption and the green strip, while the two
  // edge labels keep their own colours.
  QTest::mouseMove(c.Label7, QPoint(113, 10));
  QCOMPARE(face(), teal);
  QCOMPARE(strip(), teal);
  QCOMPARE(c.Label7->palette().color(QPalette::Window), QColor(255, 255, 255));
  QCOMPARE(c.Label8->palette().color(QPalette::Window), QColor(192, 192, 192));

  // Straight onto a group box, a label, a selector, a picture: nothing changes back.
  QTest::mouseMove(c.GroupBox1, QPoint(60, 30));
  QTest::mouseMove(c.Label1, QPoint(3, 3));
  QTest::mouseMove(c.ComboBoxTypeCalcul, QPoint(20, 10));
  QTest::mouseMove(c.ImageRC, QPoint(5, 5));
  QCOMPARE(face(), teal);

  // Link and button are lit together here: reaching one does not put the other out. The single
  // move over the background below undoes both.
  QTest::mouseMove(c.LabelLienSite, QPoint(80, 6));
  QVERIFY(c.LabelLienSite->font().bold());
  QCOMPARE(face(), teal);

  QTest::mouseMove(&f, background);
  QVERIFY(!c.LabelLienSite->font().bold());
  QCOMPARE(face(), green);
  QCOMPARE(strip(), green);
}

void MainWindowTest::linkOpensTheAddressAndReportsNothing() {
  SeriesDir dir;
  dir.Write("A.lst", kTrois);
  Windows w(dir.Path());
  QVERIFY(w.Show());
  // geometry() is in the coordinates of the label's parent and ClickAt() takes those of the
  // window, which agree as long as the label sits directly on the window.
  ClickAt(w.form.get(), w.c.LabelLienSite->geometry().center());
  QCOMPARE(w.dialogs.opened, QList<QUrl>({QUrl(QString::fromUtf8(kAuthorWebAddress))}));
  QCOMPARE(w.c.LabelLienSite->text(), QString::fromUtf8(kAuthorWebAddress));
  // Opened addresses and shown messages are recorded in separate lists; the link adds to the first
  // only.
  QVERIFY(w.dialogs.shown.isEmpty());
}

void MainWindowTest::constructionErrorsLeaveTheConstructor_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<bool>("folder_exists");
  QTest::addColumn<QString>("message");
  // An empty file column means that no file is written at all. The %1 stands for the folder, whose
  // path is known only when the test runs.
  QTest::newRow("empty liste") << QByteArray() << true << "Impossible d'ouvrir le fichier %1/";
  QTest::newRow("no liste") << QByteArray() << false << "Impossible d'ouvrir le fichier %1/";
  // The good first line does not help: 4.7 is no integer and the load stops there. The text has no
  // full stop, unlike the one a dialog shows for the same error.
  QTest::newRow("bad line") << QByteArray("100\n4.7\n") << true
                            << "'4.7' n'est pas une valeur enti\u00e8re correcte";
}

void MainWindowTest::constructionErrorsLeaveTheConstructor() {
  QFETCH(QByteArray, file);
  QFETCH(bool, folder_exists);
  QFETCH(QString, message);
  SeriesDir dir;
  if (!file.isEmpty()) dir.Write("A.lst", file);
  // The subfolder is never created, so this path does not exist.
  const QString folder = folder_exists ? dir.Path() : dir.Path() + "/missing";
  try {
    // Building the windows is the whole step under test. Error is the only type caught, so an
    // exception of another type would still end the test as a failure.
    Windows w(folder);
    QFAIL("the main window was built");
  } catch (const Error& error) {
    // The folder is filled in only where there is a place for it; arg() on a text without one
    // would print a warning.
    const QString expected = message.contains("%1") ? message.arg(folder) : message;
    QCOMPARE(QString::fromStdString(error.what()), expected);
  }
  // Whatever had been built when the exception left must not stay on the screen.
  for (const QWidget* window : QApplication::topLevelWidgets()) QVERIFY(!window->isVisible());
}

void MainWindowTest::localeChangeRereadsTheSeparator() {
  const auto& french = brelune::testing_support::FrenchLocaleFolder();
  // A machine without the locale skips the test, while a locale that should have worked and did
  // not fails it.
  if (!french.missing.empty()) QSKIP(french.missing.c_str());
  QVERIFY2(french.failure.empty(), french.failure.c_str());
  SeriesDir dir;
  dir.Write("A.lst", kTrois);
  Windows w(dir.Path());
  const QByteArray saved_all = qgetenv("LC_ALL");
  const QByteArray saved_path = qgetenv("LOCPATH");
  // The environment has to be set before the event, which makes the window read the separator
  // again. No check stands between here and the restoring, because a failed one returns at once
  // and would leave the French settings to the tests that follow.
  qputenv("LOCPATH", QByteArray::fromStdString(french.path));
  qputenv("LC_ALL", brelune::testing_support::kFrenchLocale);
  QEvent change(QEvent::LocaleChange);
  // sendEvent() returns only after the window has handled the event, so the variables can be put
  // back straight away.
  QApplication::sendEvent(w.form.get(), &change);
  qputenv("LC_ALL", saved_all);
  // qgetenv() gives a null array for a variable that was not set, which is different from one set
  // to nothing.
  if (saved_path.isNull())
    qunsetenv("LOCPATH");
  else
    qputenv("LOCPATH", saved_path);
  QCOMPARE(w.workspace.separator, ',');
  QVERIFY(w.Show());
  // Only the side loaded again is written with the new separator.
  Pick(w.c.ComboBoxSerieA, 0);
  QCOMPARE(w.c.ComboBoxValAmin->itemText(1), QString("2,2"));
  QCOMPARE(w.c.ComboBoxValBmin->itemText(1), QString("2.2"));
}

void MainWindowTest::itemIndexesAsTheCoreTypes() {
  // Only 0 and 1 have operations of their own; any other index here, including -1 for no
  // selection, reads as the sum.
  const struct {
    int index;
    Operation operation;
  } operations[] = {{0, Operation::Product}, {1, Operation::ProductOverSum},
                    {2, Operation::Sum},     {3, Operation::Sum},
                    {7, Operation::Sum},     {-1, Operation::Sum}};
  for (const auto& c : operations) QCOMPARE(OperationAt(c.index), c.operation);

  QCOMPARE(ResultColumnAt(0), std::optional(ResultColumn::Resultat));
  QCOMPARE(ResultColumnAt(1), std::optional(ResultColumn::ValA));
  QCOMPARE(ResultColumnAt(2), std::optional(ResultColumn::ValB));
  // Unlike the operations, a column outside 0 to 2 has no fallback and gives no value.
  for (const int outside : {3, 4, -1}) QVERIFY(!ResultColumnAt(outside).has_value());
}

// Makes the QApplication and runs the slots. The .moc include after it is needed because a class
// with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(MainWindowTest)
#include "core/circuits/operation.h"
#include "main_window_test.moc"
