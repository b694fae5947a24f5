// The atelier's pictures wired to its rows: the schematic of the selected row in each task,
// the tolerance chart of the rows on screen and the yield request of a row, against what
// the table itself shows.
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>

#include "atelier_fixture.h"
#include "core/catalog/engineering_value.h"
#include "core/text/exact_text.h"
#include "ui/atelier/answer_pictures.h"
#include "ui/atelier/picture_panel.h"
#include "ui/atelier/results_model.h"
#include "ui/atelier/task_form.h"
#include "ui/pictures/schematic_view.h"
#include "ui/pictures/tolerance_chart.h"
#include "ui/pictures/yield_histogram.h"

using namespace brelune;
using namespace brelune::ui::atelier;
using namespace brelune::ui::atelier::test;

namespace {

// A row pairs the shared fields with what the drawing must hold. The inner braces of each row
// below fill the `TaskCase` base, the values after them these members.
struct Case : TaskCase {
  // What the drawing holds: a block, a capacitor, a ground.
  std::optional<SchematicBlockKind> block;
  // False is an expectation too: the test compares for equality, so a case that leaves this unset
  // fails if a capacitor is drawn.
  bool capacitor = false;
  bool ground = false;
};

// Both the data function and the test read this one table, so the "index" of a row finds the same
// case in each. It is built on the first call and lives to the end of the program, which lets the
// test hold a reference into it.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {{"parallel pair", Task::Pair, [](TaskFields&) {}}, std::nullopt, false, false},
      {{"series resistors", Task::Pair,
        [](TaskFields& f) {
          f.circuit = PairCircuit::Series;
          f.wanted = "3k3";
        }},
       std::nullopt,
       false,
       false},
      {{"capacitors in parallel", Task::Pair,
        [](TaskFields& f) {
          f.circuit = PairCircuit::Parallel;
          f.capacitors = true;
          // Capacitors in parallel add up, so E6 values come close: 100n with 47n gives 147n.
          f.wanted = "150n";
          f.series = "E6";
          f.range_a = f.range_b = {"1n", "1u"};
        }},
       std::nullopt,
       true,
       false},
      {{"RC time constant", Task::Pair, AsTimeConstant}, std::nullopt, true, true},
      {{"ratio", Task::Pair, AsRatio}, std::nullopt, false, true},
      {{"gain", Task::Pair, AsGain}, SchematicBlockKind::Amplifier, false, true},
      {{"divider", Task::Divider, [](TaskFields&) {}}, std::nullopt, false, true},
      {{"regulator", Task::Feedback, [](TaskFields&) {}},
       SchematicBlockKind::Regulator,
       false,
       true},
      {{"divider under a load", Task::Divider, [](TaskFields& f) { f.load = "10k"; }},
       std::nullopt,
       false,
       true},
      {{"regulator with an ADJ pin", Task::Feedback,
        [](TaskFields& f) {
          // With 1.25 V across one resistor and 5 V wanted, the other drops 3.75 V, so it is about
          // three times as large before the pin's 50u is counted.
          f.adjust = true;
          f.adjust_current = "50u";
          f.source = "1V25";
          f.wanted = "5";
        }},
       SchematicBlockKind::Regulator,
       false,
       true},
      {{"network of four", Task::Network,
        [](TaskFields& f) {
          f.parts = 4;
          f.exactly = true;
          // With the pure shapes off, what is left are four-part networks that mix series and
          // parallel, whose texts nest parentheses.
          f.series_shapes = f.parallel_shapes = false;
        }},
       std::nullopt,
       false,
       false},
      {{"network of capacitors", Task::Network,
        [](TaskFields& f) {
          // The target lies above the 1u ceiling of the range, so no single capacitor reaches it
          // and a row near it has to put several in parallel.
          f.wanted = "3.3u";
          f.capacitors = true;
          f.series = "E12";
          f.range_a = {"1n", "1u"};
          f.parts = 3;
        }},
       std::nullopt,
       true,
       false},
  };
  return cases;
}

// `row` counts in the sorted model, as the user sees it, not in the task's own table. Going
// through the selection model moves the current index and replaces the selection with the whole
// row in one step.
void SelectRow(TaskPage* page, int row) {
  page->view()->selectionModel()->setCurrentIndex(
      page->sorted()->index(row, 0),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Looks a column up by its exact title, since the titles differ by task: "A" and "B" for a pair,
// "R1" and "R2" for a divider. Gives -1 when no column has the title.
int Column(const TaskPage* page, const char* title) {
  const auto& columns = page->model()->Table().columns;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].title == title) return static_cast<int>(c);
  }
  return -1;
}

