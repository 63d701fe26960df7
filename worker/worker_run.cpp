#include "worker/worker_run.h"

#include <signal.h>

#include <functional>
#include <optional>

#include "imaging/convert/convert.h"
#include "imaging/draw/picture.h"
#include "imaging/draw/redraw.h"
#include "platform/file.h"
#include "platform/file_times.h"
#include "platform/result_box_sender.h"
#include "worker/job_rules.h"
#include "worker/output_names.h"
#include "worker/result_lines.h"
#include "worker/size_limit_rule.h"

namespace bj::worker {

namespace {

// Converts the drawing surface holding the redrawn picture.
using SurfaceConversion = std::function<LimitedConversion(const imaging::Surface&)>;

// The picture redrawn to the job's size and converted straight from the drawing
// surface: the same file as converting the redrawn BMP, with no BMP made and nothing
// but the JPEG written. None when the picture is not redrawn: not too wide, or nothing
// the redraw can decode, whose conversion as it is then tells what is wrong with it.
std::optional<LimitedConversion> ConvertRedrawn(const JobParameters& job,
                                                const SurfaceConversion& convert) {
  const std::int32_t height = imaging::PictureHeight(job.sourcePath);
  const std::int32_t width = imaging::PictureWidth(job.sourcePath);
  const auto size = RedrawSizeFor({job.keepAspect, job.maxWidth, job.maxHeight}, height, width);
  if (!size) return std::nullopt;
  imaging::Surface surface;
  const imaging::Redrawn drawn =
      imaging::DrawRedrawn(surface, job.sourcePath, size->height, size->width);
  if (drawn == imaging::Redrawn::kPicture) return convert(surface);
  if (const auto failure = RedrawFailure(drawn)) return LimitedConversion{*failure, std::nullopt};
  return std::nullopt;
}

// The job's conversion; with a size limit, the best quality that fits.
LimitedConversion Convert(const JobParameters& job, std::string_view target,
                          const imaging::ConvertOptions& options) {
  const bool limited = job.sizeLimit > 0;
  std::optional<LimitedConversion> converted;
  if (job.resize) {
    converted = ConvertRedrawn(job, [&](const imaging::Surface& surface) -> LimitedConversion {
      if (limited) {
        return ConvertWithinLimitForJob(surface, target, job.quality, job.sizeLimit, options,
                                        job.sourcePath);
      }
      return {ConvertForJob(surface, target, job.quality, options, job.sourcePath), std::nullopt};
    });
  }
  if (converted) return *converted;
  if (limited) {
    return ConvertWithinLimitForJob(job.sourcePath, target, job.quality, job.sizeLimit, options);
  }
  return {ConvertForJob(job.sourcePath, target, job.quality, options), std::nullopt};
}

}  // namespace

Text RunJob(const JobParameters& job) {
  const Text target = TargetPath(job.saveFolder, job.sourcePath, job.targetName);
  // The dates are taken before anything reads the source, which may move its access
  // time on.
  const imaging::ConvertOptions options{
      .keepMetadata = job.keepMetadata,
      .keepLarger = job.keepLarger,
      .targetTimes = job.keepDates ? FileTimesOf(job.sourcePath) : std::nullopt};
  const LimitedConversion converted = Convert(job, target, options);
  const std::int32_t code = converted.code;
  const bool written = code == imaging::kConvertOk || code == imaging::kConvertKeptOriginal ||
                       code == imaging::kConvertAlreadyAtQuality;
  return FormatResultLine(job.row, code, written ? FileSize(target) : -1, converted.choice);
}

int RunWorker(int argc, const char* const* argv) {
  // A limit on the size of files the worker may write fails the write (with EFBIG, and
  // the job with "no space") instead of ending the worker without a result.
  ::signal(SIGXFSZ, SIG_IGN);
  if (argc < 2) return 0;
  const auto job = DecodeJob(argv[1]);
  if (!job) return -1;
  AppendResultLine(job->resultBox, job->resultLock, RunJob(*job));
  return 0;
}

}  // namespace bj::worker
