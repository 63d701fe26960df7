// The worker program's run: one job from its command line, one picture converted, one
// result line delivered to the main program.
#pragma once

#include "platform/text.h"
#include "worker/job_protocol.h"

namespace bj::worker {

// The job steps: redraw the picture when it is too wide, convert it to saveFolder +
// base name + ".jpg" (or the job's target name), and return the result line (without
// CR LF). The redrawn picture stays in memory: the save folder receives the JPEG and
// nothing else, and the source is never written. With keepDates the output gets the
// source's access and modification times before it is renamed into place.
Text RunJob(const JobParameters& job);

// The whole program: reads the job from argv[1], runs it and delivers its line. It
// keeps the processors it was started with, and a file-size limit it runs under makes
// a write fail rather than end it. Returns the exit code: 0 after a job or
// without an argument, -1 when the argument is no job.
int RunWorker(int argc, const char* const* argv);

}  // namespace bj::worker
