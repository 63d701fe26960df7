// The progress line a terminal shows on standard error while a batch runs: files done
// of the total, the recent speed and the time left. Formatting is a pure function of
// the counts, so it is tested without a terminal or a clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

namespace bj::cli {

struct ProgressCounts {
  std::int32_t filesDone = 0;
  std::int32_t filesTotal = 0;
  std::int64_t bytesDone = 0;    // the sources of the finished files
  std::int64_t bytesTotal = -1;  // the sources of every file; -1: not known
  std::chrono::steady_clock::duration elapsed{};
  double recentBytesPerSecond = 0;  // 0: not known yet
};

// "  12/340  8.4 MB/s  剩余 1:23", in UTF-8. The time left comes from the bytes still to
// do at the recent speed when both are known, else from the files still to do at the
// pace so far; "--:--" before anything is done.
std::string FormatProgress(const ProgressCounts& counts);

// "m:ss", or "h:mm:ss" from an hour on.
std::string FormatDuration(std::chrono::seconds duration);

// The speed of the last few seconds, from samples of a running byte count; the window
// holds a handful of samples whatever the batch's length.
class RecentRate {
 public:
  explicit RecentRate(std::chrono::steady_clock::duration window = std::chrono::seconds(5))
      : window_(window) {}
  void Add(std::chrono::steady_clock::time_point at, std::int64_t bytesDone);
  double BytesPerSecond() const;

 private:
  struct Sample {
    std::chrono::steady_clock::time_point at;
    std::int64_t bytes;
  };
  std::chrono::steady_clock::duration window_;
  std::deque<Sample> samples_;
};

}  // namespace bj::cli
