// A file written whole beside its target and renamed over the target only once
// everything is written: readers see the old file or the whole new one, never a part,
// and a write that fails leaves the target as it was. It is written unnamed
// (O_TMPFILE) and linked to a temporary name only to be renamed, so a process killed
// while writing leaves nothing in the folder; where the file system offers no unnamed
// files it is written under the temporary name from the start.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/file_times.h"

namespace bj {

class ReplacementFile {
 public:
  // Creates the file; error() tells when that failed. The path is a program
  // text (GB18030). The file gets exactly `mode`, whatever the process's umask.
  static ReplacementFile Create(std::string_view path, mode_t mode = 0644);

  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  // A temporary file that was not committed is removed.
  ~ReplacementFile();

  // The errno of the first failure (EILSEQ for a path that cannot be represented); 0
  // while everything has succeeded.
  int error() const { return error_; }

  // Appends the bytes; false on failure, after which nothing more is written.
  bool Write(std::span<const std::uint8_t> bytes);
  // Gives the file these dates when it is committed, once its last byte is written and
  // before it is renamed into place, so no reader ever sees it with the time of
  // writing. A file system that cannot take them keeps the time of writing.
  void KeepTimes(const FileTimes& times) { times_ = times; }

  // Closes the file (bringing its data to the disk first when durable) and renames it
  // over the target (an unnamed one linked to its temporary name first). False when anything
  // failed, the temporary file then removed.
  bool Commit(bool durable = false);

 private:
  ReplacementFile(std::string target, std::string temporary, FileDescriptor fd, mode_t mode,
                  int error)
      : target_(std::move(target)),
        temporary_(std::move(temporary)),
        fd_(std::move(fd)),
        mode_(mode),
        error_(error) {}
  void Fail(int error);

  std::string target_;     // in the file system's form
  std::string temporary_;  // empty while unnamed, and once renamed or removed
  FileDescriptor fd_;
  mode_t mode_;
  int error_;
  std::optional<FileTimes> times_;
};

// Removes what a writer of the target that was killed may have left beside it: the
// temporary file of a file system without unnamed files, or one killed between naming
// it and the rename. Only for a target whose writers have all ended; the target itself
// is not touched. targetSystemPath is in the file system's form.
void RemoveAbandonedTemporaries(std::string_view targetSystemPath);

}  // namespace bj
