#pragma once

#include <QMainWindow>
#include <QString>
#include <array>

#include "ui/atelier/task_fields.h"

class QListWidget;
class QSettings;
class QStackedWidget;

namespace brelune {
class SeriesFolder;
}

namespace brelune::ui::atelier {

class AtelierDialogs;
class StockPage;
class StockSource;
class TaskPage;

// What the atelier works with, owned by whoever opens it (the program or a test).
struct AtelierSetup {
  const SeriesFolder* folder = nullptr;
  QSettings* settings = nullptr;  // every field, the task and the geometry are kept here
  QString drawer_path;            // the drawer's stock file
  AtelierDialogs* dialogs = nullptr;
  char separator = '.';
};

// "Brelune — atelier": a task list at the side, one page per task, each a plain form beside
// its live results, and the user's stock. Everything is remembered from one start to the next.
class AtelierWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The list's entries: the tasks, then "Mon stock".
  static constexpr int kStockEntry = kTaskCount;

  explicit AtelierWindow(const AtelierSetup& setup, QWidget* parent = nullptr);
  ~AtelierWindow() override;

  TaskPage* Page(Task task) const { return pages_[static_cast<std::size_t>(task)]; }
  StockPage* Stock() const { return stock_page_; }
  StockSource* StockFile() const { return stock_; }
  QListWidget* TaskList() const { return list_; }
  // The page shown: a task's index, or kStockEntry.
  int Current() const;
  void ShowEntry(int entry);

  // Writes every field, the task and the geometry into the settings.
  void SaveSettings() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void LoadSettings();
  TaskPage* CurrentPage() const;

  AtelierSetup setup_;
  QListWidget* list_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  std::array<TaskPage*, kTaskCount> pages_{};
  StockSource* stock_ = nullptr;
  StockPage* stock_page_ = nullptr;
};

}  // namespace brelune::ui::atelier
