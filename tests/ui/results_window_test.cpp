// The results window on real calculations: header presses, the row count rule through
// size changes, the outer size and place, the fixed width, the ordering column starting
// again for each calculation; Ctrl+C and the deviation tooltips.
#include <QClipboard>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <memory>

#include "core/catalog/engineering_value.h"
#include "core/catalog/wanted_value.h"
#include "core/scan/ordering.h"
#include "core/text/deviation.h"
#include "core/text/number_text.h"
#include "core/text/prefix.h"
#include "window_fixture.h"

using namespace brelune;
using namespace brelune::ui;
using namespace brelune::ui::test;

namespace {

// The selector index of a unit without prefix, for sums that stay at the bare candidates.
constexpr int kNoPrefix = PrefixIndex(Prefix::None);

// 100, 110 ... 190: candidates 1, 1.1 ... 1.9 first.
QByteArray TenValues() {
  QByteArray file;
  // The loop stops before 200, so there are ten lines, 100 to 190.
  for (int v = 100; v < 200; v += 10) file += QByteArray::number(v) + "\n";
  return file;
}

// Sums without prefixes of candidates 0..a_last of A and 0..b_last of B (2 to 3.8), with a
// window wide enough to keep every pair: (a_last + 1) x (b_last + 1) matches.
void Calculate(Windows& w, int a_last, int b_last) {
  MainWindow& f = *w.form;
  const Form1Controls& c = w.c;
  for (UnitComboBox* unit :
       {c.ComboBoxUniteMinA, c.ComboBoxUniteMaxA, c.ComboBoxUniteMinB, c.ComboBoxUniteMaxB}) {
    // A second calculation in the same test finds the units already chosen and leaves them alone.
    if (unit->SelectedIndex() != kNoPrefix) Pick(unit, kNoPrefix);
  }
  // Index 2 is the sum.
  if (c.ComboBoxTypeCalcul->currentIndex() != 2) Pick(c.ComboBoxTypeCalcul, 2);
  Pick(c.ComboBoxValAmin, 0);
  Pick(c.ComboBoxValAmax, a_last);
  Pick(c.ComboBoxValBmin, 0);
  Pick(c.ComboBoxValBmax, b_last);
  // 60 % of 2.5 is 1.5, so sums from 1 to 4 are kept. The smallest possible is 1 + 1 = 2 and the
  // largest 1.9 + 1.9 = 3.8, so no pair is lost and the expected counts are plain products.
  TypeInto(c.EditVal, "2.5");
  TypeInto(c.CSpinEditTolerance, "60");
  // The click runs the search and has the results shown through w.dialogs, so the grid is filled
  // when this returns.
  ClickAt(&f, CentreIn(&f, c.LabelRunCalul));
}

QStringList Captions(const StringGrid* grid) {
  return {grid->Cell(0, 0), grid->Cell(1, 0), grid->Cell(2, 0)};
}

// Goes row by row with the header first and the empty rows included, so two lists differ if a cell
// or the number of rows changed.
QStringList AllTexts(const StringGrid* grid) {
  QStringList texts;
  for (int row = 0; row < grid->RowCount(); ++row) {
    for (int col = 0; col < 3; ++col) texts << grid->Cell(col, row);
  }
  return texts;
}

// Every data row shows its store entry, rows below them are empty, and the store is in
// descending order of `column`.
void CheckRowsFollowTheStore(const Windows& w, int column) {
  // A failed check in this helper returns from the helper only. The test is marked as failed but
  // its caller carries on.
  const ResultStore& store = w.workspace.results;
  const StringGrid* grid = w.c.GridResultat;
  // At least, not exactly: one header row and one per result, plus the empty rows that a size
  // change may have added.
  QVERIFY(grid->RowCount() >= store.ResultCount + 1);
  for (int row = store.ResultCount + 1; row < grid->RowCount(); ++row) {
    for (int col = 0; col < 3; ++col) QVERIFY(grid->Cell(col, row).isEmpty());
  }
  // The value the rows are ordered by: column 0 is the combined result, 1 is side A and 2 is side
  // B.
  const auto key = [&store, column](int n) {
    const Match& m = store.entries[static_cast<std::size_t>(n)];
    return column == 0 ? m.value : column == 1 ? m.a() : m.b();
  };
  for (int n = 0; n < store.ResultCount; ++n) {
    const auto row = ResultRow(store, n, w.workspace.separator);
    // Entry n is in grid row n + 1, because row 0 holds the captions.
    for (int c = 0; c < 3; ++c) QCOMPARE(grid->Cell(c, n + 1), QString::fromStdString(row[c]));
    // Equal neighbours are allowed: 1 + 1.1 and 1.1 + 1 give the same sum.
    if (n > 0) QVERIFY(key(n - 1) >= key(n));
  }
}

// The current cell as x = column, y = row, the order the expected points below use.
QPoint Current(const StringGrid* grid) { return QPoint(grid->Col(), grid->Row()); }

// The tooltip the grid gives over a cell; empty when there is none.
QString HintAt(const StringGrid* grid, int col, int row) {
  // The grid counts the header as row 0 and its model does not, hence row - 1. A cell without a
  // tooltip gives an invalid value, which reads as empty text.
  return grid->model()->index(row - 1, col).data(Qt::ToolTipRole).toString();
}

// Makes the results window `height` pixels tall.
void MakeTall(ResultsWindow* results, int height) {
  results->resize(ResultsWindow::kWidth, height);
  // A resize may take effect only after events have been handled, so this waits for the height
  // instead of comparing once.
  QTRY_COMPARE(results->height(), height);
}

}  // namespace

