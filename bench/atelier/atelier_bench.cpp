// The atelier driven offscreen as a user drives it: a value changed, Enter, and the time until
// the table shows the new rows; a row selected and its pictures painted; the peak memory after the largest search; the first frame of
// the atelier against a bare Qt window's.
//   build-bench/bin/atelier_bench   (QT_QPA_PLATFORM=offscreen is set here)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <memory>

#include "platform/platform.h"
#include "ui/atelier/atelier_dialogs.h"
#include "ui/atelier/atelier_window.h"
#include "ui/atelier/picture_panel.h"
#include "ui/atelier/results_model.h"
#include "ui/atelier/task_form.h"
#include "ui/atelier/task_page.h"
#include "ui/pictures/yield_histogram.h"

using namespace brelune::ui::atelier;

namespace {

class NoDialogs : public AtelierDialogs {
 public:
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  QString OpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
  void ShowProblem(QWidget*, const QString&) override {}
};

// One atelier for every case, over the shipped series.
struct Bench {
  QTemporaryDir folder;
  QSettings settings{folder.path() + "/atelier.ini", QSettings::IniFormat};
  brelune::platform::DiskSeriesFolder series{BRELUNE_LISTE_DIR};
  NoDialogs dialogs;
  std::unique_ptr<AtelierWindow> window;

