#include "ui/atelier/search_runner.h"

#include <QMetaObject>
#include <chrono>
#include <exception>
#include <new>

#include "core/numbers/error.h"
#include "platform/platform.h"

namespace brelune::ui::atelier {

SearchRunner::SearchRunner(QObject* parent) : QObject(parent) {
  // One thread: a stopped search winds down at its next look at the stop token, and the
  // next one starts then, in the memory the last one left.
  pool_.setMaxThreadCount(1);
  // A search's tables (up to tens of megabytes) go back to the system when it ends, so that
  // a large search after another holds only its own.
  platform::ReturnLargeBlocks();
  qRegisterMetaType<SearchAnswer>("brelune::ui::atelier::SearchAnswer");
}

SearchRunner::~SearchRunner() {
  Stop();
  pool_.waitForDone();
}

std::uint64_t SearchRunner::Start(const TaskFields& fields, SearchSetting setting) {
  if (stop_) stop_->request_stop();
  stop_ = std::make_shared<std::stop_source>();
  progress_ = std::make_shared<SearchProgress>();
  const std::uint64_t serial = ++latest_;
  pending_ = serial;
  ++running_;
  ++started_count_;
  started_.start();
  const auto start = std::chrono::steady_clock::now();
  auto answer = std::make_shared<SearchAnswer>();
  answer->serial = serial;
  answer->fields = fields;
  pool_.start([this, answer, setting = std::move(setting), stop = stop_, progress = progress_,
               start] {
    // The core's estimates assume the extended precision, which a new thread may lack.
    platform::UseExtendedPrecision();
    bool stopped = false;
    try {
      // Replaced while it waited for the thread: nothing to do.
      if (stop->stop_requested()) throw SearchStopped();
      answer->table = RunTask(answer->fields, setting, stop->get_token(), *progress, &memo_);
    } catch (const SearchStopped&) {
      stopped = true;
      ++stopped_count_;
    } catch (const Error& error) {
      answer->error = QString::fromStdString(WithFullStop(error.what()));
    } catch (const std::bad_alloc&) {
      answer->error = QStringLiteral("Mémoire insuffisante pour cette recherche.");
    } catch (const std::exception& error) {
      answer->error = QString::fromStdString(WithFullStop(error.what()));
    }
    answer->milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (stopped || stop->stop_requested()) answer->serial = 0;
    QMetaObject::invokeMethod(
        this, [this, answer] { Finished(answer->serial, answer.get()); }, Qt::QueuedConnection);
  });
  return serial;
}

void SearchRunner::Stop() {
  if (stop_) stop_->request_stop();
  // No answer is the newest any more.
  ++latest_;
  pending_ = 0;
}

double SearchRunner::Progress() const {
  return progress_ ? progress_->done.load(std::memory_order_relaxed) : 0;
}

qint64 SearchRunner::RunningFor() const {
  return pending_ != 0 && started_.isValid() ? started_.elapsed() : 0;
}

void SearchRunner::WaitForIdle() { pool_.waitForDone(); }

void SearchRunner::Finished(std::uint64_t serial, SearchAnswer* answer) {
  --running_;
  if (serial != 0 && serial == pending_) pending_ = 0;
  // A stopped search, or one a newer request replaced: its rows answer fields gone by.
  if (serial != 0 && serial == latest_) emit answered(*answer);
  if (running_ == 0) emit idle();
}

}  // namespace brelune::ui::atelier
