// The batch engine: converts a list of pictures, one short-lived worker process per
// file and never more at once than asked, and reports each row and the totals to an
// observer. It knows no window: a front end hands it typed options and a list of
// files, keeps the workers' result lines for it (result_box.h), and shows what the
// observer hears.
//
// One engine serves one front end for the whole program: it listens on the result box
// endpoint from its construction, and runs its batches one after another.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/batch_observer.h"
#include "engine/batch_options.h"
#include "engine/dispatcher.h"
#include "engine/file_list.h"
#include "engine/job_settings.h"
#include "engine/leftover_workers.h"
#include "engine/per_file_job.h"
#include "engine/result_box.h"
#include "engine/result_box_inbox.h"
#include "platform/result_box_listener.h"
#include "platform/text.h"

namespace bj::engine {

struct EngineSetup {
  // The worker program; written out again from the embedded worker when missing.
  Text workerPath;
  // The numbers of the result lock and of the result box endpoint, handed to every
  // worker; no other running copy may use them (platform/endpoint_claim.h).
  std::int32_t resultLock = 0;
  std::uint32_t resultBoxId = 0;
  // Runs a task on the thread that may touch resultBox, where each line goes in;
  // empty: the lines go in on the listener's own thread.
  ResultBoxListener::Post post;
  // How long a worker may take before it is stopped and its row fails.
  std::chrono::milliseconds workerTimeLimit = kWorkerTimeLimit;
};

class BatchEngine {
 public:
  // settings and resultBox must outlive the engine. settings is the live record the
  // rows read as they start.
  BatchEngine(JobSettingsStore& settings, ResultBox& resultBox, EngineSetup setup);
  // Shutdown().
  ~BatchEngine();
  BatchEngine(const BatchEngine&) = delete;
  BatchEngine& operator=(const BatchEngine&) = delete;

  // Runs a batch over files (row r is files[r - 1]) on the engine's threads, replacing
  // the live settings with options.settings; observer must stay until BatchFinished
  // (or Shutdown() has returned). A batch asked for while the last one still ends
  // follows it. False when the system gives no thread for it, or after Shutdown().
  bool Start(std::vector<ListedFile> files, const BatchOptions& options, BatchObserver& observer);

  // Holds the batch: files already in work finish, no new file starts.
  void Pause();
  void Resume();
  // Ends the batch gracefully: no new file starts, the files in work finish and are
  // reported, then BatchFinished says the batch was stopped.
  void Stop();
  // Ends everything at once, for a program that is closing: no job starts any more,
  // waiting jobs end without reporting, and workers still running are left to finish
  // their one file (and are reaped). Returns once every thread of the batch has ended;
  // later batches are refused.
  void Shutdown();
  // Ends everything at once as Shutdown() does (and in its place), but kills the
  // workers still running instead of leaving them to finish: for a program told to end
  // now. A worker killed half-way leaves no partial output and no temporary file.
  // Returns once every thread of the batch and every worker has ended.
  void Kill();

  // Whether a batch was started and has not ended yet.
  bool Busy() const { return dispatcher_.Busy(); }
  // Whether workers' lines can reach the result box.
  ResultBoxListenStatus ResultBoxStatus() const { return inbox_.status(); }
  // Workers still running from a batch cut short by Shutdown().
  std::size_t LeftoverWorkerCount() { return leftovers_.Count(); }

 private:
  std::atomic<bool> shuttingDown_{false};
  std::atomic<bool> killing_{false};
  LeftoverWorkers leftovers_;
  ResultBoxInbox inbox_;
  const JobEnvironment environment_;
  Dispatcher dispatcher_;
};

}  // namespace bj::engine