// Most tests run a real search with Calculate() and then compare three things that must agree: the
// result store, the grid's cells and the ordering column. The deviation tests fill the store by
// hand and call ShowMatches() directly, because they need exact values that a search would not
// give. The mouse positions rest on rows 18 pixels high and on columns that begin at x 0, 64 and
// 128.
class ResultsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QuietOffscreenWarnings(); }
  // Every test starts from both windows over the ten-value series, the main one shown.
  void init();
  void cleanup();
  void headerPress_data();
  void headerPress();
  void pressOnTheDashedColumnDoesNothing();
  void fewerResultsLeaveNoEarlierRows();
  void manyResultsKeepTheirRowsThroughSizeChanges();
  void rowCountRuleMeasuresTheGridBeforeTheChange();
  void firstDisplayFramedAt351_369Outside222x244();
  void widthStays222_data();
  void widthStays222();
  void sortColumnStartsAgainForANewCalculation();
  void closingReturnsToTheMainWindow();
  void copyTakesTheWholeGrid();
  void rowHintsFollowTheRows();
  void rowHintIsTheDeviation_data();
  void rowHintIsTheDeviation();
  void rowHintIsExactOnTheTypedValues_data();
  void rowHintIsExactOnTheTypedValues();

 private:
  // Declared before w_ so that the folder outlives the windows if they are ever destroyed
  // together.
  std::unique_ptr<SeriesDir> dir_;
  std::unique_ptr<Windows> w_;
};

void ResultsWindowTest::init() {
  // The series has to be on disk before the windows are built, since they load it at once.
  dir_ = std::make_unique<SeriesDir>();
  dir_->Write("S.lst", TenValues());
  w_ = std::make_unique<Windows>(dir_->Path());
  QVERIFY(w_->Show());
}

void ResultsWindowTest::cleanup() {
  // The windows go first and then the folder they were built over.
  w_.reset();
  dir_.reset();
}

void ResultsWindowTest::headerPress_data() {
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<int>("sort_column");
  QTest::addColumn<QPoint>("current");  // column, row
  // The cell the test makes current before the press: column 2, row 5. Rows that expect it say
  // that the press moved nothing.
  const QPoint untouched(2, 5);
  // 63 is the last pixel of the first column, which the results are already ordered by, so the
  // press changes neither order nor current cell. One pixel further, at 64, a new order starts and
  // the first row of its column becomes current.
  QTest::newRow("x 63: the current column") << 63 << 10 << Qt::LeftButton << 0 << untouched;
  QTest::newRow("x 64: Val A") << 64 << 10 << Qt::LeftButton << 1 << QPoint(1, 1);
  QTest::newRow("x 128: Val B") << 128 << 10 << Qt::LeftButton << 2 << QPoint(2, 1);
  // To the right of the last column there is nothing to order by.
  QTest::newRow("x 200: past the third column") << 200 << 10 << Qt::LeftButton << 0 << untouched;
  // Either button orders by a header.
  QTest::newRow("right button on Val B") << 128 << 10 << Qt::RightButton << 2 << QPoint(2, 1);
  QTest::newRow("right button, top pixel") << 127 << 0 << Qt::RightButton << 1 << QPoint(1, 1);
  // The header answers down to y 18 inclusive. From 19 on, a left press is an ordinary click into
  // the first data row and a right press is ignored.
  QTest::newRow("y 18 counts as the header") << 64 << 18 << Qt::LeftButton << 1 << QPoint(1, 1);
  QTest::newRow("right button at y 18") << 64 << 18 << Qt::RightButton << 1 << QPoint(1, 1);
  QTest::newRow("y 19 only moves the current cell")
      << 64 << 19 << Qt::LeftButton << 0 << QPoint(1, 1);
  QTest::newRow("right button at y 19 does nothing")
      << 64 << 19 << Qt::RightButton << 0 << untouched;
}

