// The tolerance box: what a calculation reads from it, what it shows afterwards, and how
// its buttons and keys step it.
#include <QLineEdit>
#include <QTest>

#include "core/scan/search.h"
#include "core/text/prefix.h"
#include "window_fixture.h"

using namespace brelune;
using namespace brelune::ui;
using namespace brelune::ui::test;

namespace {

// Serves both as the entry picked in the unit boxes and as the prefix limits of the direct search,
// so the two describe the same calculation.
constexpr int kNoPrefix = PrefixIndex(Prefix::None);
const char kWanted[] = "517";

// A folder holding one series: a base of WindowsOver, so filled before the windows read it.
struct OneSeriesFolder {
  explicit OneSeriesFolder(const QByteArray& series) { dir.Write("A.lst", series); }
  SeriesDir dir;
};

// Both windows over a folder holding `series` alone.
class WindowsOver : private OneSeriesFolder, public Windows {
 public:
  // Bases are built in the order declared and destroyed in reverse, so the folder also outlives
  // the windows that use it. Swapping the two bases would pass dir.Path() from a folder not yet
  // built.
  explicit WindowsOver(const QByteArray& series) : OneSeriesFolder(series), Windows(dir.Path()) {}
};

// Shows the main window set for sums of the three-value series without prefixes, near
// 517 (= 470 + 47); false if it could not be shown.
bool ShowSums(Windows& w) {
  if (!w.Show()) return false;
  const Form1Controls& c = w.c;
  for (UnitComboBox* unit :
       {c.ComboBoxUniteMinA, c.ComboBoxUniteMaxA, c.ComboBoxUniteMinB, c.ComboBoxUniteMaxB}) {
    Pick(unit, kNoPrefix);
  }
  // This entry has to stay in step with Operation::Sum in MatchesWith, or the expected counts
  // would belong to another calculation.
  Pick(c.ComboBoxTypeCalcul, 2);
  TypeInto(c.EditVal, kWanted);
  return true;
}

// How many pairs a calculation with tolerance `t` and the settings above finds.
int MatchesWith(const Workspace& workspace, std::int32_t t) {
  // Runs the search directly on the workspace's candidates, without the window, so a test can
  // compare what the window found with what a known tolerance must find.
  SearchRequest request;
  request.wanted = kWanted;
  request.tolerance = t;
  request.operation = Operation::Sum;
  request.a = {kNoPrefix, kNoPrefix, 0, 8, &workspace.candidatesA};
  request.b = {kNoPrefix, kNoPrefix, 0, 8, &workspace.candidatesB};
  // A store of its own leaves workspace.results untouched, so the window's count can still be read
  // after this call.
  ResultStore store;
  SearchPairs(request, store);
  return store.ResultCount;
}

}  // namespace

// Checks the tolerance box through the real windows. The calculation tests set up sums with
// ShowSums, type into the box, click the calculation label and compare the outcome with
// MatchesWith for the tolerance that should have been used. The stepping tests need no calculation
// and look only at the box's text and focus. Each test or data row builds its own WindowsOver, so
// none depends on another.
class ToleranceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QuietOffscreenWarnings(); }
  void fixtureTellsTolerancesApart();
  void calculationReadsTheBox_data();
  void calculationReadsTheBox();
  void refusedWantedValueLeavesTheBox_data();
  void refusedWantedValueLeavesTheBox();
  void buttonsAndKeysStep_data();
  void buttonsAndKeysStep();
  void buttonPutsFocusInTheBox();
  void holdingAButtonRepeats();
};

// Guards the other tests: they recognise the tolerance used only by its number of matches. If 50
// and 80 gave the same count, a wrongly limited 80 would go unnoticed.
void ToleranceTest::fixtureTellsTolerancesApart() {
  WindowsOver w(kTrois);
  QVERIFY(MatchesWith(w.workspace, 1) != MatchesWith(w.workspace, 10));
  QVERIFY(MatchesWith(w.workspace, 50) != MatchesWith(w.workspace, 80));
  QVERIFY(MatchesWith(w.workspace, 1) > 0);
  QCOMPARE(MatchesWith(w.workspace, 0), 2);
  // A negative tolerance matches nothing, not even an exact sum, which gives the calculation test
  // its case without results.
  QCOMPARE(MatchesWith(w.workspace, -5), 0);
}

