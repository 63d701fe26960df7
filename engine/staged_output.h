// A job whose names cannot be handed to the worker as they are: a name that holds
// "{|}" (which separates the job's fields), or a name that is not UTF-8 and so has no
// program text that leads back to it. The worker then gets names of our own: it reads
// the source through a link of a plain name in the private runtime folder, and writes
// into the output folder, reached through another such link, under a plain hidden name
// of its own; the main program gives the finished output its right name. The job text
// stays as it is, and nothing of this is left behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/batch_targets.h"
#include "platform/text.h"

namespace bj::engine {

class StagedOutput {
 public:
  // Makes the two links in the private runtime folder; empty when they cannot be made.
  static std::optional<StagedOutput> Prepare(std::string_view sourceSystemPath,
                                             OutputTarget target);

  StagedOutput(StagedOutput&& other) noexcept;
  StagedOutput& operator=(StagedOutput&&) = delete;
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;
  // Removes the links, and the staged output unless it was published.
  ~StagedOutput();

  // What the job carries in place of the real names.
  const Text& sourcePath() const { return sourcePath_; }
  const Text& saveFolder() const { return saveFolder_; }
  const Text& targetName() const { return targetName_; }
  // Where the worker writes the output, in the file system's form.
  std::string outputPath() const { return target_.folder + targetName_; }

  // Gives the worker's output its right name, replacing a file of that name as any
  // output does. False when there is no output or it cannot be renamed.
  bool Publish();

 private:
  StagedOutput() = default;

  OutputTarget target_;
  std::string sourceLink_;  // the file system's form of the links
  std::string folderLink_;
  Text sourcePath_;
  Text saveFolder_;
  Text targetName_;
  bool published_ = false;
  bool owner_ = true;  // false once moved from
};

}  // namespace bj::engine
