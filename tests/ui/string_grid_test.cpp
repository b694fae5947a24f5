// The results grid's current cell moves only with clicks and arrow keys, and stays marked.
#include "ui/classic/string_grid.h"

#include <QTest>

#include "tests/ui/window_fixture.h"

using namespace brelune::ui;
using namespace brelune::ui::test;

// Drives a shown StringGrid with simulated keys and clicks. Each test takes a fresh grid from
// MakeGrid, waits until its window is exposed, sends input and compares Col() and Row() with the
// expected cell, so no state passes from one test to the next.
class StringGridTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QuietOffscreenWarnings(); }
  void typingMovesNothing();
  void currentCellStaysMarkedUnderModifiers();

 private:
  // Five data rows whose texts start with digits and letters, current cell at (1, 2).
  static std::unique_ptr<StringGrid> MakeGrid();
};

std::unique_ptr<StringGrid> StringGridTest::MakeGrid() {
  auto grid = std::make_unique<StringGrid>(3, 64, 18);
  grid->resize(200, 200);
  grid->SetRowCount(6);
  const QStringList texts = {"10k", "1.5k", "22k", "120", "abc"};
  for (int row = 1; row <= 5; ++row) {
    // Grid rows count from 1 here while the list counts from 0, so row 2, the current one, holds
    // "1.5k".
    for (int col = 0; col < 3; ++col) grid->SetCell(col, row, texts[row - 1]);
  }
  grid->show();
  grid->SetCurrentCell(1, 2);
  grid->setFocus();
  return grid;
}

void StringGridTest::typingMovesNothing() {
  const auto grid = MakeGrid();
  QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
  // "1", "2", "a" and "12" each begin a text in the grid, so a search by typing could move the
  // current cell.
  for (const char* typed : {"1", "2", "a", "k", "12"}) {
    QTest::keyClicks(grid.get(), QString::fromLatin1(typed));
    QCOMPARE(QPoint(grid->Col(), grid->Row()), QPoint(1, 2));
  }
  // An arrow key must still move the cell, which also shows that keys reach the grid.
  QTest::keyClick(grid.get(), Qt::Key_Down);
  QCOMPARE(QPoint(grid->Col(), grid->Row()), QPoint(1, 3));
}

void StringGridTest::currentCellStaysMarkedUnderModifiers() {
  const auto grid = MakeGrid();
  QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
  for (const Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
        Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier),
        Qt::KeyboardModifiers(Qt::NoModifier)}) {
    // A click on the current cell, then on another one.
    for (const QPoint cell : {QPoint(1, 2), QPoint(2, 4), QPoint(2, 4)}) {
      // Model rows are one less than grid rows: cell (2, 4) is model index row 3, column 2.
      const QRect rect = grid->visualRect(grid->model()->index(cell.y() - 1, cell.x()));
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, rect.center());
      QCOMPARE(QPoint(grid->Col(), grid->Row()), cell);
      const QModelIndexList marked = grid->selectionModel()->selectedIndexes();
      // Clicking (2, 4) twice matters: a Ctrl click that toggled would unmark it, and a Shift
      // click that extended would mark several cells.
      QCOMPARE(marked.size(), 1);
      QCOMPARE(marked.first(), grid->currentIndex());
    }
    grid->SetCurrentCell(1, 2);
  }
}

QTEST_MAIN(StringGridTest)
#include "string_grid_test.moc"