// Whether the box is left first decides the outcome. Left, 80 is brought down to 50 and 0 up to 1;
// not left, both are used as typed. Text that is no whole number counts as 1 either way.
void ToleranceTest::calculationReadsTheBox_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("leave");
  QTest::addColumn<int>("used");
  QTest::addColumn<QString>("shown_after");
  QTest::newRow("emptied") << "" << false << 1 << "1";
  QTest::newRow("2,5") << "2,5" << false << 1 << "1";
  QTest::newRow("letters") << "abc" << false << 1 << "1";
  QTest::newRow("80 not left") << "80" << false << 80 << "80";
  QTest::newRow("80 left") << "80" << true << 50 << "50";
  QTest::newRow("0 not left") << "0" << false << 0 << "0";
  QTest::newRow("0 left") << "0" << true << 1 << "1";
  QTest::newRow("-5 not left") << "-5" << false << -5 << "-5";
  // A leading $ marks hexadecimal: 1 * 16 + 4 = 20. The text keeps its form, since a readable
  // value is not rewritten.
  QTest::newRow("hexadecimal") << "$14" << false << 20 << "$14";
  QTest::newRow("35 left") << "35" << true << 35 << "35";
  QTest::newRow("emptied and left") << "" << true << 1 << "1";
}

void ToleranceTest::calculationReadsTheBox() {
  QFETCH(QString, typed);
  QFETCH(bool, leave);
  QFETCH(int, used);
  QFETCH(QString, shown_after);
  WindowsOver w(kTrois);
  QVERIFY(ShowSums(w));
  MainWindow& f = *w.form;
  const Form1Controls& c = w.c;

  TypeInto(c.CSpinEditTolerance, typed);
  QCOMPARE(c.CSpinEditTolerance->text(), typed);
  if (leave) {
    // Tab moves the focus on, and the correction must already show before any calculation runs.
    QTest::keyClick(c.CSpinEditTolerance, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c.ComboBoxSerieB));
    QCOMPARE(c.CSpinEditTolerance->text(), shown_after);
  } else {
    QVERIFY(c.CSpinEditTolerance->hasFocus());
  }

  // The rows that do not leave the box rely on this click not counting as leaving it: otherwise 80
  // would become 50 before being read.
  ClickAt(&f, CentreIn(&f, c.LabelRunCalul));

  const int expected = MatchesWith(w.workspace, used);
  // Reached with -5: the window then shows a message instead of the results.
  if (expected == 0) {
    QCOMPARE(w.dialogs.shown, QStringList({"message:       Aucun r\u00e9sultat      "}));
  } else {
    QCOMPARE(w.dialogs.shown, QStringList({"results"}));
    QCOMPARE(w.workspace.results.ResultCount, expected);
  }
  // Without leaving, this is where a replaced text shows: "abc" has become "1" after the
  // calculation.
  QCOMPARE(c.CSpinEditTolerance->text(), shown_after);
}

void ToleranceTest::refusedWantedValueLeavesTheBox_data() {
  QTest::addColumn<QString>("wanted");
  QTest::addColumn<QString>("shown");
  QTest::newRow("refused suffix") << "47nF"
                                  << "message:       Erreur       ";
  QTest::newRow("empty") << ""
                         << "error:Erreur de v\u00e9rification d'\u00e9tendue.";
  QTest::newRow("not a number")
      << "4k7"
      << "error:'4k7' n'est pas une valeur en virgule flottante correcte.";
}

// The box is read only once the wanted value is accepted, so its text survives a calculation
// that stops at the wanted value.
void ToleranceTest::refusedWantedValueLeavesTheBox() {
  QFETCH(QString, wanted);
  QFETCH(QString, shown);
  WindowsOver w(kTrois);
  QVERIFY(ShowSums(w));
  MainWindow& f = *w.form;
  const Form1Controls& c = w.c;
  TypeInto(c.EditVal, wanted);
  // A calculation that read the box would turn this text into "1", so finding "abc" afterwards
  // proves the box was not read.
  TypeInto(c.CSpinEditTolerance, "abc");

  ClickAt(&f, CentreIn(&f, c.LabelRunCalul));

  // Comparing the whole list also rules out a second dialog or a results window.
  QCOMPARE(w.dialogs.shown, QStringList({shown}));
  QCOMPARE(c.CSpinEditTolerance->text(), QStringLiteral("abc"));
}