void ResultsWindowTest::headerPress() {
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(Qt::MouseButton, button);
  QFETCH(int, sort_column);
  QFETCH(QPoint, current);
  Windows& w = *w_;
  // Ten candidates of A with five of B give 50 results, and 51 rows with the header.
  Calculate(w, 9, 4);
  QCOMPARE(w.workspace.results.ResultCount, 50);
  ResultsWindow* results = w.c.FormResultat;
  StringGrid* grid = w.c.GridResultat;
  QVERIFY(results->isVisible());
  QCOMPARE(grid->RowCount(), 51);
  QCOMPARE(Captions(grid), QStringList({"-Resultat-", "Val A", "Val B"}));
  CheckRowsFollowTheStore(w, 0);
  // A left click on a data cell makes it current: column 2, row 5.
  PressGrid(grid, Qt::LeftButton, 150, 18 * 5 + 5);
  QCOMPARE(Current(grid), QPoint(2, 5));

  PressGrid(grid, button, x, y);

  QCOMPARE(SortColumnOf(*results), sort_column);
  // The column in use is marked by a dash on each side of its caption, and no other caption may
  // keep one.
  QStringList captions = {"Resultat", "Val A", "Val B"};
  captions[sort_column] = "-" + captions[sort_column] + "-";
  QCOMPARE(Captions(grid), captions);
  CheckRowsFollowTheStore(w, sort_column);
  QCOMPARE(Current(grid), current);
  QVERIFY(grid->hasFocus());
}

void ResultsWindowTest::pressOnTheDashedColumnDoesNothing() {
  Windows& w = *w_;
  Calculate(w, 9, 4);
  StringGrid* grid = w.c.GridResultat;
  // x 100 is in the second column and y 5 in the header, so the results are now ordered by Val A.
  PressGrid(grid, Qt::LeftButton, 100, 5);
  QCOMPARE(Captions(grid)[1], QString("-Val A-"));
  // y 56 is in row 3. The current cell is moved away from the first row because a new ordering
  // would send it back there, which the last comparison would notice.
  PressGrid(grid, Qt::LeftButton, 20, 18 * 3 + 2);
  const QStringList before = AllTexts(grid);
  QCOMPARE(Current(grid), QPoint(0, 3));

  // Another pixel of the same header. The column is already in use, so texts, order and current
  // cell all stay.
  PressGrid(grid, Qt::LeftButton, 70, 5);

  QCOMPARE(SortColumnOf(*w.c.FormResultat), 1);
  QCOMPARE(AllTexts(grid), before);
  QCOMPARE(Current(grid), QPoint(0, 3));
}

void ResultsWindowTest::fewerResultsLeaveNoEarlierRows() {
  Windows& w = *w_;
  Calculate(w, 9, 4);
  ResultsWindow* results = w.c.FormResultat;
  StringGrid* grid = w.c.GridResultat;
  QCOMPARE(grid->RowCount(), 51);
  results->close();

  // Three candidates of A with one of B: 3 results after 50, so rows 4 to 50 are where old texts
  // could be left.
  Calculate(w, 2, 0);
  QCOMPARE(w.workspace.results.ResultCount, 3);
  QCOMPARE(grid->RowCount(), 4);
  CheckRowsFollowTheStore(w, 0);

  // Enlarging adds empty rows below the three, never rows of the earlier calculation.
  const int before = grid->height();
  results->resize(ResultsWindow::kWidth, 400);
  QTRY_COMPARE(results->height(), 400);
  QCOMPARE(grid->RowCount(), before / 18 + 1);
  for (int row = 4; row < grid->RowCount(); ++row) {
    for (int col = 0; col < 3; ++col) QVERIFY(grid->Cell(col, row).isEmpty());
  }
}

