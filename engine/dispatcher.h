// The dispatcher: runs a batch on a thread of its own, one per-file job per row from
// the first row to the last, never more at once than the thread count allows; reports
// each row handed out, waits for every job, and reports the end of the batch.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/batch_observer.h"
#include "engine/batch_options.h"
#include "engine/file_list.h"
#include "engine/pause_gate.h"

namespace bj::engine {

struct JobEnvironment;

class Dispatcher {
 public:
  explicit Dispatcher(const JobEnvironment& environment) : environment_(environment) {}
  ~Dispatcher();  // Stop()
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // The batch runs on the dispatcher thread. False when the system gives no thread for
  // it, or once stopped.
  bool StartBatch(std::vector<ListedFile> files, const BatchOptions& options,
                  BatchObserver& observer);
  // Holds the dispatcher at its next safe place: running jobs go on, no new one starts.
  void Pause() { gate_.Pause(); }
  void Resume() { gate_.Resume(); }
  // Starts no more jobs in this batch; the batch then ends as usual once its running
  // jobs have, and reports that it was stopped.
  void Finish();
  // Starts no more jobs, and returns once the dispatcher thread and every job it
  // started have ended. The jobs must have been told to stop first.
  void Stop();

  // Whether a batch was started and has not ended yet.
  bool Busy() const;

 private:
  struct Request {
    std::vector<ListedFile> files;
    BatchOptions options;
    BatchObserver* observer = nullptr;
  };

  void Serve();
  void RunBatch(const Request& request);

  const JobEnvironment& environment_;
  PauseGate gate_;
  std::atomic<bool> finishing_{false};

  mutable std::mutex mutex_;
  std::condition_variable requested_;
  std::optional<Request> pending_;  // a batch asked for, not begun yet
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;  // serves every batch of the engine, one after another
};

}  // namespace bj::engine
