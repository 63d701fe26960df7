#include "engine/batch_engine.h"

namespace bj::engine {

BatchEngine::BatchEngine(JobSettingsStore& settings, ResultBox& resultBox, EngineSetup setup)
    : inbox_(resultBox, setup.resultBoxId, std::move(setup.post)),
      environment_{.settings = settings,
                   .resultBox = resultBox,
                   .inbox = inbox_,
                   .workerPath = std::move(setup.workerPath),
                   .resultLock = setup.resultLock,
                   .stopping = shuttingDown_,
                   .killing = killing_,
                   .leftovers = leftovers_,
                   .workerTimeLimit = setup.workerTimeLimit},
      dispatcher_(environment_) {}

BatchEngine::~BatchEngine() { Shutdown(); }

bool BatchEngine::Start(std::vector<ListedFile> files, const BatchOptions& options,
                        BatchObserver& observer) {
  if (shuttingDown_.load()) return false;
  environment_.settings.Replace(options.settings);
  return dispatcher_.StartBatch(std::move(files), options, observer);
}

void BatchEngine::Pause() { dispatcher_.Pause(); }

void BatchEngine::Resume() { dispatcher_.Resume(); }

void BatchEngine::Stop() { dispatcher_.Finish(); }

void BatchEngine::Shutdown() {
  shuttingDown_.store(true);
  inbox_.WakeAll();
  // Workers waiting for their line's acknowledgement hold the result lock that the
  // jobs need: they are let go first.
  inbox_.Close();
  dispatcher_.Stop();
}

void BatchEngine::Kill() {
  // Raised first: a job that sees the shutdown also sees that its worker is to go.
  killing_.store(true);
  Shutdown();
}

}  // namespace bj::engine
