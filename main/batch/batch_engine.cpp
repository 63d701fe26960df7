#include "main/batch/batch_engine.h"

#include "main/batch/batch_state.h"
#include "main/batch/job_settings.h"
#include "main/batch/own_source_overwrite.h"
#include "main/ui/main_window_names.h"
#include "main/ui/toolkit.h"

namespace bj::batch {

namespace {

constexpr std::string_view kPaused = "继续";
constexpr std::string_view kRunning = "暂停";
constexpr std::string_view kOverwriteQuestion = "保存目录与图片目录相同，原图将被覆盖。是否继续？";

}  // namespace

BatchEngine::BatchEngine(ui::Toolkit& toolkit, JobSettingsStore& settings, FileList& files,
                         BatchState& state, const std::atomic<bool>& autoScroll, Text workerPath,
                         std::int32_t resultLock, std::uint32_t resultBox,
                         ResultBoxListener::Post post, BatchEngineOptions options)
    : toolkit_(toolkit),
      settings_(settings),
      state_(state),
      targets_(files),
      inbox_(toolkit, resultBox, std::move(post)),
      environment_{.toolkit = toolkit,
                   .files = files,
                   .targets = targets_,
                   .settings = settings,
                   .state = state,
                   .autoScroll = autoScroll,
                   .inbox = inbox_,
                   .workerPath = std::move(workerPath),
                   .resultLock = resultLock,
                   .stopping = stopping_,
                   .leftovers = leftovers_,
                   .workerTimeLimit = options.workerTimeLimit},
      dispatcher_(environment_, std::move(options.clock)) {}

BatchEngine::~BatchEngine() { Stop(); }

void BatchEngine::Attach() {
  toolkit_.On(ui::names::kStartButton, ui::Event::Clicked, [this] { OnStartClicked(); });
  toolkit_.On(ui::names::kPauseButton, ui::Event::Clicked, [this] { OnPauseClicked(); });
}

void BatchEngine::OnStartClicked() {
  ReadJobSettings(toolkit_, settings_);
  // The outputs are planned afresh: the list may have changed since the last batch.
  targets_.Reset();
  // 否 leaves the window as it was: nothing below has happened yet.
  if (WouldOverwriteOwnSource(environment_.files, settings_.Snapshot(), state_.startRow.load(),
                              targets_) &&
      !toolkit_.AskYesNo(kOverwriteQuestion)) {
    return;
  }
  state_.successCount.store(0);
  state_.failureCount.store(0);
  if (state_.startRow.load() < 1) state_.startRow.store(1);

  toolkit_.SetEnabled(ui::names::kPauseButton, true);
  toolkit_.SetVisible(ui::names::kPreviewGroup, false);
  toolkit_.SetEnabled(ui::names::kStartButton, false);
  toolkit_.SetEnabled(ui::names::kSaveFolderButton, false);
  toolkit_.SetEnabled(ui::names::kPictureFolderButton, false);
  toolkit_.SetVisible(ui::names::kJumpGroup, false);
  toolkit_.SetMenuDisabled(ui::names::kMenuSetStartRow, true);

  // Without a dispatcher the batch cannot run: the window goes back to the user.
  if (!dispatcher_.StartBatch()) RestoreIdleControls(toolkit_);
}

void BatchEngine::OnPauseClicked() {
  if (toolkit_.GetText(ui::names::kPauseButton) == kRunning) {
    toolkit_.SetText(ui::names::kPauseButton, kPaused);
    dispatcher_.Pause();
  } else {
    toolkit_.SetText(ui::names::kPauseButton, kRunning);
    dispatcher_.Resume();
  }
}

void BatchEngine::Stop() {
  stopping_.store(true);
  inbox_.WakeAll();
  // Workers waiting for their line's acknowledgement hold the result lock that the
  // jobs need: they are let go first.
  inbox_.Close();
  dispatcher_.Stop();
}

}  // namespace bj::batch
