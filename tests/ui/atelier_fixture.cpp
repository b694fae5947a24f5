/*
 * Sets up an atelier window on a settings folder, runs searches in its task pages and gives the
 * results as rows of text. SearchFor fills a page's form, starts the search and leaves the waiting
 * to WaitForAnswer, which keeps the event loop turning meanwhile. ShownRows and CliRows both
 * return rows of string cells, so a page's answer can be compared with the command line program's.
 */
#include "atelier_fixture.h"

#include <QApplication>
#include <QTest>
#include <sstream>

#include "ui/atelier/command_line.h"
#include "ui/atelier/results_model.h"
#include "ui/atelier/task_form.h"
#include "ui/atelier/task_search.h"

namespace brelune::ui::atelier::test {
namespace {

QtMessageHandler previous_handler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  previous_handler(type, context, message);
}

std::vector<std::string> Split(const std::string& line, char delimiter) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, delimiter)) cells.push_back(cell);
  // getline gives no cell after a final delimiter: "a\t" would yield only "a". This adds the empty
  // last cell, so rows keep their width; an empty line still gives no cells.
  if (!line.empty() && line.back() == delimiter) cells.emplace_back();
  return cells;
}

}  // namespace

void QuietOffscreenWarnings() {
  // Installed once only: a second call would get QuietHandler itself back as the previous handler,
  // and it would then call itself without end.
  if (previous_handler == nullptr) previous_handler = qInstallMessageHandler(QuietHandler);
}

Atelier::Atelier(const QString& folder, char separator) : series(BRELUNE_LISTE_DIR) {
  if (folder.isEmpty()) {
    own_folder = std::make_unique<QTemporaryDir>();
    folder_ = own_folder->path();
  } else {
    folder_ = folder;
  }
  settings = std::make_unique<QSettings>(folder_ + "/atelier.ini", QSettings::IniFormat);
  AtelierSetup setup;
  setup.folder = &series;
  setup.settings = settings.get();
  setup.drawer_path = DrawerPath();
  setup.dialogs = &dialogs;
  setup.separator = separator;
  window = std::make_unique<AtelierWindow>(setup);
}

Atelier::~Atelier() {
  // Runs before the members are destroyed, so the window and the settings still exist while a
  // search comes to its end.
  for (int t = 0; t < kTaskCount; ++t) {
    if (window->PageBuilt(static_cast<Task>(t))) {
      window->Page(static_cast<Task>(t))->runner().WaitForIdle();
    }
  }
}

void AsTimeConstant(TaskFields& f) {
  f.circuit = PairCircuit::Product;
  f.wanted = "1m";
  f.series = "E12";
  f.range_a = {"1k", "1M"};
  f.range_b = {"1n", "10u"};
}

// Changes the circuit and the wanted value only; the other fields keep what the caller put there.
void AsRatio(TaskFields& f) {
  f.circuit = PairCircuit::Ratio;
  f.wanted = "0.275";
}

void AsGain(TaskFields& f) {
  f.circuit = PairCircuit::Gain;
  f.wanted = "23";
}

TaskFields TaskCase::Fields() const {
  TaskFields fields = DefaultFields(task);
  change(fields);
  return fields;
}

bool SearchFor(TaskPage* page, const TaskFields& fields) {
  page->form()->SetFields(fields);
  page->SearchNow();
  return WaitForAnswer(page);
}

bool WaitForAnswer(TaskPage* page) {
  const TaskFields wanted = page->form()->Fields();
  // Up to 2000 waits of 5 ms, so at least ten seconds before giving up. An answer to earlier
  // fields does not count, nor does one while the runner is still busy.
  for (int i = 0; i < 2000; ++i) {
    if (page->shown() && *page->shown() == wanted && !page->runner().Running()) return true;
    QTest::qWait(5);
  }
  return false;
}

std::vector<std::vector<std::string>> ShownRows(const TaskPage* page) {
  std::vector<std::vector<std::string>> rows;
  const auto* sorted = page->sorted();
  for (int r = 0; r < sorted->rowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < sorted->columnCount(); ++c) {
      row.push_back(sorted->index(r, c).data().toString().toStdString());
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::vector<std::string>> CliRows(const std::vector<std::string>& args, int* status) {
  QProcess cli;
  // Before any "--" that ends the options.
  QStringList arguments = {"--format", "tsv"};
  for (const std::string& arg : args) arguments << QString::fromStdString(arg);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // LC_ALL overrides LANG and the other LC_ variables, so the output does not depend on the locale
  // of whoever runs the tests.
  environment.insert("LC_ALL", "C.UTF-8");
  cli.setProcessEnvironment(environment);
  cli.start(BRELUNE_CLI, arguments);
  cli.waitForFinished(60000);
  if (status != nullptr) *status = cli.exitCode();
  std::vector<std::vector<std::string>> rows;
  std::istringstream out(cli.readAllStandardOutput().toStdString());
  std::string line;
  // The first line holds the column names and is dropped; empty output gives no rows.
  bool header = true;
  while (std::getline(out, line)) {
    if (header) {
      header = false;
      continue;
    }
    rows.push_back(Split(line, '\t'));
  }
  return rows;
}

std::vector<std::vector<std::string>> PageCommands(const TaskPage* page) {
  return page->CommandArguments();
}

}  // namespace brelune::ui::atelier::test
