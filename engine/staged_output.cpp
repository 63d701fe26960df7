/*
 * Puts generated names in place of a job's real ones while a worker runs. Prepare fills a
 * StagedOutput step by step, and the destructor cleans up whatever was reached, both after a
 * failed Prepare and at the normal end. Publish renames the output and thereby takes it out of
 * that cleanup; moving hands the duty to the new object.
 */
#include "engine/staged_output.h"

#include <cstdio>
#include <random>

#include "platform/file.h"
#include "platform/runtime_dir.h"
#include "platform/system_paths.h"
#include "worker/output_names.h"

namespace bj::engine {

namespace {

// Names that no other job, no other running copy and no file of the user's meets.
Text UniqueName(std::string_view prefix) {
  // Each thread seeds its own generator, so no lock is needed.
  thread_local std::mt19937_64 random{std::random_device{}()};
  // Sixteen hex digits and the closing zero.
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
  return Text(prefix) + digits;
}

// The source's extension when it is plain letters and digits, so that the link looks
// like the picture it leads to.
std::string_view PlainExtension(std::string_view fileName) {
  const std::string_view extension = worker::ExtensionPart(fileName);
  for (std::size_t i = 1; i < extension.size(); ++i) {
    const char c = extension[i];
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // One odd character drops the whole extension: ".jp~g" gives none.
    if (!plain) return {};
  }
  return extension;
}

}  // namespace

std::optional<StagedOutput> StagedOutput::Prepare(std::string_view sourceSystemPath,
                                                  OutputTarget target) {
  const RuntimeDir runtimeDir = PrivateRuntimeDir();
  if (runtimeDir.status != RuntimeDirStatus::kReady) return std::nullopt;
  const Text& runtimeFolder = runtimeDir.path;
  const std::optional<std::string> runtime = SysPath(runtimeFolder);
  if (!runtime) return std::nullopt;
  StagedOutput staged;
  staged.target_ = std::move(target);
  const Text sourceName =
      UniqueName("source-") + Text(PlainExtension(worker::FileNamePart(sourceSystemPath)));
  const Text folderName = UniqueName("folder-");
  staged.sourcePath_ = runtimeFolder + sourceName;
  staged.saveFolder_ = runtimeFolder + folderName + "/";
  // Set before the first link is tried: the destructor removes outputPath() on failure, and an
  // empty name here would aim that at the output folder itself.
  staged.targetName_ = UniqueName(".batchjpeg-") + ".jpg";
  if (!sys::Symlink(sys::Absolute(sourceSystemPath), *runtime + sourceName)) return std::nullopt;
  // Recorded only after the link exists, so that cleanup touches no link this call did not make.
  staged.sourceLink_ = *runtime + sourceName;
  if (!sys::Symlink(sys::Absolute(staged.target_.folder), *runtime + folderName)) {
    return std::nullopt;  // the source link goes with staged
  }
  staged.folderLink_ = *runtime + folderName;
  return staged;
}

StagedOutput::StagedOutput(StagedOutput&& other) noexcept
    : target_(std::move(other.target_)),
      sourceLink_(std::move(other.sourceLink_)),
      folderLink_(std::move(other.folderLink_)),
      sourcePath_(std::move(other.sourcePath_)),
      saveFolder_(std::move(other.saveFolder_)),
      targetName_(std::move(other.targetName_)),
      published_(other.published_),
      owner_(other.owner_) {
  other.owner_ = false;
}

StagedOutput::~StagedOutput() {
  if (!owner_) return;
  if (!published_) sys::Remove(outputPath());
  if (!sourceLink_.empty()) sys::Remove(sourceLink_);
  if (!folderLink_.empty()) sys::Remove(folderLink_);
}

bool StagedOutput::Publish() {
  // A failed rename leaves published_ false, so the destructor then deletes the worker's output.
  published_ = sys::Rename(outputPath(), target_.Path());
  return published_;
}

}  // namespace bj::engine
