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
  OutputTarget target;
  if (row >= 1 && static_cast<std::size_t>(row) <= names_.size()) {
    target.name = names_[static_cast<std::size_t>(row) - 1];
  }
  // The save folder is a plain prefix of the output's path.
  const std::string path = std::string(saveFolder) + target.name;
  const auto [folder, fileName] = worker::SplitFolder(path);
  target.folder = std::string(folder);
  target.fileName = std::string(fileName);
  return target;
}

void BatchTargets::Plan(std::string_view saveFolder) {
  // The rows of each output folder, in list order; the folders in the order of their
  // first rows.
  std::map<std::string_view, std::vector<std::size_t>, std::less<>> rowsOf;
  std::vector<std::string_view> relativeFolders;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    auto [rows, added] = rowsOf.try_emplace(files_[i].relativeFolder);
    if (added) relativeFolders.push_back(files_[i].relativeFolder);
    rows->second.push_back(i);
  }
  // By what the folders are, not by how they are written: "/photos/" and
  // "/home/me/photos/" may well be one folder.
  std::map<std::string, std::optional<sys::FileIdentity>, std::less<>> identities;
  const auto identityOf = [&identities](std::string_view folder) {
    auto known = identities.find(folder);
    if (known == identities.end()) {
      known = identities.emplace(std::string(folder), sys::Identity(folder)).first;
    }
    return known->second;
  };

  names_.assign(files_.size(), std::string());
  std::vector<PlannedSource> sources;
  for (const std::string_view relative : relativeFolders) {
    const std::vector<std::size_t>& rows = rowsOf.find(relative)->second;
    const std::string outputPath = std::string(saveFolder) + std::string(relative);
    const auto [outputFolder, prefix] = worker::SplitFolder(outputPath);
    const std::optional<sys::FileIdentity> output = sys::Identity(outputFolder);
    sources.clear();
    for (const std::size_t i : rows) {
      const auto [folder, name] = worker::SplitFolder(files_[i].systemPath);
      sources.push_back({name, output && identityOf(folder) == output});
    }
    std::vector<std::string> names = PlanTargetNames(sources, prefix);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      names_[rows[k]] = std::string(relative) + names[k];
    }
  }
  planFolder_ = std::string(saveFolder);
  planned_ = true;
}

}  // namespace bj::engine
