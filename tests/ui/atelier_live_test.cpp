// The atelier follows the user's typing: the first search once the window is drawn, one
// search after a pause, the running search stopped by the next, only the newest rows shown, a
// long search with its progress and a stop button, and an unreadable field that keeps the
// last rows, dimmed, with its message.
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "atelier_fixture.h"
#include "ui/atelier/task_form.h"

using namespace brelune::ui::atelier;
using namespace brelune::ui::atelier::test;

namespace {

// A four-part network over E192 from 1m to 1M: long enough to be stopped on its way.
TaskFields LongNetwork() {
  TaskFields f = DefaultFields(Task::Network);
  f.series = "E192";
  f.range_a = {"1m", "1M"};
  f.parts = 4;
  return f;
}

// The line edit a form shows for a field, found by its accessible name.
QLineEdit* Field(TaskPage* page, const QString& name) {
  for (QLineEdit* edit : page->form()->findChildren<QLineEdit*>()) {
    if (edit->accessibleName() == name) return edit;
  }
  qFatal("no field %s", qPrintable(name));
}

void Retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

// How many searches a page had started when its window first painted.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* window, TaskPage* page) : page_(page) { window->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && started < 0) started = page_->runner().StartedCount();
    return false;
  }
  int started = -1;

 private:
  TaskPage* page_;
};

// The message under a field: the label beside its line edit in the field's own widget.
QLabel* MessageOf(QLineEdit* edit) {
  QWidget* field = edit->parentWidget();
  while (field != nullptr && field->findChild<QLabel*>() == nullptr) field = field->parentWidget();
  return field->findChild<QLabel*>();
}

}  // namespace

class AtelierLiveTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QuietOffscreenWarnings(); }

  void theFirstSearchWaitsForTheFirstFrame() {
    // Shown: the window paints its form first, then the page it opened with searches once.
    {
      Atelier atelier;
      TaskPage* page = atelier.window->Page(Task::Pair);
      FirstPaint paint(atelier.window.get(), page);
      atelier.window->show();
      QVERIFY(QTest::qWaitForWindowExposed(atelier.window.get()));
      QVERIFY(WaitForAnswer(page));
      QCOMPARE(paint.started, 0);
      QCOMPARE(page->runner().StartedCount(), 1);
      QVERIFY(!ShownRows(page).empty());
    }
    // Never shown: it searches all the same, once.
    Atelier atelier;
    TaskPage* page = atelier.window->Page(Task::Pair);
    QVERIFY(WaitForAnswer(page));
    QCOMPARE(page->runner().StartedCount(), 1);
    QVERIFY(!ShownRows(page).empty());
  }

  void typingIsOneSearchAfterThePause() {
    Atelier atelier;
    TaskPage* page = atelier.Page(Task::Divider);
    QVERIFY(WaitForAnswer(page));
    const int before = page->runner().StartedCount();
    QSignalSpy answers(&page->runner(), &SearchRunner::answered);
    // Keystroke after keystroke, faster than the pause: one search, of the last text.
    Retype(Field(page, "tension de sortie voulue"), "5V");
    QVERIFY(WaitForAnswer(page));
    QCOMPARE(page->runner().StartedCount(), before + 1);
    QCOMPARE(answers.count(), 1);
    QCOMPARE(page->shown()->wanted, std::string("5V"));
    // Enter searches at once, without waiting for the pause.
    QTest::keyClick(Field(page, "tension de sortie voulue"), Qt::Key_Return);
    QCOMPARE(page->runner().StartedCount(), before + 2);
  }

  void aNewRequestStopsTheRunningSearch() {
    Atelier atelier;
    TaskPage* page = atelier.Page(Task::Network);
    QVERIFY(WaitForAnswer(page));
    QSignalSpy answers(&page->runner(), &SearchRunner::answered);
    page->form()->SetFields(LongNetwork());
    page->SearchNow();
    // The user types on before it ends: the long search is asked to stop.
    TaskFields quick = DefaultFields(Task::Network);
    quick.wanted = "2k2";
    page->form()->SetFields(quick);
    page->SearchNow();
    QVERIFY(WaitForAnswer(page));
    page->runner().WaitForIdle();
    QTRY_COMPARE(page->runner().StoppedCount(), 1);
    QCOMPARE(answers.count(), 1);
    QCOMPARE(*page->shown(), quick);
    QCOMPARE(ShownRows(page).front()[1], std::string("2.2k"));
  }

  void aLongSearchShowsItsProgressAndStops() {
    Atelier atelier;
    atelier.window->show();
    atelier.window->ShowEntry(int(Task::Network));
    TaskPage* page = atelier.Page(Task::Network);
    QVERIFY(WaitForAnswer(page));
    const auto before = ShownRows(page);
    page->SetProgressDelay(0);
    QSignalSpy answers(&page->runner(), &SearchRunner::answered);
    page->form()->SetFields(LongNetwork());
    page->SearchNow();
    QTRY_VERIFY_WITH_TIMEOUT(page->progress()->isVisible() && page->stop_button()->isVisible(),
                             5000);
    QVERIFY(page->Dimmed());
    QTest::mouseClick(page->stop_button(), Qt::LeftButton);
    QVERIFY(!page->runner().Running());
    page->runner().WaitForIdle();
    QTRY_COMPARE(page->runner().StoppedCount(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(answers.count(), 0);
    QVERIFY(!page->progress()->isVisible());
    QCOMPARE(page->summary()->text(), QString("Recherche arrêtée."));
    QCOMPARE(ShownRows(page), before);
  }

  // Ranges still at their first values follow the choice of capacitors; typed ones stay.
  void choosingCapacitorsMovesDefaultRanges() {
    Atelier atelier;
    atelier.window->show();
    atelier.window->ShowEntry(int(Task::Pair));
    TaskPage* page = atelier.Page(Task::Pair);
    QComboBox* parts = nullptr;
    for (QComboBox* box : page->form()->findChildren<QComboBox*>()) {
      if (box->accessibleName() == "nature des composants") parts = box;
    }
    QVERIFY(parts != nullptr);
    TaskFields typed = page->form()->Fields();
    typed.range_a = {"2k2", "22k"};
    page->form()->SetFields(typed);
    parts->setFocus();
    QTest::keyClick(parts, Qt::Key_Down);
    QVERIFY(page->form()->Fields().capacitors);
    QCOMPARE(page->form()->Fields().range_a, (RangeTexts{"2k2", "22k"}));
    QCOMPARE(page->form()->Fields().range_b, (RangeTexts{"1n", "10u"}));
    QTest::keyClick(parts, Qt::Key_Up);
    QCOMPARE(page->form()->Fields().range_b, (RangeTexts{"1k", "1M"}));
    QVERIFY(WaitForAnswer(page));
  }

  void anUnreadableFieldKeepsTheLastRowsDimmed_data() {
    QTest::addColumn<int>("task");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("value") << int(Task::Divider) << "tension d'entrée"
                           << "12x"
                           << "« 12x » n'est pas une valeur : écrivez par exemple 4k7, 4.7k, "
                              "100n, 2R2 ou 3V3.";
    QTest::newRow("empty value") << int(Task::Pair) << "valeur voulue"
                                 << ""
                                 << "Une valeur est attendue, par exemple 4k7, 100n ou 3V3.";
    QTest::newRow("no voltage") << int(Task::Feedback) << "tension de référence"
                                << "0"
                                << "La valeur doit être au-dessus de 0, par exemple 3V3 ou 10k.";
    QTest::newRow("percent") << int(Task::Network) << "écart permis en pour cent"
                             << "5 %"
                             << "« 5 % » n'est pas un pourcentage : écrivez un nombre de 0 ou "
                                "plus, par exemple 5 ou 0.5.";
    QTest::newRow("part tolerance") << int(Task::Pair) << "tolérance des composants en pour cent"
                                    << "100"
                                    << "Une tolérance de composant va de 0 à moins de 100 %, par "
                                       "exemple 1 ou 5.";
    QTest::newRow("range turned round") << int(Task::Divider) << "valeurs des composants, à"
                                        << "100"
                                        << "La borne haute est sous la borne basse : par exemple "
                                           "de 1k à 1M.";
    QTest::newRow("one bound of R1 + R2") << int(Task::Divider) << "R1 + R2, de"
                                          << "10k"
                                          << "Donnez les deux bornes, ou aucune : par exemple de "
                                             "10k à 100k.";
  }

  void anUnreadableFieldKeepsTheLastRowsDimmed() {
    QFETCH(int, task);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Atelier atelier;
    atelier.window->show();
    TaskPage* page = atelier.Page(static_cast<Task>(task));
    atelier.window->ShowEntry(task);
    QVERIFY(WaitForAnswer(page));
    const auto rows = ShownRows(page);
    const TaskFields good = page->form()->Fields();
    const int started = page->runner().StartedCount();

    QLineEdit* edit = Field(page, field);
    Retype(edit, typed);
    QTest::qWait(3 * TaskPage::kTypingPauseMs);
    QVERIFY(!page->form()->Valid());
    // "R1 + R2, de" marks the other bound, the one left empty.
    QLabel* shown_message =
        field == "R1 + R2, de" ? MessageOf(Field(page, "R1 + R2, à")) : MessageOf(edit);
    QVERIFY(shown_message->isVisible());
    QCOMPARE(shown_message->text(), message);
    QVERIFY(page->Dimmed());
    QCOMPARE(ShownRows(page), rows);
    QCOMPARE(*page->shown(), good);
    QCOMPARE(page->runner().StartedCount(), started);

    // Once it reads again, the rows follow and are no longer dimmed.
    page->form()->SetFields(good);
    page->SearchNow();
    QVERIFY(WaitForAnswer(page));
    QVERIFY(!shown_message->isVisible());
    QVERIFY(!page->Dimmed());
  }
};

QTEST_MAIN(AtelierLiveTest)
#include "atelier_live_test.moc"
