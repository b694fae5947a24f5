// Each task of the atelier against the command line: the page's fields, searched in the
// window, give the rows that its own "Copier la commande" command gives from a terminal.
#include "atelier_fixture.h"
#include "ui/atelier/stock_source.h"
#include "ui/atelier/task_form.h"

using namespace brelune::ui::atelier;
using namespace brelune::ui::atelier::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The window's rows in the command line's columns: a network's band shows its deviations
// too, and the nearest values are one row per series there, one row per value on the
// command line.
Rows AsCommandLineRows(Task task, const Rows& shown) {
  // Every task but Nearest gets its rows back unchanged and in order. Nearest would get an empty
  // list, so the test compares that task by its own route and returns before calling this.
  Rows rows;
  for (const auto& row : shown) {
    if (task != Task::Nearest) {
      rows.push_back(row);
    }
  }
  return rows;
}

// Built once and returned by reference, so the index that the data slot hands out and the lookup
// in the test refer to the same list. Each lambda changes only the fields its case is about; an
// empty one leaves the starting fields as they are.
const std::vector<TaskCase>& Cases() {
  static const std::vector<TaskCase> cases = {
      {"pair as it opens", Task::Pair, [](TaskFields&) {}},
      {"pair RC over two ranges with 5 % parts", Task::Pair,
       [](TaskFields& f) {
         // The helper runs before the assignments, so the values written here win over whatever it
         // sets.
         AsTimeConstant(f);
         f.part_tolerance = "5";
         f.count = 6;
       }},
      {"capacitors in series", Task::Pair,
       [](TaskFields& f) {
         f.circuit = PairCircuit::Series;
         f.capacitors = true;
         f.wanted = "50nF";
         f.series = "E6";
         // The chained assignment gives both sides the same range. Capacitors in series combine
         // like resistors in parallel: 100n with 100n gives 50n, the wanted value, and both lie
         // inside 1n to 1u.
         f.range_a = f.range_b = {"1n", "1u"};
         f.tolerance = "5";
       }},
      {"ratio, guaranteed", Task::Pair,
       [](TaskFields& f) {
         AsRatio(f);
         f.series = "E96";
         f.tolerance = "2";
         f.part_tolerance = "1";
         f.guaranteed = true;
       }},
      {"gain 23", Task::Pair,
       [](TaskFields& f) {
         AsGain(f);
         f.count = 20;
       }},
      {"divider as it opens", Task::Divider, [](TaskFields&) {}},
      {"divider 24 V to 3 V for an ADC, 20k to 50k, guaranteed", Task::Divider,
       [](TaskFields& f) {
         // 3 V out of 24 V is a ratio of 1/8, so the upper resistor has to be about seven times
         // the lower one.
         f.wanted = "3";
         f.source = "24V";
         f.series = "E96";
         f.total = {"20k", "50k"};
         f.tolerance = "1.5";
         f.part_tolerance = "0.5";
         f.guaranteed = true;
       }},
      {"divider into a 10k input, 1 % parts, the input at 2 %, with powers", Task::Divider,
       [](TaskFields& f) {
         f.series = "E96";
         f.load = "10k";
         f.part_tolerance = "1";
         f.source_tolerance = "2";
         f.power = true;
       }},
      {"divider drawing at most 1 mA from the drawer", Task::Divider,
       [](TaskFields& f) {
         f.stock = true;
         // With the drawer as the source of values, the series field is emptied.
         f.series.clear();
         f.max_current = "1m";
         f.power = true;
       }},
      {"regulator as it opens", Task::Feedback, [](TaskFields&) {}},
      {"LM317 with its ADJ current, at least 5 mA", Task::Feedback,
       [](TaskFields& f) {
         // The resistor across the reference carries at least 5 mA only up to 1.25 V / 5 mA = 250
         // ohms, well inside the 100 to 10k range. The ADJ current adds its own drop: 50 uA
         // through 720 ohms lifts the output by 36 mV.
         f.source = "1V25";
         f.wanted = "5";
         f.adjust = true;
         f.adjust_current = "50u";
         f.min_current = "5m";
         f.range_a = {"100", "10k"};
         f.power = true;
       }},
      {"ADJ form as a ratio, every decade one answer", Task::Feedback,
       [](TaskFields& f) {
         // 12 V from 1.25 V needs R2/R1 = 12 / 1.25 - 1 = 8.6. That fixes only a ratio, which the
         // same pair meets again in each decade.
         f.source = "1V25";
         f.wanted = "12";
         f.series = "E24";
         f.adjust = true;
         f.part_tolerance = "5";
       }},
      {"regulator with a 1V25 reference, E24", Task::Feedback,
       [](TaskFields& f) {
         f.source = "1V25";
         f.wanted = "5";
         f.series = "E24";
         f.part_tolerance.clear();
         f.source_tolerance = "2";
       }},
      {"network as it opens", Task::Network, [](TaskFields&) {}},
      {"four mixed capacitors with a band", Task::Network,
       [](TaskFields& f) {
         f.wanted = "3.3u";
         f.capacitors = true;
         f.series = "E12";
         f.range_a = {"1n", "1u"};
         f.parts = 4;
         f.exactly = true;
         f.series_shapes = false;
         f.parallel_shapes = false;
         f.part_tolerance = "10";
       }},
      {"nearest in every series", Task::Nearest, [](TaskFields&) {}},
      {"nearest of a negative value", Task::Nearest, [](TaskFields& f) { f.wanted = "-5k"; }},
      {"pair from the drawer", Task::Pair,
       [](TaskFields& f) {
         f.stock = true;
         f.series.clear();
         // The closest sum of two drawer values is 1k + 2.2k = 3.2k, 3 % under 3k3. The range of 1
         // to 1M below keeps all the drawer's values eligible.
         f.wanted = "3k3";
         f.circuit = PairCircuit::Series;
         f.range_a = f.range_b = {"1", "1M"};
       }},
      {"network from the drawer", Task::Network,
       [](TaskFields& f) {
         f.stock = true;
         f.series.clear();
         f.parts = 4;
       }},
      {"nearest in the drawer", Task::Nearest, [](TaskFields& f) { f.stock = true; }},
      {"RC filter as it opens", Task::Rc, [](TaskFields&) {}},
      {"RC filter over E96 with 1 % parts, guaranteed", Task::Rc,
       [](TaskFields& f) {
         f.wanted = "3.3k";
         f.series = f.c_series = "E96";
         f.range_a = {"1k", "100k"};
         f.range_b = {"1n", "1u"};
         f.tolerance = "3";
         f.part_tolerance = "1";
         f.guaranteed = true;
       }},
      // A range with one field filled is that value alone (`--b-range 240`).
      {"pair with one value for B", Task::Pair,
       [](TaskFields& f) {
         f.wanted = "1k";
         f.circuit = PairCircuit::Series;
         f.range_a = {"100", "10k"};
         // The value stands in the first field and the second is blank; the RC case below does the
         // reverse, so both halves are covered. With B held at 240, a series total of 1k leaves
         // 760 for A.
         f.range_b = {"240", ""};
       }},
      {"RC filter with one capacitor", Task::Rc,
       [](TaskFields& f) {
         f.wanted = "1m";
         f.range_b = {"", "100n"};
       }},
      {"LC circuit as it opens", Task::Lc, [](TaskFields&) {}},
      {"LC circuit with 5 % parts", Task::Lc,
       [](TaskFields& f) {
         f.wanted = "455k";
         f.series = "E6";
         f.range_a = {"100u", "10m"};
         f.part_tolerance = "5";
         f.count = 4;
       }},
      {"555 astable as it opens", Task::Astable, [](TaskFields&) {}},
      {"555 astable within 50 to 60 %", Task::Astable,
       [](TaskFields& f) {
         // In the usual 555 astable the duty is (Ra + Rb) / (Ra + 2 Rb), above 50 % for any real
         // Ra. The limit of 60 % keeps Ra at or below half of Rb.
         f.duty = {"50", "60"};
         f.c_series = "E6";
       }},
      {"RC filter from the drawer", Task::Rc,
       [](TaskFields& f) {
         f.stock = true;
         f.series.clear();
       }},
      {"LED resistor as it opens", Task::Led, [](TaskFields&) {}},
      {"LED resistor from the drawer", Task::Led,
       [](TaskFields& f) {
         f.stock = true;
         f.series.clear();
         // The resistor sees the supply less the LED's drop, so at 2 mA it must stay below 5 V / 2
         // mA = 2.5k. The drawer's 1k and 2.2k are under that.
         f.supply = "5V";
         f.current = "2m";
       }},
  };
  return cases;
}

}  // namespace

class AtelierRowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QuietOffscreenWarnings(); }

  // Qt Test pairs this slot with the test by its _data suffix and runs the test once per row. The
  // rows must supply an int column named "index", which the test fetches.
  void sameRowsAsTheCommandLine_data() { AddCaseRows(Cases()); }

  void sameRowsAsTheCommandLine() {
    QFETCH(int, index);
    const TaskCase& c = Cases()[static_cast<std::size_t>(index)];
    // A new window for each case, so that no field, drawer or answer carries over from the one
    // before.
    Atelier atelier;
    // A drawer with counts, a value held once and one listed twice.
    atelier.window->StockFile()->SetDrawerRows(
        {{"4k7", "3"}, {"10k", "2"}, {"22k", ""}, {"1k", "4"}, {"2.2k", "1"}, {"1k", "1"}});
    TaskPage* page = atelier.Page(c.task);
    const TaskFields fields = c.Fields();
    QVERIFY(SearchFor(page, fields));
    // The form must read back exactly what was searched. If it lost a field, the rows and the
    // command could still agree with each other while answering a different question.
    QCOMPARE(page->form()->Fields(), fields);
    const Rows shown = ShownRows(page);
    // Two empty lists would compare equal, so a search without rows has to fail here.
    QVERIFY(!shown.empty());

    const auto commands = PageCommands(page);
    Rows from_cli;
    for (const auto& command : commands) {
      // Starts at a failing value, so a status that was never written cannot pass for success.
      int status = -1;
      const Rows rows = CliRows(command, &status);
      QCOMPARE(status, 0);
      // Rows are appended in command order, which must be the window's row order for the Nearest
      // comparison below to hold.
      from_cli.insert(from_cli.end(), rows.begin(), rows.end());
    }
    if (c.task == Task::Nearest) {
      // One command per series; each row of the window holds its below and above values.
      QCOMPARE(commands.size(), shown.size());
      Rows expected;
      for (const auto& row : shown) {
        // Columns 1 and 2 hold the value below, 3 and 4 the value above, and an empty value means
        // there is none on that side. When both sides name the same value, as on an exact hit, the
        // command line gives it once, so the second is skipped.
        if (!row[1].empty()) expected.push_back({row[1], row[2]});
        if (!row[3].empty() && row[3] != row[1]) expected.push_back({row[3], row[4]});
      }
      QCOMPARE(from_cli, expected);
      // Has to return here: AsCommandLineRows gives nothing for Nearest.
      return;
    }
    QCOMPARE(commands.size(), std::size_t{1});
    // The command line marks the ordering column "-Écart-"; the cells are the same.
    QCOMPARE(from_cli, AsCommandLineRows(c.task, shown));
  }

  // With a decimal comma the fields read "3,3" and the rows write commas; the command says
  // --separator , and gives the same rows.
  void aDecimalComma() {
    Atelier atelier(QString(), ',');
    TaskPage* page = atelier.Page(Task::Divider);
    TaskFields fields = DefaultFields(Task::Divider);
    fields.wanted = "3,3";
    fields.source = "12";
    fields.tolerance = "0,5";
    fields.part_tolerance = "0,5";
    QVERIFY(SearchFor(page, fields));
    QVERIFY(page->form()->Valid());
    const Rows shown = ShownRows(page);
    QVERIFY(!shown.empty());
    // 3.29909..., written with the digits that carry its deviation (-0.03 %).
    QCOMPARE(shown.front()[0], std::string("3,299"));
    const auto commands = PageCommands(page);
    // The option must be the first argument of the command, ahead of the task's own.
    QCOMPARE(commands.front().front(), std::string("--separator"));
    int status = -1;
    // Compared directly, since a divider's rows have the same columns in both places.
    QCOMPARE(CliRows(commands.front(), &status), shown);
    QCOMPARE(status, 0);
  }
};

QTEST_MAIN(AtelierRowsTest)
#include "atelier_rows_test.moc"
