#include "cli/job_choices.h"

#include <unistd.h>

namespace bj::cli {

namespace {

constexpr std::int32_t kDefaultQuality = 60;

}  // namespace

engine::JobSettings DefaultJobSettings() {
  engine::JobSettings settings;
  settings.quality = kDefaultQuality;
  settings.keepAspect = true;
  settings.minimumSize = 1;
  settings.keepLarger = true;
  return settings;
}

engine::JobSettings ApplyOptions(engine::JobSettings base, const CommandLine& line) {
  if (line.quality) base.quality = *line.quality;
  if (line.maxWidth) {
    base.resize = true;
    base.maxWidth = *line.maxWidth;
    base.keepAspect = !line.maxHeight;
  }
  if (line.maxHeight) base.maxHeight = *line.maxHeight;
  if (line.minSizeKb) base.minimumSize = *line.minSizeKb;
  base.sizeFilterOn = base.minimumSize >= 2;
  if (line.keepMetadata) base.keepMetadata = true;
  // --keep-larger keeps the larger re-encoded file, not the original.
  if (line.keepLarger) base.keepLarger = false;
  return base;
}

std::int32_t ThreadCount(const CommandLine& line) {
  if (line.jobs) return *line.jobs;
  const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
  return processors > 0 ? static_cast<std::int32_t>(processors) : 1;
}

}  // namespace bj::cli
