#include "cli/batch_plan.h"

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <span>

#include "cli/file_status.h"
#include "cli/output_freshness.h"
#include "cli/shard.h"
#include "cli/terminal_text.h"
#include "engine/batch_targets.h"
#include "engine/picture_listing.h"
#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/system_paths.h"

namespace bj::cli {

namespace {

// A PATH that is neither a folder nor a picture of a format the program reads.
constexpr std::string_view kNoPicture = "失败！原因：该文件格式不被支持";
constexpr std::string_view kMissing = "失败！原因：文件不存在";

FileReport Failed(std::string path, std::string_view message) {
  FileStatus status = StatusOf(message);
  return {std::move(path), FileOutcome::kFailed, -1, -1, std::move(status.text),
          std::move(status.reason)};
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Nothing is there, or only a link that leads nowhere.
bool IsMissing(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

class Planner {
 public:
  Planner(const CommandLine& line, const std::optional<ShardRequest>& shard, bool datesKept)
      : line_(line), shard_(shard), datesKept_(datesKept) {
    if (line.output) outputRoot_ = WithSlash(*line.output);
    if (line.output) outputIdentity_ = sys::Identity(outputRoot_);
  }

  BatchPlan Plan() {
    std::vector<std::string> givenFiles;
    for (const std::string& path : line_.paths) {
      if (IsFolder(path)) {
        AddGivenFiles(givenFiles);
        const std::size_t listedBefore = listed_;
        AddFolder(WithSlash(path), path);
        if (listed_ == listedBefore) plan_.foldersWithoutPictures.push_back(path);
      } else {
        givenFiles.push_back(path);
      }
    }
    AddGivenFiles(givenFiles);
    return std::move(plan_);
  }

 private:
  // A folder's pictures as one batch, with -r those of every folder below it too (the
  // output folder excepted), each output at its picture's place below the folder. shown
  // is the folder as it was given.
  void AddFolder(const std::string& folder, const std::string& shown) {
    const Text text = ReadableFileName(folder);
    if (SysPath(text) != folder) {
      plan_.settled.push_back(Failed(shown, kStatusFolderNameNotUtf8));
      return;
    }
    const std::string outputFolder = line_.inPlace ? folder : outputRoot_;
    PlannedBatch batch;
    batch.pictureFolder = text;
    batch.saveFolder = ReadableFileName(outputFolder);
    batch.files = line_.recursive ? engine::ListPictureTree(text, outputIdentity_)
                                  : engine::ListPictures(text);
    listed_ += batch.files.size();
    const std::string shownFolder = WithSlash(shown);
    for (const engine::ListedFile& file : batch.files) {
      const std::string relative = file.systemPath.substr(folder.size());
      batch.shownPaths.push_back(shownFolder + relative);
      shardKeys_.push_back(relative);
    }
    Finish(std::move(batch), outputFolder);
  }

  // The pictures given by name so far: one batch per output folder, in the order given.
  void AddGivenFiles(std::vector<std::string>& paths) {
    if (paths.empty()) return;
    std::vector<engine::ListedFile> pictures = engine::ListGivenPictures(paths);
    for (const std::string& path : paths) {
      const bool listed = std::any_of(pictures.begin(), pictures.end(),
                                      [&](const auto& file) { return file.systemPath == path; });
      if (!listed) {
        plan_.settled.push_back(Failed(path, IsMissing(path) ? kMissing : kNoPicture));
      }
    }
    paths.clear();
    std::size_t first = 0;
    while (first < pictures.size()) {
      const std::string folder = FolderOf(pictures[first].systemPath);
      std::size_t end = first + 1;
      // -o gathers them all in one folder; in place, each goes beside its source.
      while (end < pictures.size() &&
             (!line_.inPlace || FolderOf(pictures[end].systemPath) == folder)) {
        ++end;
      }
      const std::string outputFolder = line_.inPlace ? folder : outputRoot_;
      PlannedBatch batch;
      batch.saveFolder = ReadableFileName(outputFolder);
      batch.pictureFolder = ReadableFileName(folder);
      for (std::size_t i = first; i < end; ++i) {
        batch.shownPaths.push_back(pictures[i].systemPath);
        shardKeys_.push_back(pictures[i].systemPath);
        batch.files.push_back(std::move(pictures[i]));
      }
      Finish(std::move(batch), outputFolder);
      first = end;
    }
  }

  static std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  }

  // Chooses the rows this run takes; shardKeys_ holds one key per row of the batch.
  void Finish(PlannedBatch batch, const std::string& outputFolder) {
    engine::BatchTargets targets(batch.files);
    for (std::size_t i = 0; i < batch.files.size(); ++i) {
      const auto row = static_cast<std::int32_t>(i + 1);
      if (shard_ && !InShard(shardKeys_[i], *shard_)) continue;
      if (line_.skipExisting) {
        const std::string output = targets.For(row, outputFolder).Path();
        if (OutputIsUpToDate(batch.files[i].systemPath, output, datesKept_)) {
          // A dry run names the output, as for every file it plans.
          plan_.settled.push_back(
              {batch.shownPaths[i], line_.dryRun ? FileOutcome::kWouldSkip : FileOutcome::kSkipped,
               sys::FileSize(batch.files[i].systemPath), -1,
               line_.dryRun ? output : StatusOf(kStatusUpToDate).text});
          continue;
        }
      }
      batch.rows.push_back(row);
    }
    shardKeys_.clear();
    if (!batch.rows.empty()) plan_.batches.push_back(std::move(batch));
  }

  const CommandLine& line_;
  const std::optional<ShardRequest>& shard_;
  const bool datesKept_;
  std::string outputRoot_;
  std::optional<sys::FileIdentity> outputIdentity_;
  std::vector<std::string> shardKeys_;
  std::size_t listed_ = 0;  // pictures listed in the folders so far
  BatchPlan plan_;
};

}  // namespace

std::int32_t BatchPlan::RowsToConvert() const {
  std::int32_t rows = 0;
  for (const PlannedBatch& batch : batches) rows += static_cast<std::int32_t>(batch.rows.size());
  return rows;
}

BatchPlan MakePlan(const CommandLine& line, const std::optional<ShardRequest>& shard,
                   bool datesKept) {
  return Planner(line, shard, datesKept).Plan();
}

std::string OutputPathOf(const PlannedBatch& batch, std::int32_t row) {
  engine::BatchTargets targets(batch.files);
  return targets.For(row, SysPath(batch.saveFolder).value_or("")).Path();
}

}  // namespace bj::cli
