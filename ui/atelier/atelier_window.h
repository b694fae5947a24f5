#pragma once

#include <QMainWindow>
#include <QString>
#include <array>
#include <vector>

#include "ui/atelier/task_fields.h"

class QListWidget;
class QSettings;
class QStackedWidget;

namespace brelune {
class SeriesFolder;
}

namespace brelune::ui::atelier {

class AtelierDialogs;
struct PageContext;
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

  // A task's page, built when first asked for: the window builds only the one it shows.
  TaskPage* Page(Task task) const;
  bool PageBuilt(Task task) const { return pages_[static_cast<std::size_t>(task)] != nullptr; }
  StockPage* Stock() const;
  StockSource* StockFile() const { return stock_; }
  QListWidget* TaskList() const { return list_; }
  // The page shown: a task's index, or kStockEntry.
  int Current() const;
  void ShowEntry(int entry);

  // Writes every field, the task and the geometry into the settings.
  void SaveSettings() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void BuildMenus();
  void LoadSettings();
  TaskPage* CurrentPage() const;
  // Shows an entry's page, built first if need be.
  void ShowInStack(int entry);
  // Puts `page` in the stack at `entry`, in place of its stand-in.
  void Place(int entry, QWidget* page) const;
  // The first searches of the pages built with the window, once its first frame is drawn.
  void StartWaitingSearches();

  AtelierSetup setup_;
  QListWidget* list_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  PageContext* context_ = nullptr;
  mutable std::array<TaskPage*, kTaskCount> pages_{};
  StockSource* stock_ = nullptr;
  mutable StockPage* stock_page_ = nullptr;
  // While the window is built, its pages' searches wait: the first frame shows the form
  // without waiting for rows and their pictures.
  bool building_ = true;
  bool painted_ = false;
  mutable std::vector<TaskPage*> waiting_;
};

}  // namespace brelune::ui::atelier
