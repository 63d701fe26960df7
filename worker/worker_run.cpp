#include "worker/worker_run.h"

#include <signal.h>

#include <optional>

#include "imaging/convert.h"
#include "imaging/picture.h"
#include "imaging/redraw.h"
#include "platform/file.h"
#include "platform/result_box_sender.h"
#include "worker/job_rules.h"
#include "worker/output_names.h"
#include "worker/result_lines.h"

namespace bj::worker {

namespace {

// The picture redrawn to the job's size and converted straight from the drawing
// surface: the same file as converting the redrawn BMP, with no BMP made and nothing
// but the JPEG written. None when the picture is not redrawn: not too wide, or nothing
// the redraw can decode, whose conversion as it is then tells what is wrong with it.
std::optional<std::int32_t> ConvertRedrawn(const JobParameters& job, std::string_view target,
                                           const imaging::ConvertOptions& options) {
  const std::int32_t height = imaging::PictureHeight(job.sourcePath);
  const std::int32_t width = imaging::PictureWidth(job.sourcePath);
  const auto size = RedrawSizeFor({job.keepAspect, job.maxWidth, job.maxHeight}, height, width);
  if (!size) return std::nullopt;
  imaging::Surface surface;
  switch (imaging::DrawRedrawn(surface, job.sourcePath, size->height, size->width)) {
    case imaging::Redrawn::kPicture:
      return ConvertForJob(surface, target, job.quality, options, job.sourcePath);
    case imaging::Redrawn::kDamagedPicture:
      return imaging::kConvertDamaged;
    case imaging::Redrawn::kNoSurface:
      // As converting the empty redraw of such a size always reported.
      return imaging::kConvertUnsupported;
    case imaging::Redrawn::kNoPicture:
      break;
  }
  return std::nullopt;
}

}  // namespace

Text RunJob(const JobParameters& job) {
  const Text target = TargetPath(job.saveFolder, job.sourcePath, job.targetName);
  const imaging::ConvertOptions options{job.keepMetadata, job.keepLarger};
  std::optional<std::int32_t> code;
  if (job.resize) code = ConvertRedrawn(job, target, options);
  if (!code) code = ConvertForJob(job.sourcePath, target, job.quality, options);
  const bool written = *code == imaging::kConvertOk || *code == imaging::kConvertKeptOriginal ||
                       *code == imaging::kConvertAlreadyAtQuality;
  return FormatResultLine(job.row, *code, written ? FileSize(target) : -1);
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
