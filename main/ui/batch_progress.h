// What the window says about a running batch beside its progress bar: the time still
// to go, estimated from the pace of the last few files, and at the end how long the
// batch took and how much it saved. Knows no window; the clock is handed in, so the
// estimate can be checked against a clock that only moves when told.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/text.h"

namespace bj::ui {

using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

// "45 秒" under a minute, "3 分 20 秒" under an hour, "1 小时 05 分" from an hour on;
// parts of a second are dropped.
Text DurationText(std::chrono::steady_clock::duration duration);
// "节省 312 MB" from 10 MB on, "节省 3.4 MB" from 1 MB, "节省 512 KB" below (the KB
// rounded as a row's size is); outputs larger than their sources together give
// "增大 12 KB" in the same forms.
Text SavingText(std::int64_t savedBytes);
// "剩余约 3 分 20 秒".
Text RemainingText(std::chrono::steady_clock::duration remaining);
// "用时 2 分 05 秒，节省 312 MB".
Text SummaryText(std::chrono::steady_clock::duration elapsed, std::int64_t savedBytes);
// The share of rows finished as a whole percentage, rounded down: 100 only at the end.
int PercentDone(std::int32_t finished, std::int32_t rows);

// The running batch's clock and estimate. Safe to call from any thread.
class BatchProgress {
 public:
  explicit BatchProgress(SteadyNow now = std::chrono::steady_clock::now);

  // A batch of rows files begins now.
  void Start(std::int32_t rows);
  // finished of the batch's files are done (one more than before).
  void Finished(std::int32_t finished);
  // A paused batch's clock stands still and its estimate stays as it was.
  void Pause();
  void Resume();

  // The time still to go, once a few files are done: the files left at the pace of
  // the last files finished (not the whole batch's, which a slow start or a folder of
  // mixed sizes would skew). None before that, and none once every file is done.
  std::optional<std::chrono::steady_clock::duration> Remaining() const;
  // Since Start, without the pauses.
  std::chrono::steady_clock::duration Elapsed() const;

 private:
  using TimePoint = std::chrono::steady_clock::time_point;
  // The clock without the pauses; stands still while paused.
  TimePoint ActiveNow() const;

  const SteadyNow now_;
  mutable std::mutex mutex_;
  TimePoint start_{};
  std::chrono::steady_clock::duration paused_{};
  std::optional<TimePoint> pausedAt_;
  std::int32_t rows_ = 0;
  std::int32_t finished_ = 0;
  // When the last files were finished (on the clock without pauses), the batch's
  // start first until enough files have.
  std::deque<TimePoint> recent_;
  std::optional<std::chrono::steady_clock::duration> remaining_;
};

}  // namespace bj::ui
