/*
 * Gathers the encoder's pieces in a replacement file opened on first use, then turns the outcome
 * into a result code. Finish comes after the last Write, and only it commits.
 */
#include "imaging/convert/target_file.h"

#include <cerrno>

#include "imaging/convert/conversion_codes.h"
#include "imaging/convert/convert.h"

namespace bj::imaging {

namespace {

std::int32_t FailureOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kConvertDiskFull;
    default:
      return kConvertCannotWrite;
  }
}

}  // namespace

bool TargetFile::Write(std::span<const std::uint8_t> piece) {
  // Counted before writing, so a refused piece is included in written().
  written_ += static_cast<std::int64_t>(piece.size());
  return Opened().Write(piece);
}

std::int32_t TargetFile::Finish(std::int32_t code) {
  if (code == kOutputRefused) return FailureOf(Opened().error());
  if (code != kConvertOk) return code;
  if (Opened().Commit()) return kConvertOk;
  // Opened() has filled `file_` by now, so it can be read directly.
  return FailureOf(file_->error());
}

ReplacementFile& TargetFile::Opened() {
  if (!file_) {
    file_.emplace(ReplacementFile::Create(path_));
    if (times_) file_->KeepTimes(*times_);
  }
  return *file_;
}

std::int32_t WriteJpegFile(std::string_view targetPath, std::span<const std::uint8_t> jpeg,
                           const std::optional<FileTimes>& times) {
  TargetFile target(targetPath, times);
  // A refused write goes in as kOutputRefused, which makes Finish report the file's own error,
  // such as ENOSPC as kConvertDiskFull.
  return target.Finish(target.Write(jpeg) ? kConvertOk : kOutputRefused);
}

}  // namespace bj::imaging
