#include "engine/own_source_overwrite.h"

#include <algorithm>
#include <optional>

#include "engine/batch_targets.h"
#include "engine/job_settings.h"
#include "engine/size_filter.h"
#include "engine/target_names.h"
#include "platform/file.h"
#include "platform/system_paths.h"
#include "worker/output_names.h"

namespace bj::engine {

bool WouldOverwriteOwnSource(std::span<const ListedFile> files, const JobSettings& settings,
                             std::int32_t firstRow) {
  const std::optional<std::string> saveFolder = SysPath(settings.saveFolder);
  if (!saveFolder) return false;
  BatchTargets targets(files);
  const auto count = static_cast<std::int32_t>(files.size());
  for (std::int32_t row = std::max(firstRow, 1); row <= count; ++row) {
    const ListedFile& source = files[static_cast<std::size_t>(row) - 1];
    const OutputTarget target = targets.For(row, *saveFolder);
    // Only a name that differs at most in letter case can be the same file; the file
    // system is asked about those alone.
    if (FoldedName(target.fileName) != FoldedName(worker::FileNamePart(source.systemPath)))
      continue;
    const auto written = sys::Identity(target.Path());
    if (written && written == sys::Identity(source.systemPath) &&
        !SkippedForSize(settings, sys::FileSize(source.systemPath))) {
      return true;
    }
  }
  return false;
}

}  // namespace bj::engine
