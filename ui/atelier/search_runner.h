#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <memory>
#include <stop_token>

#include "ui/atelier/result_table.h"
#include "ui/atelier/task_fields.h"
#include "ui/atelier/task_search.h"

namespace brelune::ui::atelier {

// What a finished search hands back: the rows, with the request they answer.
struct SearchAnswer {
  std::uint64_t serial = 0;  // which request, in the order they were made
  TaskFields fields;
  ResultTable table;
  QString error;            // a fault's French message; the table is then empty
  double milliseconds = 0;  // from the request to the answer
};

// Runs one search at a time off the window's thread. A new request asks the running one to
// stop (its stop token) and starts as soon as that one has wound down; an answer that is not the
// newest request's is dropped, so a window never shows rows of fields it no longer holds.
class SearchRunner : public QObject {
  Q_OBJECT

 public:
  explicit SearchRunner(QObject* parent = nullptr);
  // Stops what runs and waits for it: nothing outlives the runner.
  ~SearchRunner() override;

  // Starts a search of `fields` in `setting`; gives its serial number.
  std::uint64_t Start(const TaskFields& fields, SearchSetting setting);
  // Asks the running search to stop; its answer never comes.
  void Stop();

  // Whether the newest request's search still runs.
  bool Running() const { return pending_ != 0; }
  // The share of the running search done, 0 to 1, as the search last told it.
  double Progress() const;
  // How long the newest search has run, in milliseconds; 0 when none runs.
  qint64 RunningFor() const;
  // Waits until no search runs any more (for tests and the end of the program).
  void WaitForIdle();
  // How many searches were started, and how many ended early on their stop token.
  int StartedCount() const { return started_count_; }
  int StoppedCount() const { return stopped_count_.load(); }

 signals:
  // The newest request's answer, on the window's thread.
  void answered(const brelune::ui::atelier::SearchAnswer& answer);
  // No search runs any more (the last one answered or was stopped).
  void idle();

 private:
  struct Job;
  void Finished(std::uint64_t serial, SearchAnswer* answer);

  QThreadPool pool_;
  // What the searches over the same parts share (the parts, a network's sorted tables), so
  // that typing another wanted value, tolerance or count reuses them; only the pool's one
  // thread touches it, one search after the other.
  RequestMemo memo_;
  std::uint64_t latest_ = 0;
  std::uint64_t pending_ = 0;  // the newest request while its search runs, else 0
  int running_ = 0;            // searches started and not yet back, stopped ones included
  std::shared_ptr<std::stop_source> stop_;
  std::shared_ptr<SearchProgress> progress_;
  QElapsedTimer started_;
  int started_count_ = 0;
  std::atomic<int> stopped_count_{0};
};

}  // namespace brelune::ui::atelier