  Bench() {
    AtelierSetup setup;
    setup.folder = &series;
    setup.settings = &settings;
    setup.drawer_path = folder.path() + "/tiroir.txt";
    setup.dialogs = &dialogs;
    window = std::make_unique<AtelierWindow>(setup);
    window->show();
  }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

QLineEdit* Wanted(TaskPage* page) { return qobject_cast<QLineEdit*>(page->form()->FirstField()); }

// Until the page shows the rows of its fields as they stand.
void WaitForRows(TaskPage* page) {
  const TaskFields fields = page->form()->Fields();
  while (!(page->shown() && *page->shown() == fields)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Each iteration: the wanted value changes to the other of two texts, then Enter; timed from
// the key until the table holds the new rows.
void KeystrokeToTable(benchmark::State& state, Task task, TaskFields fields,
                      const char* other_value) {
  Bench& bench = TheBench();
  bench.window->ShowEntry(static_cast<int>(task));
  TaskPage* page = bench.window->Page(task);
  fields.task = task;
  page->form()->SetFields(fields);
  if (!page->form()->Valid()) {
    state.SkipWithError("a field cannot be read");
    return;
  }
  page->SearchNow();
  WaitForRows(page);
  const QString values[2] = {QString::fromStdString(fields.wanted), QString(other_value)};
  int turn = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    QLineEdit* edit = Wanted(page);
    edit->setText(values[++turn % 2]);
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(edit, Qt::Key_Return);
    WaitForRows(page);
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    rows = page->shown() ? static_cast<std::size_t>(page->sorted()->rowCount()) : 0;
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["peak_MB"] = PeakMegabytes();
}

TaskFields Pair() {
  TaskFields f = DefaultFields(Task::Pair);
  f.series = "E192";
  // Every prefix, p to M, as the classic window's sides: 1p to 820M.
  f.range_a = f.range_b = {"1p", "1000M"};
  f.wanted = "10k";
  return f;
}

TaskFields Divider() {
  TaskFields f = DefaultFields(Task::Divider);
  f.series = "E96";
  f.range_a = {"1", "10M"};
  return f;
}

TaskFields Regulator() {
  TaskFields f = DefaultFields(Task::Feedback);
  f.series = "E96";
  f.range_a = {"1", "10M"};
  return f;
}

TaskFields Network(int parts, const char* series, const char* low) {
  TaskFields f = DefaultFields(Task::Network);
  f.series = series;
  f.range_a = {low, "1M"};
  f.parts = parts;
  return f;
}

void BM_PairE192EveryPrefix(benchmark::State& s) {
  KeystrokeToTable(s, Task::Pair, Pair(), "10k1");
}
void BM_DividerE96(benchmark::State& s) { KeystrokeToTable(s, Task::Divider, Divider(), "3V2"); }
void BM_RegulatorE96(benchmark::State& s) {
  KeystrokeToTable(s, Task::Feedback, Regulator(), "5V");
}
void BM_Network3E96(benchmark::State& s) {
  KeystrokeToTable(s, Task::Network, Network(3, "E96", "1"), "3.14158k");
}
void BM_Network4E192(benchmark::State& s) {
  KeystrokeToTable(s, Task::Network, Network(4, "E192", "1"), "3.14158k");
}
// 1729 values: the largest a four-part network takes.
void BM_Network4E192FromMilli(benchmark::State& s) {
  KeystrokeToTable(s, Task::Network, Network(4, "E192", "1m"), "3.14158k");
}

// Each iteration: another row selected, timed until its schematic, the tolerance chart of
// the rows on screen and the yield's draws are worked out and painted.
void SelectRowWithPictures(benchmark::State& state, Task task, TaskFields fields) {
  Bench& bench = TheBench();
  bench.window->resize(1500, 950);
  bench.window->ShowEntry(static_cast<int>(task));
  TaskPage* page = bench.window->Page(task);
  fields.task = task;
  fields.tolerance = "2";
  fields.part_tolerance = "1";
  fields.count = 50;
  page->form()->SetFields(fields);
  page->SearchNow();
  WaitForRows(page);
  PicturePanel* pictures = page->pictures();
  const int rows = page->sorted()->rowCount();
  if (pictures == nullptr || rows < 2) {
    state.SkipWithError("no pictures");
    return;
  }
  int row = 0;
  for (auto _ : state) {
    row = (row + 1) % std::min(rows, 10);
    QElapsedTimer timer;
    timer.start();
    page->view()->selectionModel()->setCurrentIndex(
        page->sorted()->index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    pictures->repaint();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
  }
  state.counters["chart_rows"] = static_cast<double>(page->ChartRows().size());
  state.counters["draws"] = pictures->histogram()->data().draws;
}

void BM_SelectRowNetwork4(benchmark::State& s) {
  TaskFields f = Network(4, "E24", "1");
  f.exactly = true;
  SelectRowWithPictures(s, Task::Network, f);
}
void BM_SelectRowRegulator(benchmark::State& s) {
  SelectRowWithPictures(s, Task::Feedback, Regulator());
}

// Construction to the first frame drawn, for the atelier and for a bare window.
template <class Make>
void FirstFrame(benchmark::State& state, Make make) {
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    auto window = make();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) state.SkipWithError("not exposed");
    window->grab();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
  }
}

void BM_FirstFrameBareWindow(benchmark::State& s) {
  FirstFrame(s, [] {
    auto window = std::make_unique<QMainWindow>();
    window->setCentralWidget(new QLabel(QStringLiteral("Brelune")));
    return window;
  });
}

void BM_FirstFrameAtelier(benchmark::State& s) {
  Bench& bench = TheBench();
  FirstFrame(s, [&bench] {
    AtelierSetup setup;
    setup.folder = &bench.series;
    setup.settings = &bench.settings;
    setup.drawer_path = bench.folder.path() + "/tiroir.txt";
    setup.dialogs = &bench.dialogs;
    return std::make_unique<AtelierWindow>(setup);
  });
}

}  // namespace

BENCHMARK(BM_FirstFrameBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameAtelier)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRowNetwork4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRowRegulator)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairE192EveryPrefix)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DividerE96)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegulatorE96)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Network3E96)->UseManualTime()->Unit(benchmark::kMillisecond);
// The largest searches last: the peak memory after each is the run's so far.
BENCHMARK(BM_Network4E192)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Network4E192FromMilli)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  brelune::platform::UseExtendedPrecision();
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  TheBench().window.reset();
  benchmark::Shutdown();
  return 0;
}
