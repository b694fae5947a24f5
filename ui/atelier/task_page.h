#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "ui/atelier/search_runner.h"
#include "ui/atelier/task_fields.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QSettings;
class QTableView;

namespace brelune::ui::atelier {

class AtelierDialogs;
class PicturePanel;
class ResultsModel;
class ResultsSortModel;
class StockSource;
class TaskForm;

// What every page reads from its window: the series folder, the stock and the decimal
// separator, and the boxes it may show.
struct PageContext {
  const SeriesFolder* folder = nullptr;
  QStringList series;            // the series to offer, "E24" ...
  StockSource* stock = nullptr;  // "mon stock"
  AtelierDialogs* dialogs = nullptr;
  char separator = '.';
};

// One task: its form beside its results. The results follow the form as the user types
// (a short pause after the last keystroke, at once on Enter); a field that cannot be read
// leaves the last results in place, dimmed, until it can.
class TaskPage : public QWidget {
  Q_OBJECT

 public:
  // The pause between the last keystroke and the search.
  static constexpr int kTypingPauseMs = 100;
  // A search longer than this shows its progress and a stop button.
  static constexpr int kShowProgressAfterMs = 500;

  TaskPage(Task task, const PageContext& context, QWidget* parent = nullptr);

  Task task() const { return task_; }
  TaskForm* form() const { return form_; }
  QTableView* view() const { return view_; }
  ResultsModel* model() const { return model_; }
  ResultsSortModel* sorted() const { return sorted_; }
  SearchRunner& runner() { return runner_; }
  // The fields the rows shown answer; nothing before the first answer.
  const std::optional<TaskFields>& shown() const { return shown_; }
  // Whether the rows shown are dimmed (a field cannot be read, or a long search runs).
  bool Dimmed() const { return dimmed_; }
  QLabel* summary() const { return summary_; }
  QLabel* problem() const { return problem_; }
  QProgressBar* progress() const { return progress_; }
  QPushButton* stop_button() const { return stop_; }
  // The pictures below the table; none for the nearest values, which draw nothing.
  PicturePanel* pictures() const { return pictures_; }
  // The model row the pictures show: the current selected row, else the table's first row;
  // -1 when there is none.
  int PicturedRow() const;
  // The model rows the tolerance chart shows: those on screen, in the table's order.
  std::vector<std::size_t> ChartRows() const;
  // The most rows the chart shows, when the table shows more.
  static constexpr int kMostChartRows = 30;

  // How long a search runs before its progress shows (kShowProgressAfterMs).
  void SetProgressDelay(int milliseconds) { progress_delay_ = milliseconds; }

  // Searches with the form's fields now, unless a field cannot be read.
  void SearchNow();
  // Stops the running search; the rows shown stay.
  void StopSearch();
  // The selected rows, or every row, as tab-separated text for the clipboard.
  QString CopyText() const;
  void CopyRows();
  // Writes the rows as CSV into a file the user chooses.
  void ExportRows();
  // The equivalent command lines (the arguments after the program's name), of the rows shown
  // or, before any, of the form; and as the text "Copier la commande" puts on the clipboard.
  std::vector<std::vector<std::string>> CommandArguments() const;
  QString CommandText() const;
  void CopyCommand();

  void Save(QSettings& settings) const;
  void Load(QSettings& settings);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // Something to tell in the window's status bar.
  void status(const QString& text);

 private:
  void FieldsChanged();
  void Answered(const SearchAnswer& answer);
  void ShowRunning();
  void SetDimmed(bool dimmed);
  std::vector<std::size_t> RowsToCopy() const;
  void UpdatePictures();
  void SelectChartRow(int place);

  Task task_;
  PageContext context_;
  TaskForm* form_ = nullptr;
  ResultsModel* model_ = nullptr;
  ResultsSortModel* sorted_ = nullptr;
  QTableView* view_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* problem_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* stop_ = nullptr;
  PicturePanel* pictures_ = nullptr;
  // What the pictures show, to draw them once for each change.
  struct PicturesShown {
    long long answer = -1;
    int row = -1;
    std::vector<std::size_t> rows;
    int selected = -1;
    bool operator==(const PicturesShown&) const = default;
  };
  PicturesShown pictured_;
  long long answers_ = 0;  // the answers shown so far
  QTimer typing_;
  QTimer running_;
  SearchRunner runner_;
  std::optional<TaskFields> shown_;
  bool dimmed_ = false;
  int progress_delay_ = kShowProgressAfterMs;
};

}  // namespace brelune::ui::atelier
