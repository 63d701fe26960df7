/*
 * Runs a batch from the window and shows its course there. A click on start reads the settings
 * from the controls, copies the file list, prepares the progress display and the controls, and
 * passes it all to the engine with this object as observer. The engine's callbacks then update the
 * window as rows are handed out, converted and finished, until the last one brings the idle
 * controls back. Rows can finish on several threads at once, so list cells are written under
 * state_.listLock and progress is shown under progressLock_.
 */
#include "main/ui/window_batch.h"

#include "engine/own_source_overwrite.h"
#include "main/toolkit/job_settings_controls.h"
#include "main/toolkit/main_window_names.h"
#include "main/ui/main_window_layout.h"
#include "main/ui/shown_status.h"

namespace bj::ui {

namespace {

// The pause button's caption names what the next click does: "暂停" while the batch runs, "继续" while
// it is held. OnPauseClicked reads the state back from that caption.
constexpr std::string_view kPaused = WindowText::Mark("继续");
constexpr std::string_view kRunning = WindowText::Mark("暂停");
constexpr std::string_view kOverwriteQuestion =
    WindowText::Mark("保存目录与图片目录相同，原图将被覆盖。是否继续？");

}  // namespace

WindowBatch::WindowBatch(Toolkit& toolkit, engine::JobSettingsStore& settings,
                         const engine::FileList& files, BatchState& state,
                         const std::atomic<bool>& autoScroll, Text workerPath,
                         std::int32_t resultLock, std::uint32_t resultBox,
                         ResultBoxListener::Post post, WindowBatchOptions options)
    : toolkit_(toolkit),
      settings_(settings),
      files_(files),
      state_(state),
      autoScroll_(autoScroll),
      clock_(std::move(options.clock)),
      progress_(std::move(options.progressClock)),
      resultBox_(toolkit),
      engine_(settings, resultBox_,
              {.workerPath = std::move(workerPath),
               .resultLock = resultLock,
               .resultBoxId = resultBox,
               .post = std::move(post),
               .workerTimeLimit = options.workerTimeLimit}) {}

void WindowBatch::Attach() {
  toolkit_.On(names::kStartButton, Event::Clicked, [this] { OnStartClicked(); });
  toolkit_.On(names::kPauseButton, Event::Clicked, [this] { OnPauseClicked(); });
  // As every setting, the dates apply to the files that start after the change.
  toolkit_.On(names::kKeepDatesCheckBox, Event::Clicked, [this] {
    const bool keepDates = toolkit_.GetChecked(names::kKeepDatesCheckBox) == 1;
    // Update changes this one field and leaves the others as the last start stored them, so edits
    // made to other controls during a batch do not slip in.
    settings_.Update([keepDates](engine::JobSettings& s) { s.keepDates = keepDates; });
  });
}

void WindowBatch::OnStartClicked() {
  engine::BatchOptions options;
  options.settings = ReadJobSettings(toolkit_);
  settings_.Replace(options.settings);
  options.threadCount = TextToInt(toolkit_.GetText(names::kThreadsBox));
  std::vector<engine::ListedFile> files = files_.Snapshot();
  // 否 leaves the window as it was: nothing below has happened yet.
  if (engine::WouldOverwriteOwnSource(files, options.settings, state_.startRow.load()) &&
      !toolkit_.AskYesNo(WindowText::Tr(kOverwriteQuestion))) {
    return;
  }
  state_.successCount.store(0);
  state_.failureCount.store(0);
  // Rows count from 1, so a start row of 0 or less becomes 1, and is stored back for whoever else
  // reads the state.
  if (state_.startRow.load() < 1) state_.startRow.store(1);
  options.firstRow = state_.startRow.load();
  listedRows_.store(static_cast<std::int32_t>(files.size()));
  // Both ends count: 10 files from row 4 give 10 - 4 + 1 = 7 rows. A start row of 12 would give
  // -1, which becomes 0.
  const auto rows =
      std::max<std::int32_t>(static_cast<std::int32_t>(files.size()) - options.firstRow + 1, 0);
  progress_.Start(rows);
  // Without this reset a last count of 7 from the previous batch would make ShowProgress drop this
  // batch's counts 1 to 6 as outdated.
  shownFinished_ = 0;
  toolkit_.SetProgress(names::kProgressBar, 0, rows);
  toolkit_.SetText(names::kProgressLabel, "");
  toolkit_.SetVisible(names::kProgressBar, true);
  toolkit_.SetVisible(names::kProgressLabel, true);
  toolkit_.SetText(kMainWindow, "0% - " + WindowText::Tr(MainWindowLayout().caption));

  // The controls change before the engine starts, so that a batch ending at once restores them
  // afterwards and not before.
  toolkit_.SetEnabled(names::kPauseButton, true);
  toolkit_.SetVisible(names::kPreviewGroup, false);
  toolkit_.SetEnabled(names::kStartButton, false);
  toolkit_.SetEnabled(names::kSaveFolderButton, false);
  toolkit_.SetEnabled(names::kPictureFolderButton, false);
  toolkit_.SetVisible(names::kJumpGroup, false);
  toolkit_.SetMenuDisabled(names::kMenuSetStartRow, true);

  // Without a dispatcher the batch cannot run: the window goes back to the user.
  if (!engine_.Start(std::move(files), options, *this)) RestoreIdleControls();
}

void WindowBatch::OnPauseClicked() {
  // Compared with the translated text, since that is what the button holds. Any other caption
  // counts as held and resumes the batch.
  if (toolkit_.GetText(names::kPauseButton) == WindowText::Tr(kRunning)) {
    toolkit_.SetText(names::kPauseButton, WindowText::Tr(kPaused));
    engine_.Pause();
    progress_.Pause();
  } else {
    toolkit_.SetText(names::kPauseButton, WindowText::Tr(kRunning));
    // The clock resumes before the engine and, above, stops after it, so the engine is not set
    // going while the clock stands still.
    progress_.Resume();
    engine_.Resume();
  }
}

void WindowBatch::WriteStatus(std::int32_t row, std::string_view text) {
  const std::lock_guard<std::mutex> guard(state_.listLock);
  // Engine rows start at 1 and list rows at 0, so row 1 is written to list row 0; column 2 holds
  // the status.
  toolkit_.SetCell(names::kFileList, row - 1, 2, text);
}

void WindowBatch::RowStarted(std::int32_t row, const engine::ListedFile& /*file*/) {
  // Read anew for each row, so switching automatic scrolling takes effect in the middle of a
  // batch.
  if (!autoScroll_.load()) return;
  const std::lock_guard<std::mutex> guard(state_.listLock);
  toolkit_.ScrollToRow(names::kFileList, row - 1);
}

void WindowBatch::RowConverting(std::int32_t row) { WriteStatus(row, WindowText::Tr(kStatusProcessing)); }

void WindowBatch::RowFinished(const engine::RowResult& result, const engine::BatchTotals& totals) {
  state_.successCount.store(totals.converted);
  state_.failureCount.store(totals.failed);
  WriteStatus(result.row, ShownStatus(result.message));
  // The count reaches progress_ before ShowProgress asks it for the remaining time, so the
  // estimate includes this row.
  progress_.Finished(totals.finished);
  ShowProgress(totals);
}

void WindowBatch::ShowProgress(const engine::BatchTotals& totals) {
  const std::lock_guard<std::mutex> guard(progressLock_);
  // Two threads may arrive out of order: if the one with count 6 gets the lock first, count 5
  // returns here and the bar does not step back.
  if (totals.finished < shownFinished_) return;  // a later count is already shown
  shownFinished_ = totals.finished;
  toolkit_.SetProgress(names::kProgressBar, totals.finished, totals.rows);
  const auto remaining = progress_.Remaining();
  // While there is no estimate the label is emptied, so no old time stays on show.
  toolkit_.SetText(names::kProgressLabel, remaining ? RemainingText(*remaining) : Text());
  toolkit_.SetText(kMainWindow, IntToText(PercentDone(totals.finished, totals.rows)) + "% - " +
                                    WindowText::Tr(MainWindowLayout().caption));
}

void WindowBatch::RowHandedOut(const engine::BatchTotals& totals) {
  // The total is the whole list, not this batch's share: 10 files started from row 4 show 10 here
  // while the progress bar runs to 7.
  toolkit_.SetText(names::kStartButton,
                   WindowText::Tr("总数：%1 | 成功：%2 | 失败：%3",
                                  {IntToText(listedRows_.load()), IntToText(totals.converted),
                                   IntToText(totals.failed)}));
}

// Puts the window back as it is between batches: the start button enabled with its
// caption "开始处理", the pause button disabled, the folder buttons and the menu item
// "设置为开始位置" enabled.
void WindowBatch::RestoreIdleControls() {
  toolkit_.SetEnabled(names::kStartButton, true);
  toolkit_.SetText(names::kStartButton, WindowText::Tr("开始处理"));
  toolkit_.SetEnabled(names::kPauseButton, false);
  toolkit_.SetEnabled(names::kSaveFolderButton, true);
  toolkit_.SetEnabled(names::kPictureFolderButton, true);
  toolkit_.SetMenuDisabled(names::kMenuSetStartRow, false);
}

void WindowBatch::BatchFinished(const engine::BatchSummary& summary) {
  RestoreIdleControls();
  toolkit_.SetProgress(names::kProgressBar, summary.totals.finished, summary.totals.rows);
  // The second argument is the space saved: converted sources of 5000 bytes with outputs of 3000
  // give 2000.
  toolkit_.SetText(names::kProgressLabel,
                   SummaryText(progress_.Elapsed(),
                               summary.totals.convertedSourceBytes - summary.totals.outputBytes));
  toolkit_.SetText(
      kMainWindow,
      WindowText::Tr("图片批量处理      【%1】处理成功：%2 | 处理失败：%3",
                     {engine::FormatDateTime(clock_.now(), 1, 3, clock_.use24Hour()),
                      IntToText(summary.totals.converted), IntToText(summary.totals.failed)}));
}

}  // namespace bj::ui
