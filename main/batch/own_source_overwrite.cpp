#include "main/batch/own_source_overwrite.h"

#include <algorithm>
#include <optional>

#include "main/batch/batch_targets.h"
#include "main/batch/file_list.h"
#include "main/batch/job_settings.h"
#include "main/batch/size_filter.h"
#include "main/batch/target_names.h"
#include "platform/file.h"
#include "platform/system_paths.h"
#include "worker/output_names.h"

namespace bj::batch {

bool WouldOverwriteOwnSource(const FileList& files, const JobSettings& settings,
                             std::int32_t firstRow, BatchTargets& targets) {
  const std::optional<std::string> saveFolder = SysPath(settings.saveFolder);
  if (!saveFolder) return false;
  const std::int32_t count = files.Count();
  for (std::int32_t row = std::max(firstRow, 1); row <= count; ++row) {
    const ListedFile source = files.Entry(row);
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

}  // namespace bj::batch