void ResultsWindowTest::manyResultsKeepTheirRowsThroughSizeChanges() {
  Windows& w = *w_;
  Calculate(w, 9, 9);
  QCOMPARE(w.workspace.results.ResultCount, 100);
  ResultsWindow* results = w.c.FormResultat;
  QCOMPARE(w.c.GridResultat->RowCount(), 101);
  // Even 700 pixels have room for only 39 rows, fewer than the 101 in use, so no height here may
  // add or remove one.
  for (const int height : {400, 120, 700, 244, 60, 300}) {
    results->resize(ResultsWindow::kWidth, height);
    QTRY_COMPARE(results->height(), height);
    QCOMPARE(w.c.GridResultat->RowCount(), 101);
    QCOMPARE(w.c.GridResultat->height(), height);
  }
  results->showMaximized();
  // Waits for a height above the last one of the loop, which shows that maximising has taken
  // effect.
  QTRY_VERIFY(results->height() > 300);
  QCOMPARE(w.c.GridResultat->RowCount(), 101);
  // Maximising changes the height only; the width stays fixed.
  QCOMPARE(results->frameGeometry().width(), 222);
  CheckRowsFollowTheStore(w, 0);
}

void ResultsWindowTest::rowCountRuleMeasuresTheGridBeforeTheChange() {
  Windows& w = *w_;
  Calculate(w, 2, 0);
  ResultsWindow* results = w.c.FormResultat;
  QCOMPARE(results->frameGeometry().height(), 244);
  // Inside the offscreen platform's frame, 2 pixels on every side.
  QCOMPARE(w.c.GridResultat->height(), 240);
  QCOMPARE(w.c.GridResultat->RowCount(), 4);
  // Each step's rows come from the height before it: 240 gives 14 rows, 217 is less
  // than 14 x 18 so the empty rows go, 300 gives 17, and so on.
  const struct {
    // The height asked for in this step, and the row count expected right after it.
    int height;
    int rows;
  } steps[] = {{217, 14}, {300, 4}, {217, 17}, {240, 4}, {244, 14}, {100, 4}, {50, 6}};
  // The last three steps in numbers: going to 244, the 4 rows take 72 of the earlier 240, so there
  // are 14. Going to 100, those 14 need 252, more than 244, so only the 4 remain. Going to 50, the
  // 4 fit into 100, and 100 / 18 is 5, plus 1 gives 6.
  for (const auto& step : steps) {
    results->resize(ResultsWindow::kWidth, step.height);
    QTRY_COMPARE(results->height(), step.height);
    QCOMPARE(w.c.GridResultat->RowCount(), step.rows);
  }
  CheckRowsFollowTheStore(w, 0);
}

void ResultsWindowTest::firstDisplayFramedAt351_369Outside222x244() {
  Windows& w = *w_;
  Calculate(w, 2, 0);
  ResultsWindow* results = w.c.FormResultat;
  // Place and size include the frame. The area inside it is what remains once the platform's own
  // margins are taken off, so the next check holds for any frame width.
  const QRect outer(351, 369, 222, 244);
  QCOMPARE(results->frameGeometry(), outer);
  QCOMPARE(results->geometry(), outer.marginsRemoved(results->windowHandle()->frameMargins()));
  QCOMPARE(results->minimumWidth(), results->maximumWidth());
  // The grid fills the whole inner area, which is why its height can stand for the window's in the
  // row rule.
  QCOMPARE(w.c.GridResultat->geometry(), results->rect());
  // Fitting the client area into the frame is no size change: no empty rows are added.
  QCOMPARE(w.c.GridResultat->RowCount(), 4);
  CheckRowsFollowTheStore(w, 0);
}

void ResultsWindowTest::widthStays222_data() {
  QTest::addColumn<QString>("change");
  QTest::newRow("dragged wider") << "wider";
  QTest::newRow("dragged narrower") << "narrower";
  QTest::newRow("maximised") << "maximise";
  QTest::newRow("closed maximised, shown again") << "reopen";
}

