/*
 * Compares a plan with the file system in two independent passes. One looks for a planned output
 * that is the same file as a source, first by folded name in memory and then by identity on disk;
 * the other creates the output folders and collects those that fail.
 */
#include "cli/preflight.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/batch_targets.h"
#include "engine/size_filter.h"
#include "engine/target_names.h"
#include "platform/file.h"
#include "platform/system_paths.h"
#include "worker/output_names.h"

namespace bj::cli {

bool ReplacesItsSources(const BatchPlan& plan, const engine::JobSettings& settings) {
  // Only an output whose name equals a source's, up to letter case, can be that source;
  // the file system is asked about those alone.
  std::unordered_map<std::string, std::vector<const std::string*>> sourcesByName;
  // Sources of every batch go in before the first output is checked, so a match in a later batch
  // is found too. The map points into the plan, which must not change meanwhile.
  for (const PlannedBatch& batch : plan.batches) {
    for (const engine::ListedFile& file : batch.files) {
      sourcesByName[engine::FoldedName(worker::FileNamePart(file.systemPath))].push_back(
          &file.systemPath);
    }
  }
  for (const PlannedBatch& batch : plan.batches) {
    const std::optional<std::string> saveFolder = SysPath(batch.saveFolder);
    if (!saveFolder) continue;
    engine::BatchTargets targets(batch.files);
    for (const std::int32_t row : batch.rows) {
      const engine::OutputTarget target = targets.For(row, *saveFolder);
      const auto sameName = sourcesByName.find(engine::FoldedName(target.fileName));
      if (sameName == sourcesByName.end()) continue;
      const std::optional<sys::FileIdentity> written = sys::Identity(target.Path());
      // This also keeps two missing identities from comparing as equal below.
      if (!written) continue;
      // Rows count from 1: row 3 is files[2].
      const std::string& source = batch.files[static_cast<std::size_t>(row) - 1].systemPath;
      if (engine::SkippedForSize(settings, sys::FileSize(source))) continue;
      for (const std::string* other : sameName->second) {
        if (sys::Identity(*other) == written) return true;
      }
    }
  }
  return false;
}

std::vector<Text> UnwritableOutputFolders(const BatchPlan& plan) {
  std::vector<Text> unwritable;
  for (const PlannedBatch& batch : plan.batches) {
    if (std::find(unwritable.begin(), unwritable.end(), batch.saveFolder) != unwritable.end())
      continue;
    const std::optional<std::string> folder = SysPath(batch.saveFolder);
    // The order matters: a missing folder has to be made before it can be tested for writing.
    if (!folder || !sys::MakeFolders(*folder) || !sys::IsWritableFolder(*folder))
      unwritable.push_back(batch.saveFolder);
  }
  return unwritable;
}

}  // namespace bj::cli
