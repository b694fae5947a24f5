#pragma once

#include <QProcess>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/atelier/atelier_dialogs.h"
#include "ui/atelier/atelier_window.h"
#include "ui/atelier/result_table.h"
#include "ui/atelier/task_fields.h"
#include "ui/atelier/task_page.h"

namespace brelune::ui::atelier::test {

// Answers the atelier's boxes as a user would, without a modal loop.
class FakeAtelierDialogs : public AtelierDialogs {
 public:
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return save_as;
  }
  QString OpenFileName(QWidget*, const QString&, const QString&) override { return open; }
  void ShowProblem(QWidget*, const QString& text) override { problems << text; }

  QString save_as;  // what the user picks, empty for giving up
  QString open;
  QStringList problems;
};

// An atelier over the shipped series, with settings and a drawer of the test's own; a second
// one over the same folder finds what the first left.
class Atelier {
 public:
  // `folder`: where settings and the drawer are kept; a fresh one when empty. `separator`:
  // the decimal separator the user's settings give.
  explicit Atelier(const QString& folder = QString(), char separator = '.');
  ~Atelier();

  QString Folder() const { return folder_; }
  QString DrawerPath() const { return folder_ + "/tiroir.txt"; }
  TaskPage* Page(Task task) const { return window->Page(task); }

  std::unique_ptr<QTemporaryDir> own_folder;
  QString folder_;
  platform::DiskSeriesFolder series;
  std::unique_ptr<QSettings> settings;
  FakeAtelierDialogs dialogs;
  std::unique_ptr<AtelierWindow> window;
};

// A row of a table of cases: the task's fields as they open, then `change`.
struct TaskCase {
  const char* name;
  Task task;
  std::function<void(TaskFields&)> change;

  TaskFields Fields() const;
};

// The pair's fields that tables of cases share: an RC time constant of 1 ms (R from E12
// between 1k and 1M, C between 1n and 10u), a divider's ratio of 0.275, a gain of 23.
void AsTimeConstant(TaskFields& fields);
void AsRatio(TaskFields& fields);
void AsGain(TaskFields& fields);

// A test's data over a table of cases: one row per case, by its name, its index as "index".
template <class Case>
void AddCaseRows(const std::vector<Case>& cases) {
  QTest::addColumn<int>("index");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    QTest::newRow(cases[i].name) << static_cast<int>(i);
  }
}

// Waits until the page shows the answer to its form's fields as they stand; false after a
// few seconds.
bool WaitForAnswer(TaskPage* page);
// Sets the page's fields, searches at once and waits for the answer; false as above.
bool SearchFor(TaskPage* page, const TaskFields& fields);

// The texts of the rows a page shows, in the table's order.
std::vector<std::vector<std::string>> ShownRows(const TaskPage* page);

// brelune-cli run with these arguments and --format tsv, its rows without the header; the exit
// status in `status`.
std::vector<std::vector<std::string>> CliRows(const std::vector<std::string>& args,
                                              int* status = nullptr);

// The page's own command line, as its "Copier la commande" gives it, one per command.
std::vector<std::vector<std::string>> PageCommands(const TaskPage* page);

// Drops the offscreen platform's notes about raising windows.
void QuietOffscreenWarnings();

}  // namespace brelune::ui::atelier::test