void ResultsWindowTest::widthStays222() {
  QFETCH(QString, change);
  Windows& w = *w_;
  Calculate(w, 2, 0);
  ResultsWindow* results = w.c.FormResultat;
  if (change == "wider") {
    // Width and height change together. The height is accepted and so can be waited for, while the
    // width must come out unchanged.
    results->resize(400, 300);
    QTRY_COMPARE(results->height(), 300);
  } else if (change == "narrower") {
    results->setGeometry(QRect(results->pos(), QSize(100, 260)));
    QTRY_COMPARE(results->height(), 260);
  } else {
    results->showMaximized();
    QTRY_VERIFY(results->height() > 300);
    // Closing while maximised and running again checks that the second display does not bring a
    // maximised width back.
    if (change == "reopen") {
      results->close();
      QCoreApplication::processEvents();
      ClickAt(w.form.get(), CentreIn(w.form.get(), w.c.LabelRunCalul));
      // One entry from Calculate() and one from the second click, so the window really was shown
      // again.
      QCOMPARE(w.dialogs.shown, QStringList({"results", "results"}));
    }
  }
  // Lets any size change still waiting be handled before the width is measured.
  QCoreApplication::processEvents();
  QCOMPARE(results->frameGeometry().width(), 222);
  QCOMPARE(w.c.GridResultat->geometry(), results->rect());
}

void ResultsWindowTest::sortColumnStartsAgainForANewCalculation() {
  Windows& w = *w_;
  Calculate(w, 9, 4);
  ResultsWindow* results = w.c.FormResultat;
  StringGrid* grid = w.c.GridResultat;
  PressGrid(grid, Qt::LeftButton, 100, 5);
  QCOMPARE(SortColumnOf(*results), 1);
  results->close();

  Calculate(w, 9, 9);
  // The choice of Val A belonged to the earlier results; the new ones begin in descending order of
  // the result.
  QCOMPARE(SortColumnOf(*results), 0);
  QCOMPARE(grid->RowCount(), 101);
  QCOMPARE(Captions(grid), QStringList({"-Resultat-", "Val A", "Val B"}));
  CheckRowsFollowTheStore(w, 0);

  // The same header as before the second calculation. Had the old column been remembered, this
  // press would fall on the column in use and do nothing.
  PressGrid(grid, Qt::LeftButton, 100, 5);
  QCOMPARE(SortColumnOf(*results), 1);
  QCOMPARE(Captions(grid), QStringList({"Resultat", "-Val A-", "Val B"}));
  CheckRowsFollowTheStore(w, 1);
}

void ResultsWindowTest::closingReturnsToTheMainWindow() {
  Windows& w = *w_;
  bool was_modal = false;
  bool escape_kept_it = false;
  // This display uses the real modal dialog instead of merely being recorded, since being modal
  // and reacting to Escape need its event loop.
  w.dialogs.while_results_shown = [&](QDialog& window) {
    // The timer has to be started before ShowResults(), which does not return until the window is
    // closed. It fires inside that loop, and its close() is what lets the test go on.
    QTimer::singleShot(0, &window, [&] {
      was_modal = QApplication::activeModalWidget() == &window;
      // Escape closes an ordinary QDialog; this window has to stay.
      QTest::keyClick(&window, Qt::Key_Escape);
      escape_kept_it = window.isVisible();
      window.close();
    });
    QtDialogs().ShowResults(window);
  };
  Calculate(w, 2, 0);
  QCOMPARE(w.dialogs.shown, QStringList({"results"}));
  QVERIFY(was_modal);
  QVERIFY(escape_kept_it);
  QVERIFY(!w.c.FormResultat->isVisible());
  // The values Calculate(w, 2, 0) set, still there after the window was closed.
  QCOMPARE(w.c.ComboBoxValAmax->currentIndex(), 2);
  QCOMPARE(w.c.ComboBoxValBmax->currentIndex(), 0);
  QCOMPARE(w.c.EditVal->text(), QString("2.5"));
  QCOMPARE(w.c.CSpinEditTolerance->text(), QString("60"));

  // The next display comes back where the user left it, as large as it was.
  w.c.FormResultat->move(120, 80);
  // Without the real dialog the next display does not block; nothing would be there to close it.
  w.dialogs.while_results_shown = {};
  ClickAt(w.form.get(), CentreIn(w.form.get(), w.c.LabelRunCalul));
  QCOMPARE(w.c.FormResultat->frameGeometry(), QRect(120, 80, 222, 244));
}