void ToleranceTest::buttonsAndKeysStep_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("steps");  // u/d: up/down key, U/D: up/down button
  QTest::addColumn<QString>("result");
  QTest::newRow("up key") << "10"
                          << "u"
                          << "11";
  QTest::newRow("down key") << "10"
                            << "dd"
                            << "8";
  QTest::newRow("up key stops at 50") << "49"
                                      << "uuu"
                                      << "50";
  QTest::newRow("down key stops at 1") << "2"
                                       << "ddd"
                                       << "1";
  QTest::newRow("up button") << "10"
                             << "UU"
                             << "12";
  QTest::newRow("down button stops at 1") << "1"
                                          << "D"
                                          << "1";
  QTest::newRow("up button stops at 50") << "50"
                                         << "U"
                                         << "50";
  // Stepping ends within 1 to 50 even from a typed value outside it: one step up from 80 gives 50,
  // not 81.
  QTest::newRow("from a typed 80") << "80"
                                   << "u"
                                   << "50";
  QTest::newRow("from a typed 0") << "0"
                                  << "d"
                                  << "1";
  // Unreadable text counts as 1 before the step, so one step up gives 2, and one step down from an
  // empty box stays at 1.
  QTest::newRow("from letters") << "abc"
                                << "u"
                                << "2";
  QTest::newRow("from empty") << ""
                              << "D"
                              << "1";
}

void ToleranceTest::buttonsAndKeysStep() {
  QFETCH(QString, start);
  QFETCH(QString, steps);
  QFETCH(QString, result);
  // No calculation runs here, so the values in the series have no bearing on the result.
  WindowsOver w("100\n");
  QVERIFY(w.Show());
  SpinEdit* box = w.c.CSpinEditTolerance;
  TypeInto(box, start);
  // Steps run in order, one key press or click per letter. A letter other than these four would be
  // skipped silently, so a mistyped row would test fewer steps.
  for (const QChar step : steps) {
    if (step == 'u') QTest::keyClick(box, Qt::Key_Up);
    if (step == 'd') QTest::keyClick(box, Qt::Key_Down);
    if (step == 'U') QTest::mouseClick(box->UpButton(), Qt::LeftButton);
    if (step == 'D') QTest::mouseClick(box->DownButton(), Qt::LeftButton);
  }
  QCOMPARE(box->text(), result);
}

void ToleranceTest::buttonPutsFocusInTheBox() {
  WindowsOver w("100\n");
  QVERIFY(w.Show());
  // Puts the typing in another field first, so that the focus found in the box afterwards comes
  // from the button.
  TypeInto(w.c.EditVal, "1k");
  QTest::mouseClick(w.c.CSpinEditTolerance->UpButton(), Qt::LeftButton);
  QVERIFY(w.c.CSpinEditTolerance->hasFocus());
  // One step from the initial 10.
  QCOMPARE(w.c.CSpinEditTolerance->text(), QString("11"));
}

void ToleranceTest::holdingAButtonRepeats() {
  WindowsOver w("100\n");
  QVERIFY(w.Show());
  SpinButton* up = w.c.CSpinEditTolerance->UpButton();
  QCOMPARE(up->autoRepeatDelay(), 400);
  QCOMPARE(up->autoRepeatInterval(), 100);
  QTest::mousePress(up, Qt::LeftButton);
  // A single step from 10 would give 11, so reaching 13 takes repeats while the button is held.
  // The long limit only allows for a slow machine.
  QTRY_VERIFY_WITH_TIMEOUT(w.c.CSpinEditTolerance->text().toInt() >= 13, 10000);
  QTest::mouseRelease(up, Qt::LeftButton);
  const QString held = w.c.CSpinEditTolerance->text();
  // Three repeat intervals of 100 ms: a repeat still running after the release would change the
  // text within this wait.
  QTest::qWait(300);
  QCOMPARE(w.c.CSpinEditTolerance->text(), held);
}

QTEST_MAIN(ToleranceTest)
#include "core/circuits/operation.h"
#include "tolerance_test.moc"
