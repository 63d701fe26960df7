#include "worker/worker_run.h"

#include <signal.h>

#include <cmath>
#include <limits>
#include <optional>

#include "imaging/convert.h"
#include "imaging/picture.h"
#include "imaging/redraw.h"
#include "platform/file.h"
#include "platform/result_box_sender.h"
#include "worker/output_names.h"
#include "worker/result_lines.h"

namespace bj::worker {

std::int32_t KeepAspectHeight(std::int32_t height, std::int32_t width, std::int32_t maxWidth) {
  const double ratio = static_cast<double>(height) / static_cast<double>(width);
  const float single = static_cast<float>(ratio);
  const double x = static_cast<double>(maxWidth) * static_cast<double>(single);
  const double magnitude = std::fabs(x) + 1e-12;
  const double whole = std::floor(magnitude);
  double rounded = whole + (magnitude - whole >= 0.5 ? 1.0 : 0.0);
  if (x < 0) rounded = -rounded;
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  if (!(rounded >= kLow)) return std::numeric_limits<std::int32_t>::min();
  if (rounded > kHigh) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

std::optional<RedrawSize> RedrawSizeFor(const JobParameters& job, std::int32_t height,
                                        std::int32_t width) {
  if (width <= job.maxWidth || job.maxWidth < 1) return std::nullopt;
  const std::int32_t redrawnHeight =
      job.keepAspect ? KeepAspectHeight(height, width, job.maxWidth) : job.maxHeight;
  if (redrawnHeight < 1) return std::nullopt;
  return RedrawSize{job.maxWidth, redrawnHeight};
}

namespace {

// The picture redrawn to the job's size and converted straight from the drawing
// surface: the same file as converting the redrawn BMP, with no BMP made and nothing
// but the JPEG written. None when the picture is not redrawn: not too wide, or nothing
// the redraw can decode, whose conversion as it is then tells what is wrong with it.
std::optional<std::int32_t> ConvertRedrawn(const JobParameters& job, std::string_view target,
                                           const imaging::ConvertOptions& options) {
  const std::int32_t height = imaging::PictureHeight(job.sourcePath);
  const std::int32_t width = imaging::PictureWidth(job.sourcePath);
  const auto size = RedrawSizeFor(job, height, width);
  if (!size) return std::nullopt;
  imaging::Surface surface;
  switch (imaging::DrawRedrawn(surface, job.sourcePath, size->height, size->width)) {
    case imaging::Redrawn::kPicture:
      return imaging::ConvertToJpeg(surface, target, false, job.quality, true, 0, options,
                                    job.sourcePath);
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
  if (!code) {
    code = imaging::ConvertToJpeg(job.sourcePath, target, false, job.quality, true, 0, options);
  }
  const bool written = *code == imaging::kConvertOk || *code == imaging::kConvertKeptOriginal;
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