void ResultsWindowTest::copyTakesTheWholeGrid() {
  Windows& w = *w_;
  // Two candidates on each side, 1 and 1.1, give four sums.
  Calculate(w, 1, 1);
  ResultsWindow* results = w.c.FormResultat;
  StringGrid* grid = w.c.GridResultat;
  // Adds empty rows below the results, which the copied text must leave out.
  MakeTall(results, 400);
  QVERIFY(grid->RowCount() > 5);
  // Column 2, row 3. One current cell must not limit the copy to itself, and copying must not move
  // it.
  PressGrid(grid, Qt::LeftButton, 150, 18 * 3 + 5);
  // A known text, so that a copy which did nothing cannot pass on what an earlier test left.
  QGuiApplication::clipboard()->setText("earlier");

  QTest::keySequence(grid, QKeySequence::Copy);

  // Captions first, tabs between columns and a line end after each row, the last one included.
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QString("-Resultat-\tVal A\tVal B\n"
                   "2.2\t1.1\t1.1\n2.1\t1\t1.1\n2.1\t1.1\t1\n2\t1\t1\n"));
  QCOMPARE(Current(grid), QPoint(2, 3));

  // Re-ordered by value A, with empty rows below again: the copy follows.
  PressGrid(grid, Qt::LeftButton, 100, 5);
  MakeTall(results, 300);
  QVERIFY(grid->RowCount() > 5);
  QTest::keySequence(grid, QKeySequence::Copy);
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QString("Resultat\t-Val A-\tVal B\n"
                   "2.2\t1.1\t1.1\n2.1\t1.1\t1\n2.1\t1\t1.1\n2\t1\t1\n"));
  // The header press, not the copy, moved the current cell here.
  QCOMPARE(Current(grid), QPoint(1, 1));
}

void ResultsWindowTest::rowHintsFollowTheRows() {
  Windows& w = *w_;
  Calculate(w, 1, 1);
  ResultsWindow* results = w.c.FormResultat;
  StringGrid* grid = w.c.GridResultat;
  // Wanted 2.5: each row's deviation, known by its combination.
  const QMap<QString, QString> hints = {{"2.2", "\u00c9cart : -12.00 %"},
                                        {"2.1", "\u00c9cart : -16.00 %"},
                                        {"2", "\u00c9cart : -20.00 %"}};
  const auto check_rows = [&] {
    for (int row = 1; row <= 4; ++row) {
      const QString expected = hints.value(grid->Cell(0, row));
      // A result missing from the table gives empty text, which would equal a missing tooltip;
      // this stops that from passing.
      QVERIFY(!expected.isEmpty());
      for (int col = 0; col < 3; ++col) QCOMPARE(HintAt(grid, col, row), expected);
    }
  };
  check_rows();
  // Shown over the cell when asked for, as the pointer resting there asks.
  const QPoint cell = grid->visualRect(grid->model()->index(0, 1)).center();
  QHelpEvent help(QEvent::ToolTip, cell, grid->viewport()->mapToGlobal(cell));
  QApplication::sendEvent(grid->viewport(), &help);
  QCOMPARE(QToolTip::text(), hints["2.2"]);
  // Hidden again so that the text does not stay up for what follows.
  QToolTip::hideText();

  PressGrid(grid, Qt::LeftButton, 100, 5);
  // Row 2 held 1 + 1.1 before the press and holds 1.1 + 1 now, so the order did change before the
  // hints are read again.
  QCOMPARE(grid->Cell(1, 2), QString("1.1"));
  check_rows();

  MakeTall(results, 400);
  QVERIFY(grid->RowCount() > 5);
  for (int row = 5; row < grid->RowCount(); ++row) {
    for (int col = 0; col < 3; ++col) QVERIFY(HintAt(grid, col, row).isEmpty());
  }
}

void ResultsWindowTest::rowHintIsTheDeviation_data() {
  QTest::addColumn<char>("separator");
  QTest::addColumn<double>("wanted");
  QTest::addColumn<double>("result");
  QTest::addColumn<QString>("hint");
  // 83 / 10000 is 0.83 %. A result above the wanted value carries a plus, one below a minus, and
  // an exact one no sign at all. With 0 wanted there is nothing to divide by, so a dash stands in
  // place of the percentage.
  QTest::newRow("above, point") << '.' << 10000.0 << 10083.0 << "\u00c9cart : +0.83 %";
  QTest::newRow("above, comma") << ',' << 10000.0 << 10083.0 << "\u00c9cart : +0,83 %";
  QTest::newRow("below, comma") << ',' << 10000.0 << 9880.0 << "\u00c9cart : -1,20 %";
  QTest::newRow("exact, comma") << ',' << 10000.0 << 10000.0 << "\u00c9cart : 0,00 %";
  QTest::newRow("wanted 0: no deviation") << ',' << 0.0 << 0.5 << "\u00c9cart : -";
}

