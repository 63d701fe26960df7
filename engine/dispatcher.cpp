#include "engine/dispatcher.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/batch_targets.h"
#include "engine/job_threads.h"
#include "engine/per_file_job.h"
#include "engine/random_letters.h"
#include "platform/system_paths.h"

namespace bj::engine {

namespace {

// At most one job starts per interval, also when slots are free.
constexpr std::chrono::milliseconds kStartInterval{10};

}  // namespace

Dispatcher::~Dispatcher() { Stop(); }

bool Dispatcher::StartBatch(std::vector<ListedFile> files, const BatchOptions& options,
                            BatchObserver& observer) {
  const std::lock_guard<std::mutex> guard(mutex_);
  if (stopping_) return false;
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread(&Dispatcher::Serve, this);
    } catch (const std::system_error&) {
      return false;
    }
  }
  pending_ = Request{.files = std::move(files), .options = options, .observer = &observer};
  // A stop asked for from here on, even before the batch begins, is this batch's.
  finishing_.store(false);
  requested_.notify_one();
  return true;
}

void Dispatcher::Finish() {
  finishing_.store(true);
  // A paused batch has nothing left to wait for.
  gate_.Resume();
}

void Dispatcher::Stop() {
  {
    const std::lock_guard<std::mutex> guard(mutex_);
    stopping_ = true;
  }
  requested_.notify_one();
  gate_.Stop();
  if (thread_.joinable()) thread_.join();
}

bool Dispatcher::Busy() const {
  const std::lock_guard<std::mutex> guard(mutex_);
  return pending_.has_value() || running_;
}

// One thread for every batch: a batch asked for while the last one reports its end
// simply follows it, and the front end's thread never has to wait for a dispatcher
// that may itself be waiting for that thread.
void Dispatcher::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    requested_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
    if (stopping_) return;
    const Request request = std::move(*pending_);
    pending_.reset();
    running_ = true;
    lock.unlock();
    RunBatch(request);
    lock.lock();
    running_ = false;
  }
}

void Dispatcher::RunBatch(const Request& request) {
  const auto began = std::chrono::steady_clock::now();
  BatchObserver& observer = *request.observer;
  const auto total = static_cast<std::int32_t>(request.files.size());
  std::vector<std::int32_t> rows = request.options.rows;
  std::erase_if(rows, [total](std::int32_t row) { return row < 1 || row > total; });
  if (request.options.rows.empty()) {
    for (std::int32_t row = std::max(request.options.firstRow, 1); row <= total; ++row) {
      rows.push_back(row);
    }
  }
  BatchTargets targets(request.files);
  BatchTally tally(static_cast<std::int32_t>(rows.size()));
  BatchRun batch{.files = request.files, .targets = targets, .observer = observer, .tally = tally};
  JobThreads jobs;

  const std::int32_t threadCount = request.options.threadCount;
  SemaphoreHandle slots = CountingSemaphore::Create(RandomLetters(6), threadCount, threadCount);

  bool stopped = false;   // shut down: nothing more is reported
  bool finished = false;  // stopped gracefully: the rows in work are reported
  for (const std::int32_t row : rows) {
    if (finishing_.load()) {
      finished = true;
      break;
    }
    if (!gate_.Pass()) {
      stopped = true;
      break;
    }
    CountingSemaphore::Wait(slots);
    // A pause or a stop asked for while waiting holds here, before the job starts.
    if (!gate_.Pass()) {
      CountingSemaphore::Release(slots, 1);
      stopped = true;
      break;
    }
    if (finishing_.load()) {
      CountingSemaphore::Release(slots, 1);
      finished = true;
      break;
    }
    jobs.JoinEnded();
    if (!jobs.Start(
            [this, &batch, slots, row] { RunPerFileJob(environment_, batch, slots, row); })) {
      // The slot must not be lost with the thread that never came, and the row did
      // not get done.
      CountingSemaphore::Release(slots, 1);
      const ListedFile& source = request.files[static_cast<std::size_t>(row) - 1];
      tally.Finished({.row = row,
                      .outcome = RowOutcome::kUnknownFailure,
                      .message = Text(kStatusUnknownFailure),
                      .sourceSize = sys::FileSize(source.systemPath),
                      .outputSize = -1},
                     observer);
    }
    tally.HandedOut(observer);
    if (!gate_.Sleep(kStartInterval)) {
      stopped = true;
      break;
    }
  }
  while (!jobs.Empty()) {
    if (!stopped && !gate_.Pass()) stopped = true;
    jobs.JoinSome();
  }
  CountingSemaphore::Close(slots);
  if (stopped) return;

  observer.BatchFinished({.totals = tally.Snapshot(),
                          .stopped = finished,
                          .elapsed = std::chrono::steady_clock::now() - began});
}

}  // namespace bj::engine
