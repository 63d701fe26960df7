#include "worker/worker_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "imaging/convert.h"
#include "imaging/picture.h"
#include "imaging/surface.h"
#include "platform/file.h"
#include "platform/result_box_sender.h"
#include "platform/runtime_dir.h"
#include "worker/output_names.h"
#include "worker/result_lines.h"

namespace bj::worker {

namespace {

// Whether writing to `path` would write into the file at `source` (the same name, a
// hard link, or a symbolic link to it).
bool IsSameFile(std::string_view path, std::string_view source) {
  if (path == source) return true;
  const auto a = SysPath(path);
  const auto b = SysPath(source);
  struct stat first {};
  struct stat second {};
  return a && b && ::stat(a->c_str(), &first) == 0 && ::stat(b->c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A file of this run alone in the private runtime folder; empty when that folder is
// refused.
Text ScratchPath() {
  const RuntimeDir dir = PrivateRuntimeDir();
  if (dir.status != RuntimeDirStatus::kReady) return {};
  return dir.path + "redraw-" + IntToText(::getpid()) + ".bmp";
}

}  // namespace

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

Text RunJob(const JobParameters& job) {
  Text current = job.sourcePath;
  Text scratch;
  bool redrawnNowhere = false;
  if (job.resize) {
    const std::int32_t height = imaging::PictureHeight(current);
    const std::int32_t width = imaging::PictureWidth(current);
    if (const auto size = RedrawSizeFor(job, height, width)) {
      imaging::Surface surface;
      const Bytes bitmap = imaging::RedrawPicture(surface, current, size->height, size->width);
      Text intermediate = IntermediatePath(job.saveFolder, job.sourcePath, job.targetName);
      if (IsSameFile(intermediate, job.sourcePath)) {
        scratch = ScratchPath();
        intermediate = scratch;
        redrawnNowhere = scratch.empty();
      }
      // A picture that cannot be written here is missed by the conversion, which then
      // reports the source as missing.
      if (!redrawnNowhere) WriteFile(intermediate, bitmap);
      current = intermediate;
    }
  }
  const Text target = TargetPath(job.saveFolder, job.sourcePath, job.targetName);
  const std::int32_t code =
      redrawnNowhere ? imaging::kConvertNoSource
                     : imaging::ConvertToJpeg(current, target, false, job.quality, true, 0);
  if (!scratch.empty()) RemoveFile(scratch);
  return FormatResultLine(job.row, code, code == imaging::kConvertOk ? FileSize(target) : -1);
}

int RunWorker(int argc, const char* const* argv) {
  if (argc < 2) return 0;
  const auto job = DecodeJob(argv[1]);
  if (!job) return -1;
  AppendResultLine(job->resultBox, job->resultLock, RunJob(*job));
  return 0;
}

}  // namespace bj::worker