void ResultsWindowTest::rowHintIsTheDeviation() {
  QFETCH(char, separator);
  QFETCH(double, wanted);
  QFETCH(double, result);
  QFETCH(QString, hint);
  Windows& w = *w_;
  // Set by hand, because the hint writes its decimals with the workspace's separator and not with
  // the system's.
  w.workspace.separator = separator;
  ResultStore& store = w.workspace.results;
  // A single result, with the same number as side A and as combined value; the hint depends only
  // on the latter. The count has to be set as well, since the window goes by it.
  store.entries[0] = Match{{result, 0}, result};
  store.ResultCount = 1;
  ResultsWindow* results = w.c.FormResultat;

  results->ShowMatches(store, wanted);

  // The hint belongs to the row, so all three cells must give the same one.
  for (int col = 0; col < 3; ++col) QCOMPARE(HintAt(w.c.GridResultat, col, 1), hint);
}

void ResultsWindowTest::rowHintIsExactOnTheTypedValues_data() {
  QTest::addColumn<QString>("wanted");
  QTest::addColumn<int>("operation");
  QTest::addColumn<QString>("a");
  QTest::addColumn<int>("a_prefix");
  QTest::addColumn<QString>("b");
  QTest::addColumn<int>("b_prefix");
  QTest::addColumn<QString>("hint");
  // 10M x 100p is exactly 1 ms; 8.45 + 1.07k = 1078.45 exactly, 7.845 % rounded half away.
  QTest::newRow("10M x 100p") << "1m" << 0 << "10" << 6 << "100" << 0 << "\u00c9cart : 0.00 %";
  // 1078.45 - 1000 is 78.45, which is 7.845 % of 1000. That lies exactly between two roundings, so
  // the smallest error in the binary values decides between 7.84 and 7.85.
  QTest::newRow("8.45 + 1.07k") << "1k" << 2 << "8.45" << 4 << "1.07" << 5
                                << "\u00c9cart : +7.85 %";
}

// The window's rows are its 80-bit values; their deviation is the exact one of the listed
// and typed decimals, as the command line gives it.
void ResultsWindowTest::rowHintIsExactOnTheTypedValues() {
  QFETCH(QString, wanted);
  QFETCH(int, operation);
  QFETCH(QString, a);
  QFETCH(int, a_prefix);
  QFETCH(QString, b);
  QFETCH(int, b_prefix);
  QFETCH(QString, hint);
  Windows& w = *w_;
  w.workspace.separator = '.';
  const auto op = static_cast<Operation>(operation);
  // Built as binary numbers, digits times prefix factor, so they carry the small rounding errors
  // that the hint must not show.
  const long double av = ReadNumber(a.toStdString(), '.') * UnitFactor[a_prefix];
  const long double bv = ReadNumber(b.toStdString(), '.') * UnitFactor[b_prefix];
  ResultStore& store = w.workspace.results;
  store.entries[0] = Match{{av, bv}, Combine(op, av, bv)};
  store.ResultCount = 1;
  // The same wanted text is read twice: here as a binary number, and below as the exact typed
  // value.
  const long double wanted80 = ParseWantedValue(wanted.toStdString(), '.').value;
  // The 80-bit values alone would read otherwise.
  QVERIFY(QString("\u00c9cart : ") +
              QString::fromStdString(FormatDeviation(store.entries[0].value, wanted80, '.')) +
              " %" !=
          hint);

  // The typed value and the operation are passed on top of what the simpler call takes; with them
  // the deviation can be worked out from decimals instead of from the stored value.
  w.c.FormResultat->ShowMatches(store, wanted80, ReadEngineeringValue(wanted.toStdString(), '.'),
                                op);

  for (int col = 0; col < 3; ++col) QCOMPARE(HintAt(w.c.GridResultat, col, 1), hint);
}

// Runs the slots under a QApplication; the generated .moc has to follow because the Q_OBJECT class
// is defined in this .cpp.
QTEST_MAIN(ResultsWindowTest)
#include "results_window_test.moc"
