/*
 * Rounds by the remainder, so 1535 bytes count as 1 KB and 1536 as 2; a file exactly at the
 * minimum is kept.
 */
#include "main/batch/size_filter.h"

#include "platform/system_paths.h"

namespace bj::batch {

std::int64_t RoundedKilobytes(std::int64_t bytes) {
  if (bytes < 0) return 0;
  return bytes / 1024 + (bytes % 1024 >= 512 ? 1 : 0);
}

bool SkippedForSize(const JobSettings& settings, std::string_view systemPath) {
  return settings.sizeFilterOn &&
         RoundedKilobytes(sys::FileSize(systemPath)) < settings.minimumSize;
}

}  // namespace bj::batch
