/*
 * Estimates how long a batch still needs and words its times, savings and percentage for the
 * window. Start resets the clock, each Finished call adds a time point and renews the estimate,
 * and Pause and Resume cut idle time out of both. The batch's state is shared under one mutex; the
 * text functions keep none.
 */
#include "main/ui/batch_progress.h"

#include <algorithm>
#include <cstdio>

#include "main/toolkit/window_text.h"
#include "worker/job_rules.h"

namespace bj::ui {

namespace {

using std::chrono::duration_cast;
using std::chrono::seconds;

// Files finished before an estimate is shown: the first ones say little of the pace.
constexpr std::int32_t kFewFiles = 3;
// How many of the last finished files set the pace.
constexpr std::size_t kRecentFiles = 10;

constexpr std::int64_t kKilobyte = 1024;
constexpr std::int64_t kMegabyte = 1024 * kKilobyte;

Text TwoDigits(std::int64_t value) { return (value < 10 ? "0" : "") + IntToText(value); }

// Expects a size of zero or more; SavingText strips the sign first. 1,572,864 bytes give "1.5 MB",
// while from 10 MB up the size is rounded to whole megabytes.
Text SizeText(std::int64_t bytes) {
  if (bytes >= 10 * kMegabyte) return IntToText((bytes + kMegabyte / 2) / kMegabyte) + " MB";
  if (bytes >= kMegabyte) {
    char tenths[32];
    std::snprintf(tenths, sizeof tenths, "%.1f", static_cast<double>(bytes) / kMegabyte);
    return Text(tenths) + " MB";
  }
  return IntToText(worker::RoundedKilobytes(bytes)) + " KB";
}

}  // namespace

// Drops the smaller unit rather than rounding: 3725 seconds show as 1 hour 02 minutes. A negative
// duration counts as zero.
Text DurationText(std::chrono::steady_clock::duration duration) {
  const std::int64_t total = std::max<std::int64_t>(duration_cast<seconds>(duration).count(), 0);
  const std::int64_t hours = total / 3600;
  const std::int64_t minutes = total / 60 % 60;
  const std::int64_t secs = total % 60;
  if (hours > 0) return WindowText::Tr("%1 小时 %2 分", {IntToText(hours), TwoDigits(minutes)});
  if (minutes > 0) return WindowText::Tr("%1 分 %2 秒", {IntToText(minutes), TwoDigits(secs)});
  return WindowText::Tr("%1 秒", {IntToText(secs)});
}

Text SavingText(std::int64_t savedBytes) {
  if (savedBytes < 0) return WindowText::Tr("增大 %1", {SizeText(-savedBytes)});
  return WindowText::Tr("节省 %1", {SizeText(savedBytes)});
}

Text RemainingText(std::chrono::steady_clock::duration remaining) {
  return WindowText::Tr("剩余约 %1", {DurationText(remaining)});
}

Text SummaryText(std::chrono::steady_clock::duration elapsed, std::int64_t savedBytes) {
  return WindowText::Tr("用时 %1，%2", {DurationText(elapsed), SavingText(savedBytes)});
}

// Rounds down, so 199 of 200 gives 99 and 100 waits for the last file. The product is 64-bit
// because finished * 100 could overflow 32 bits.
int PercentDone(std::int32_t finished, std::int32_t rows) {
  if (rows <= 0) return 100;
  return static_cast<int>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(finished) * 100 / rows, 0, 100));
}

BatchProgress::BatchProgress(SteadyNow now) : now_(std::move(now)) {}

// Time with the pauses taken out; it stands still during a pause. Takes no lock, so the caller
// must hold mutex_.
BatchProgress::TimePoint BatchProgress::ActiveNow() const {
  return (pausedAt_ ? *pausedAt_ : now_()) - paused_;
}

void BatchProgress::Start(std::int32_t rows) {
  std::lock_guard lock(mutex_);
  start_ = now_();
  paused_ = {};
  pausedAt_.reset();
  rows_ = rows;
  finished_ = 0;
  // The start counts as the first point, so the first file already has an interval.
  recent_.assign(1, start_);
  remaining_.reset();
}

void BatchProgress::Finished(std::int32_t finished) {
  std::lock_guard lock(mutex_);
  finished_ = finished;
  recent_.push_back(ActiveNow());
  while (recent_.size() > kRecentFiles + 1) recent_.pop_front();
  if (pausedAt_) return;  // the estimate stands still until the batch goes on
  const auto span = recent_.back() - recent_.front();
  if (finished_ < kFewFiles || finished_ >= rows_ || span <= span.zero()) {
    remaining_.reset();
    return;
  }
  // Eleven points span ten files. With 10 rows and 4 files finished 2 seconds apart, 8 s / 4
  // leaves 6 * 2 = 12 s.
  const auto perFile = span / static_cast<std::int64_t>(recent_.size() - 1);
  remaining_ = perFile * (rows_ - finished_);
}

void BatchProgress::Pause() {
  std::lock_guard lock(mutex_);
  // A repeated Pause keeps the first instant, so no idle time is lost.
  if (!pausedAt_) pausedAt_ = now_();
}

void BatchProgress::Resume() {
  std::lock_guard lock(mutex_);
  if (!pausedAt_) return;
  paused_ += now_() - *pausedAt_;
  pausedAt_.reset();
}

std::optional<std::chrono::steady_clock::duration> BatchProgress::Remaining() const {
  std::lock_guard lock(mutex_);
  return remaining_;
}

std::chrono::steady_clock::duration BatchProgress::Elapsed() const {
  std::lock_guard lock(mutex_);
  return ActiveNow() - start_;
}

}  // namespace bj::ui