// Reads the displayed text through the sorted model, so `shown_row` means the same row here as in
// `SelectRow`, under any sort.
std::string Cell(const TaskPage* page, int shown_row, int column) {
  return page->sorted()->index(shown_row, column).data().toString().toStdString();
}

// The values a network's text names: "1 + (2.2k // 4.7k)" gives 1, 2.2k, 4.7k.
std::vector<std::string> ValuesOf(const std::string& network) {
  std::vector<std::string> values;
  std::string word;
  // The added space ends the last value: a text that is just "4.7k" meets no other separator, and
  // its word would never be pushed.
  for (const char c : network + " ") {
    if (c == ' ' || c == '(' || c == ')' || c == '+' || c == '/') {
      // Separators come in runs, as in " + (" or " // ", so an empty word between two of them is
      // skipped.
      if (!word.empty()) values.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return values;
}

// The part values a drawing shows, ordered by part number whatever order the labels were laid out
// in. Labels with another role are left out.
std::vector<std::string> SchematicValues(const Schematic& schematic) {
  std::vector<std::pair<int, std::string>> labels;
  for (const SchematicLabel& label : schematic.labels) {
    if (label.role == SchematicLabelRole::PartValue) labels.emplace_back(label.part, label.text);
  }
  std::sort(labels.begin(), labels.end());
  std::vector<std::string> values;
  for (const auto& label : labels) values.push_back(label.second);
  return values;
}

}  // namespace

class AtelierPicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QuietOffscreenWarnings(); }

  // The third row selected: its schematic, each part drawn once with the row's values, in
  // the order of the table's columns or, for a network, of its parts.
  void theSchematicOfTheSelectedRow_data() { AddCaseRows(Cases()); }
  void theSchematicOfTheSelectedRow() {
    QFETCH(int, index);
    const Case& c = Cases()[static_cast<std::size_t>(index)];
    Atelier atelier;
    atelier.window->resize(1400, 900);
    atelier.window->show();
    atelier.window->ShowEntry(int(c.task));
    TaskPage* page = atelier.Page(c.task);
    QVERIFY(SearchFor(page, c.Fields()));
    // Row 2 is selected and read below, so at least three rows have to be there.
    QVERIFY(page->sorted()->rowCount() >= 3);
    SelectRow(page, 2);
    QVERIFY(page->pictures() != nullptr);
    const Schematic& schematic = page->pictures()->schematic()->data();
    QCOMPARE(page->pictures()->schematic()->parentWidget()->property("currentIndex").toInt(), 0);

    std::vector<std::string> wanted;
    // A network's row names all its parts in the text of column 0. Both lists are sorted as
    // strings, so the order of drawing is not compared, but repeats are: two parts of 1k need two
    // labels of 1k.
    if (c.task == Task::Network) {
      wanted = ValuesOf(Cell(page, 2, 0));
      std::vector<std::string> drawn = SchematicValues(schematic);
      std::sort(wanted.begin(), wanted.end());
      std::sort(drawn.begin(), drawn.end());
      QCOMPARE(drawn, wanted);
      // The labels alone would not show a part drawn without its value, so the parts are counted
      // as well.
      QCOMPARE(static_cast<int>(schematic.parts.size()), static_cast<int>(wanted.size()));
    } else {
      const bool circuit = c.task != Task::Pair;
      wanted = {Cell(page, 2, Column(page, circuit ? "R1" : "A")),
                Cell(page, 2, Column(page, circuit ? "R2" : "B"))};
      // The load drawn beside R2, as typed.
      const TaskFields fields = c.Fields();
      // `SchematicValues` orders by part number, so the load must be the last part drawn: R1, R2,
      // then "10k".
      if (!fields.load.empty()) wanted.push_back(fields.load);
      QCOMPARE(SchematicValues(schematic), wanted);
      QCOMPARE(schematic.parts.size(), wanted.size());
    }
    const bool capacitor = std::any_of(
        schematic.parts.begin(), schematic.parts.end(),
        [](const SchematicPart& p) { return p.symbol == SchematicSymbol::Capacitor; });
    QCOMPARE(capacitor, c.capacitor);
    const bool ground = std::any_of(
        schematic.terminals.begin(), schematic.terminals.end(),
        [](const SchematicTerminal& t) { return t.kind == SchematicTerminalKind::Ground; });
    QCOMPARE(ground, c.ground);
    QCOMPARE(schematic.blocks.size(), std::size_t(c.block ? 1 : 0));
    // A failed `QCOMPARE` returns from the test, so once the line above has passed, a case that
    // expects a block has `blocks[0]` to read.
    if (c.block) QCOMPARE(schematic.blocks[0].kind, *c.block);
    if (c.task == Task::Feedback) {
      // The reference across the lower resistor is a FB pin; across the upper one, ADJ.
      const auto& pins = schematic.blocks[0].pins;
      const char* pin = c.Fields().adjust ? "ADJ" : "FB";
      QVERIFY(std::any_of(pins.begin(), pins.end(),
                          [&](const SchematicPin& p) { return p.name == pin; }));
    }
    // The selection moves, the drawing follows; the table's rows stay as they were.
    SelectRow(page, 0);
    // A network is left out because its column 0 holds the whole expression, not the value of one
    // part.
    if (c.task != Task::Network) {
      QCOMPARE(SchematicValues(page->pictures()->schematic()->data())[0],
               Cell(page, 0, Column(page, c.task == Task::Pair ? "A" : "R1")));
    }
    QVERIFY(!page->pictures()->schematic()->Render(QSize(300, 200)).isNull());
  }

  void theNearestValuesDrawNothing() {
    Atelier atelier;
    // `pictures()` is null for this task, so code that goes over every page has to check it before
    // use.
    QVERIFY(atelier.Page(Task::Nearest)->pictures() == nullptr);
  }

  // One bar per row on screen, in the table's order and with the table's Min and Max,
  // under any sort; the selected row highlighted, and a click on a bar selects its row.
  void theChartFollowsTheTable() {
    Atelier atelier;
    atelier.window->resize(1400, 900);
    atelier.window->show();
    atelier.window->ShowEntry(int(Task::Network));
    QVERIFY(QTest::qWaitForWindowExposed(atelier.window.get()));
    TaskPage* page = atelier.Page(Task::Network);
    TaskFields fields = DefaultFields(Task::Network);
    fields.tolerance = "0.5";
    fields.part_tolerance = "1";
    // Many rows are asked for so that the table can outgrow its viewport and the scrolled check
    // can start from a row other than 0.
    fields.count = 200;
    QVERIFY(SearchFor(page, fields));
    auto* chart = page->pictures()->chart();
    const int min = Column(page, "Min"), max = Column(page, "Max");
    // Compares each bar with the table row it stands for. It runs again after each sort or scroll,
    // as both change which rows are on screen. A failed check inside returns from the lambda, not
    // from the test.
    const auto check = [&] {
      const auto& rows = chart->data().rows;
      QVERIFY(!rows.empty());
      QVERIFY(static_cast<int>(rows.size()) <= TaskPage::kMostChartRows);
      QCOMPARE(rows.size(), page->ChartRows().size());
      // The row at the top of the viewport belongs to bar 0. If that is row 12, bar 3 must show
      // row 15.
      const int first = page->view()->rowAt(0);
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const int shown = first + static_cast<int>(i);
        QCOMPARE(rows[i].label, Cell(page, shown, 0));
        QCOMPARE(rows[i].lowest_text, Cell(page, shown, min));
        QCOMPARE(rows[i].highest_text, Cell(page, shown, max));
        QVERIFY(rows[i].lowest <= rows[i].nominal && rows[i].nominal <= rows[i].highest);
      }
    };
    check();
    page->view()->sortByColumn(max, Qt::DescendingOrder);
    check();
    page->view()->scrollToBottom();
    check();
    // Back at the top, bar numbers and row numbers are the same again, which the selection and
    // click checks below count on.
    page->view()->scrollToTop();

    SelectRow(page, 3);
    QCOMPARE(chart->data().selected, 3);
    // The layout is worked out again from the chart's own data, rectangle and font, so that the
    // click lands where the widget has its second bar.
    const auto geometry = ui::pictures::LayoutToleranceChart(chart->data(), QRectF(chart->rect()),
                                                         chart->font());
    QTest::mouseClick(chart, Qt::LeftButton, {}, geometry.rows[1].center().toPoint());
    QCOMPARE(page->view()->selectionModel()->currentIndex().row(), 1);
    QCOMPARE(chart->data().selected, 1);

    // Without a part tolerance, a hint in its place.
    fields.part_tolerance.clear();
    QVERIFY(SearchFor(page, fields));
    auto* pane = qobject_cast<QStackedWidget*>(page->pictures()->chart_hint()->parentWidget());
    QCOMPARE(pane->currentWidget(), page->pictures()->chart_hint());
    QVERIFY(!page->pictures()->chart_hint()->text().isEmpty());
  }

  // The yield of a row draws its parts within the part tolerance, a divider's input as it
  // is and a regulator's reference within its own tolerance; it needs both tolerances.
  void theYieldRequestOfARow() {
    Atelier atelier;
    atelier.window->show();
    for (const Task task : {Task::Divider, Task::Feedback, Task::Network}) {
      TaskPage* page = atelier.Page(task);
      atelier.window->ShowEntry(int(task));
      TaskFields fields = DefaultFields(task);
      fields.tolerance = "2";
      fields.part_tolerance = "0.5";
      if (task == Task::Feedback) fields.source_tolerance = "1.5";
      if (task == Task::Network) fields.parts = 4;
      QVERIFY(SearchFor(page, fields));
      SelectRow(page, 1);
      // `SelectRow` and `Cell` count in the sorted model, but the request is built from the task's
      // own table. `PicturedRow` gives the selected row's number in that table; passing 1 instead
      // could pick another row once the table is sorted.
      const int row = page->PicturedRow();
      const auto request =
          YieldRequestOfRow(page->model()->Table(), static_cast<std::size_t>(row),
                            YieldSpread::Normal);
      QVERIFY(request.has_value());
      std::vector<std::string> values;
      if (task == Task::Network) {
        values = ValuesOf(Cell(page, 1, 0));
        QCOMPARE(request->row, nullptr);
        // The pattern has one capital letter per part, so a network of four parts must count four,
        // as many as its text names values.
        QCOMPARE(static_cast<int>(std::count_if(request->pattern.begin(), request->pattern.end(),
                                                [](char ch) { return ch >= 'A' && ch <= 'Z'; })),
                 static_cast<int>(values.size()));
        std::sort(values.begin(), values.end());
      } else {
        values = {Cell(page, 1, Column(page, "R1")), Cell(page, 1, Column(page, "R2"))};
        QVERIFY(request->row != nullptr);
      }
      std::vector<std::string> drawn;
      for (const YieldPart& part : request->parts) {
        QCOMPARE(part.percent, *ReadEngineeringValue("0.5", '.'));
        // The exact nominal is turned back into prefixed text, 4700 into "4.7k", to be compared
        // with what the table shows.
        drawn.push_back(FormatWithPrefixExact(ExactRational(part.nominal), '.'));
      }
      if (task == Task::Network) std::sort(drawn.begin(), drawn.end());
      QCOMPARE(drawn, values);
      QCOMPARE(request->wanted, *ReadEngineeringValue(fields.wanted, '.'));
      QCOMPARE(request->tolerance, *ReadEngineeringValue("2", '.'));
      QCOMPARE(request->spread, YieldSpread::Normal);
      // Only a divider and a regulator have a source voltage to scale by; a network's request
      // carries none.
      QCOMPARE(request->scale.has_value(), task != Task::Network);
      if (task == Task::Divider) {
        QCOMPARE(request->scale->nominal, *ReadEngineeringValue(fields.source, '.'));
        // The input voltage is not spread: its percentage equals a default-built `ExactDecimal`.
        QCOMPARE(request->scale->percent, ExactDecimal());
      }
      if (task == Task::Feedback) {
        QCOMPARE(request->scale->nominal, *ReadEngineeringValue(fields.source, '.'));
        QCOMPARE(request->scale->percent, *ReadEngineeringValue("1.5", '.'));
      }
      // What the panel drew is that request's run.
      const YieldResult result = RunYield(*YieldRequestOfRow(
          page->model()->Table(), static_cast<std::size_t>(row), page->pictures()->Spread()));
      // The expected run uses the spread the panel has, not the `Normal` asked for above. Equal
      // bins also require `RunYield` to repeat its draws for the same request.
      QCOMPARE(page->pictures()->histogram()->data().bins, result.bins);
      QCOMPARE(page->pictures()->histogram()->data().draws, kYieldDraws);

      // No wanted tolerance: no yield, a hint instead.
      fields.tolerance.clear();
      QVERIFY(SearchFor(page, fields));
      // The part tolerance is still set here, so the missing wanted tolerance is enough on its own
      // to give no request.
      QVERIFY(!YieldRequestOfRow(page->model()->Table(), 0, YieldSpread::Uniform));
      auto* pane = qobject_cast<QStackedWidget*>(page->pictures()->yield_hint()->parentWidget());
      QCOMPARE(pane->currentWidget(), page->pictures()->yield_hint());
    }
  }

  // The spread the user chose comes back at the next start.
  void theSpreadIsKept() {
    QTemporaryDir folder;
    {
      // The inner scope closes and destroys the first atelier before the second opens the same
      // folder, so the choice can only come back through what was stored.
      Atelier first(folder.path());
      first.window->show();
      first.Page(Task::Divider)->pictures()->spread_box()->setCurrentIndex(1);
      first.window->close();
    }
    Atelier second(folder.path());
    QCOMPARE(second.Page(Task::Divider)->pictures()->Spread(), YieldSpread::Normal);
    // The choice is kept per task: changing the divider's leaves the network at `Uniform`.
    QCOMPARE(second.Page(Task::Network)->pictures()->Spread(), YieldSpread::Uniform);
  }
};

QTEST_MAIN(AtelierPicturesTest)
#include "atelier_pictures_test.moc"
