// The worker program's run: one job from its command line, one picture converted, one
// result line delivered to the main program.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/text.h"
#include "worker/job_protocol.h"

namespace bj::worker {

// The height of a redraw to maxWidth that keeps the picture's proportions: the ratio
// height / width rounded to single precision, times maxWidth, rounded half away from
// zero. 4000 x 3000 at 800 gives 600; 3000 x 2000 at 1000 gives 667.
std::int32_t KeepAspectHeight(std::int32_t height, std::int32_t width, std::int32_t maxWidth);

struct RedrawSize {
  std::int32_t width;
  std::int32_t height;
};

// The size to redraw a picture of width x height to, or none when it is not redrawn:
// it is not wider than maxWidth, or the redraw would be less than 1 pixel in a
// direction (the picture is then converted at its own size).
std::optional<RedrawSize> RedrawSizeFor(const JobParameters& job, std::int32_t height,
                                        std::int32_t width);

// The job steps: redraw the picture when it is too wide, convert it to saveFolder +
// base name + ".jpg" (or the job's target name), and return the result line (without
// CR LF). The redrawn picture stays in memory: the save folder receives the JPEG and
// nothing else, and the source is never written.
Text RunJob(const JobParameters& job);

// The whole program: reads the job from argv[1], runs it and delivers its line. It
// keeps the processors it was started with, and a file-size limit it runs under makes
// a write fail rather than end it. Returns the exit code: 0 after a job or
// without an argument, -1 when the argument is no job.
int RunWorker(int argc, const char* const* argv);

}  // namespace bj::worker
