// What the atelier keeps from one start to the next: every field, the task, the geometry and
// the drawer, the drawer in the very format brelune-cli --stock reads; and what it hands
// out: rows for a spreadsheet, a CSV file, the command line.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <sstream>

#include "atelier_fixture.h"
#include "core/catalog/stock.h"
#include "ui/atelier/command_line.h"
#include "ui/atelier/stock_drawer.h"
#include "ui/atelier/stock_page.h"
#include "ui/atelier/stock_source.h"
#include "ui/atelier/task_form.h"

using namespace brelune;
using namespace brelune::ui::atelier;
using namespace brelune::ui::atelier::test;

namespace {

// Fields unlike the first start's on every page.
TaskFields Changed(Task task) {
  TaskFields f = DefaultFields(task);
  if (task == Task::Led) {
    f.supply = "24";
    f.forward = "3V2";
    f.current = "20m";
    f.series = "E48";
    return f;
  }
  f.wanted = task == Task::Nearest ? "-12k" : "2V5";
  if (task == Task::Nearest) {
    f.stock = true;
    return f;
  }
  f.count = 17;
  f.series = "E48";
  f.range_a = {"4k7", "470k"};
  f.tolerance = "0,5";
  f.part_tolerance = "0.1";
  f.guaranteed = true;
  if (task == Task::Pair) {
    f.circuit = PairCircuit::Series;
    f.capacitors = true;
    f.range_b = {"10", "1M"};
  }
  if (task == Task::Divider || task == Task::Feedback) {
    f.source = "48";
    f.total = {"10k", "1M"};
  }
  if (task == Task::Feedback) f.source_tolerance = "0.2";
  if (IsDesignTask(task)) {
    f.c_series = "E6";
    f.range_b = {"1n", "1u"};
  }
  if (task == Task::Astable) f.duty = {"55", "70"};
  if (task == Task::Network) {
    f.parts = 2;
    f.exactly = true;
    f.mixed_shapes = false;
    f.capacitors = true;
  }
  return f;
}

QString ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace

class AtelierKeptTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QuietOffscreenWarnings(); }

  void everyFieldTheTaskAndTheGeometryComeBack() {
    QTemporaryDir folder;
    {
      Atelier first(folder.path());
      first.window->show();
      QVERIFY(QTest::qWaitForWindowExposed(first.window.get()));
      for (int t = 0; t < kTaskCount; ++t) {
        first.Page(static_cast<Task>(t))->form()->SetFields(Changed(static_cast<Task>(t)));
      }
      first.window->resize(1111, 777);
      first.window->ShowEntry(int(Task::Network));
      first.window->close();
    }
    Atelier second(folder.path());
    for (int t = 0; t < kTaskCount; ++t) {
      const auto task = static_cast<Task>(t);
      QCOMPARE(second.Page(task)->form()->Fields(), Changed(task));
    }
    QCOMPARE(second.window->Current(), int(Task::Network));
    QCOMPARE(second.window->size(), QSize(1111, 777));
  }

  void theDrawerIsAStockFile() {
    QTemporaryDir folder;
    const std::vector<DrawerRow> typed = {{"4k7", "3"}, {"10k", ""}, {"4k7x", "2"}, {"100n", "0"}};
    {
      Atelier first(folder.path());
      first.window->show();
      first.window->ShowEntry(AtelierWindow::kStockEntry);
      StockPage* stock = first.window->Stock();
      QTableView* view = stock->view();
      // Typed into the table's cells as a user does, each ended by Enter.
      const auto type = [&](int row, int column, const std::string& text) {
        const QModelIndex cell = stock->model()->index(row, column);
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        QTest::keyClicks(editor, QString::fromStdString(text));
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits on its next turn; the closed editor then goes, so the next
        // cell's is the only one.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      };
      for (std::size_t r = 0; r < typed.size(); ++r) {
        type(static_cast<int>(r), 0, typed[r].value);
        if (!typed[r].count.empty()) type(static_cast<int>(r), 1, typed[r].count);
      }
      QCOMPARE(stock->model()->Rows(), typed);
      // Always one empty row to type the next part into.
      QCOMPARE(stock->model()->rowCount(), int(typed.size()) + 1);
    }
    // The line that is not a value yet is kept as a comment the stock reader skips.
    const QString text = ReadFile(folder.path() + "/tiroir.txt");
    QVERIFY2(text.endsWith("\n4k7 3\n10k\n#? 4k7x\t2\n100n 0\n"), qPrintable(text));
    std::istringstream in(text.toStdString());
    const Stock read = ReadStock(in, "tiroir.txt", '.');
    // None of 100n: the reader leaves it out.
    QCOMPARE(read.size(), std::size_t{2});
    // brelune-cli reads the drawer as it is.
    int status = -1;
    const auto rows = CliRows(
        {"nearest", "5k", "--stock", (folder.path() + "/tiroir.txt").toStdString()}, &status);
    QCOMPARE(status, 0);
    QCOMPARE(rows,
             (std::vector<std::vector<std::string>>{{"4.7k", "-6.00%"}, {"10k", "+100.00%"}}));
    // The next start shows the same rows, the unfinished one too.
    Atelier second(folder.path());
    QCOMPARE(second.window->Stock()->model()->Rows(), typed);
  }

  void aSearchOnTheStockFollowsTheDrawer() {
    Atelier atelier;
    TaskPage* page = atelier.Page(Task::Nearest);
    TaskFields fields = DefaultFields(Task::Nearest);
    fields.stock = true;
    page->form()->SetFields(fields);
    page->SearchNow();
    QVERIFY(WaitForAnswer(page));
    QCOMPARE(ShownRows(page).front()[1], std::string());
    atelier.window->StockFile()->SetDrawerRows({{"3k9", ""}});
    QTRY_COMPARE(ShownRows(page).front()[1], std::string("3.9k"));
  }

  void anOpenedStockFileIsFollowed() {
    Atelier atelier;
    const QString path = atelier.Folder() + "/pieces.txt";
    const auto write = [&](const QByteArray& text) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(text);
    };
    write("3k9 2\n");
    atelier.dialogs.open = path;
    atelier.window->Stock()->OpenFile();
    QCOMPARE(atelier.window->StockFile()->Path(), path);
    TaskPage* page = atelier.Page(Task::Nearest);
    TaskFields fields = DefaultFields(Task::Nearest);
    fields.stock = true;
    page->form()->SetFields(fields);
    page->SearchNow();
    QVERIFY(WaitForAnswer(page));
    QCOMPARE(ShownRows(page).front()[1], std::string("3.9k"));
    QCOMPARE(PageCommands(page).front(),
             (std::vector<std::string>{"nearest", "--stock", path.toStdString(), "4k65"}));
    // Changed on disk: the rows follow, and the table shows the file as it is now.
    write("4k3\n");
    QTRY_COMPARE(ShownRows(page).front()[1], std::string("4.3k"));
    QCOMPARE(atelier.window->Stock()->model()->Rows(), (std::vector<DrawerRow>{{"4k3", ""}}));
    // Back to the drawer, which the file never touched.
    atelier.window->Stock()->UseDrawer();
    QCOMPARE(atelier.window->StockFile()->Path(), atelier.DrawerPath());
  }

  void copyExportAndCommand() {
    Atelier atelier;
    TaskPage* page = atelier.Page(Task::Divider);
    QVERIFY(WaitForAnswer(page));
    // Every value a text and a number; a selected row alone.
    page->view()->selectRow(0);
    page->CopyRows();
    QCOMPARE(
        QApplication::clipboard()->text(),
        QString("Vout\tVout (nombre)\tR1\tR1 (nombre)\tR2\tR2 (nombre)\t\u00c9cart\t"
                "\u00c9cart (nombre)\tR1+R2\tR1+R2 (nombre)\n"
                "3.299\t3.29909365558912\t24k\t24000\t9.1k\t9100\t-0.03%\t-0.0274649821477616\t"
                "33.1k\t33100\n"));
    atelier.dialogs.save_as = atelier.Folder() + "/pont.csv";
    page->ExportRows();
    const QStringList lines = ReadFile(atelier.dialogs.save_as).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines[1], QString("3.299,3.29909365558912,24k,24000,9.1k,9100,-0.03%,"
                               "-0.0274649821477616,33.1k,33100"));
    page->CopyCommand();
    QCOMPARE(QApplication::clipboard()->text(),
             QString("brelune-cli divider --vin 12 --series E24 --range 1k:1M --closest 10 3V3"));
    // A file that cannot be written is said once, in a box.
    atelier.dialogs.save_as = atelier.Folder() + "/absent/pont.csv";
    page->ExportRows();
    QCOMPARE(atelier.dialogs.problems.size(), 1);
  }

  // Tab goes through the form in its order, then the results and what to do with them, the
  // pictures that have something to show (no band without a part tolerance), then the task
  // list, and round again; every control says what it is.
  // Ctrl+1 to Ctrl+6 keep the first tasks and the stock; the design pages take 7, 8, 9, 0.
  void eachEntryHasItsDigit() {
    Atelier atelier;
    atelier.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(atelier.window.get()));
    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_1, int(Task::Pair)},
                                            {Qt::Key_5, int(Task::Nearest)},
                                            {Qt::Key_6, AtelierWindow::kStockEntry},
                                            {Qt::Key_7, int(Task::Rc)},
                                            {Qt::Key_8, int(Task::Lc)},
                                            {Qt::Key_9, int(Task::Astable)},
                                            {Qt::Key_0, int(Task::Led)}};
    for (const auto& [key, entry] : keys) {
      QTest::keyClick(atelier.window.get(), key, Qt::ControlModifier);
      QCOMPARE(atelier.window->Current(), entry);
    }
  }

  void tabOrderAndNames() {
    Atelier atelier;
    atelier.window->show();
    QVERIFY(QTest::qWaitForWindowActive(atelier.window.get()));
    atelier.window->ShowEntry(int(Task::Divider));
    // The pictures take the focus once they show the first row's answer.
    QVERIFY(WaitForAnswer(atelier.Page(Task::Divider)));
    QCoreApplication::processEvents();
    QStringList names;
    for (int i = 0; i < 22; ++i) {
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus != nullptr);
      QString name = focus->accessibleName();
      if (name.isEmpty()) name = focus->property("text").toString().remove('&');
      names << name;
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(names, QStringList({"tension de sortie voulue",
                                 "tension d'entrée",
                                 "série",
                                 "valeurs des composants, de",
                                 "valeurs des composants, à",
                                 "R1 + R2, de",
                                 "R1 + R2, à",
                                 "charge aux bornes de R2",
                                 "courant d'entrée au plus",
                                 "courant et puissances",
                                 "écart permis en pour cent",
                                 "tolérance des composants en pour cent",
                                 "tolérance de la tension d'entrée en pour cent",
                                 "nombre de réponses",
                                 "résultats",
                                 "Copier",
                                 "Exporter…",
                                 "Copier la commande",
                                 "Schéma",
                                 "loi des tirages",
                                 "tâches",
                                 "tension de sortie voulue"}));
  }

  // Alt and a letter reach one control of a page, never two.
  void mnemonicsOnePerControl() {
    Atelier atelier;
    for (int t = 0; t < kTaskCount; ++t) {
      QWidget* page = atelier.Page(static_cast<Task>(t));
      QMap<QChar, QString> seen;
      QStringList texts;
      for (const QLabel* label : page->findChildren<QLabel*>()) texts << label->text();
      for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        texts << button->text();
      }
      for (const QString& text : texts) {
        const qsizetype amp = text.indexOf('&');
        if (amp < 0 || amp + 1 >= text.size()) continue;
        const QChar letter = text[amp + 1].toLower();
        QVERIFY2(!seen.contains(letter),
                 qPrintable(QString("%1 and %2 on %3").arg(seen[letter], text).arg(t)));
        seen[letter] = text;
      }
    }
  }

  void argumentsQuotedForTheShell_data() {
    QTest::addColumn<QString>("argument");
    QTest::newRow("plain") << "4k7";
    QTest::newRow("space") << "mon tiroir.txt";
    QTest::newRow("quote") << "l'atelier";
    QTest::newRow("dollar and backquote") << "$HOME `id`";
    QTest::newRow("backslash") << "a\\b\\";
    QTest::newRow("micro") << "100µ";
    QTest::newRow("empty") << "";
    QTest::newRow("glob") << "*.txt";
  }

  // The shell itself reads the argument back.
  void argumentsQuotedForTheShell() {
    QFETCH(QString, argument);
    const std::string quoted = QuotedArgument(argument.toStdString(), Shell::Posix);
    QProcess sh;
    sh.start("/bin/sh", {"-c", QString::fromStdString("printf %s " + quoted)});
    QVERIFY(sh.waitForFinished());
    QCOMPARE(QString::fromUtf8(sh.readAllStandardOutput()), argument);
  }

  void argumentsQuotedForWindows() {
    // The C runtime's rules: backslashes count only before a quote.
    QCOMPARE(QuotedArgument("4k7", Shell::Windows), std::string("4k7"));
    QCOMPARE(QuotedArgument("C:\\mes pièces\\tiroir.txt", Shell::Windows),
             std::string("\"C:\\mes pièces\\tiroir.txt\""));
    QCOMPARE(QuotedArgument("a\"b", Shell::Windows), std::string("\"a\\\"b\""));
    QCOMPARE(QuotedArgument("fin\\", Shell::Windows), std::string("\"fin\\\\\""));
    QCOMPARE(QuotedArgument("", Shell::Windows), std::string("\"\""));
  }
};

QTEST_MAIN(AtelierKeptTest)
#include "atelier_kept_test.moc"
