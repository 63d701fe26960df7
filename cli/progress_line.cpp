/*
 * Builds the progress text from counts handed in, and works out a recent speed from timed samples.
 * BytesPerSecond gives 0 until two samples lie some time apart, and FormatProgress takes a speed
 * of 0 as unknown: it shows a dash and estimates the time left from the files instead.
 */
#include "cli/progress_line.h"

#include <cstdio>

#include "cli/run_summary.h"
#include "cli/terminal_text.h"
#include "cli/translation.h"
#include "platform/text.h"

namespace bj::cli {

// A negative duration shows as 0:00; 59 seconds give 0:59 and 3725 give 1:02:05.
std::string FormatDuration(std::chrono::seconds duration) {
  const long long total = duration.count() < 0 ? 0 : duration.count();
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  }
  return text;
}

std::string FormatProgress(const ProgressCounts& counts) {
  const double elapsed = std::chrono::duration<double>(counts.elapsed).count();
  const std::int32_t filesLeft = counts.filesTotal - counts.filesDone;
  // Negative stands for no estimate yet and ends up as dashes.
  double secondsLeft = -1;
  if (filesLeft <= 0) {
    secondsLeft = 0;
  } else if (counts.bytesTotal >= 0 && counts.recentBytesPerSecond > 0) {
    secondsLeft =
        static_cast<double>(counts.bytesTotal - counts.bytesDone) / counts.recentBytesPerSecond;
  } else if (counts.filesDone > 0) {
    // With 4 files done in 10 seconds and 6 left, this gives 15 seconds.
    secondsLeft = elapsed * filesLeft / counts.filesDone;
  }
  const std::string left =
      secondsLeft < 0
          ? std::string("--:--")
          : FormatDuration(std::chrono::seconds(static_cast<long long>(secondsLeft + 0.5)));
  const std::string speed = counts.recentBytesPerSecond > 0
                                ? HumanBytes(static_cast<std::int64_t>(counts.recentBytesPerSecond))
                                : std::string("-");
  return TerminalText("  " + IntToText(counts.filesDone) + "/" + IntToText(counts.filesTotal) +
                      "  " + Tr("%1/s  剩余 %2", {speed, left}));
}

// Samples must come in time order. With a window of 5 seconds and samples at 0, 2, 4, 6 and 8, the
// last one drops only the sample at 0, leaving a span of 6 seconds.
void RecentRate::Add(std::chrono::steady_clock::time_point at, std::int64_t bytesDone) {
  samples_.push_back({at, bytesDone});
  // Keep one sample at or before the window's start, so the rate always spans it.
  while (samples_.size() > 2 && at - samples_[1].at >= window_) samples_.pop_front();
}

double RecentRate::BytesPerSecond() const {
  if (samples_.size() < 2) return 0;
  const double seconds =
      std::chrono::duration<double>(samples_.back().at - samples_.front().at).count();
  if (seconds <= 0) return 0;
  return static_cast<double>(samples_.back().bytes - samples_.front().bytes) / seconds;
}

}  // namespace bj::cli
