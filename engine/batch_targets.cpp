#include "engine/batch_targets.h"

#include <map>
#include <optional>

#include "engine/target_names.h"
#include "platform/system_paths.h"
#include "worker/output_names.h"

namespace bj::engine {

OutputTarget BatchTargets::For(std::int32_t row, std::string_view saveFolder) {
  const std::lock_guard lock(mutex_);
  if (!planned_ || planFolder_ != saveFolder) Plan(saveFolder);
  const auto [folder, prefix] = worker::SplitFolder(saveFolder);
  OutputTarget target{.folder = std::string(folder), .name = {}, .fileName = {}};
  if (row >= 1 && static_cast<std::size_t>(row) <= names_.size()) {
    target.name = names_[static_cast<std::size_t>(row) - 1];
  }
  target.fileName = std::string(prefix) + target.name;
  return target;
}

void BatchTargets::Plan(std::string_view saveFolder) {
  const auto [outputFolder, prefix] = worker::SplitFolder(saveFolder);
  // By what the folders are, not by how they are written: "/photos/" and
  // "/home/me/photos/" may well be one folder.
  const std::optional<sys::FileIdentity> output = sys::Identity(outputFolder);
  std::map<std::string, bool, std::less<>> isOutputFolder;

  std::vector<PlannedSource> sources;
  sources.reserve(files_.size());
  for (const ListedFile& entry : files_) {
    const auto [folder, name] = worker::SplitFolder(entry.systemPath);
    auto known = isOutputFolder.find(folder);
    if (known == isOutputFolder.end()) {
      known = isOutputFolder.emplace(std::string(folder), output && sys::Identity(folder) == output)
                  .first;
    }
    sources.push_back({name, known->second});
  }
  names_ = PlanTargetNames(sources, prefix);
  planFolder_ = std::string(saveFolder);
  planned_ = true;
}

}  // namespace bj::engine
