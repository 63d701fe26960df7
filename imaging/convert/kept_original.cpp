/*
 * Writes a JPEG source's own picture to the target by reading the file whole, rebuilding it with
 * LosslessJpeg and checking its size. An empty result asks the caller to convert instead, while a
 * code is final, whether `kept` or a failure.
 */
#include "imaging/convert/kept_original.h"

#include "imaging/convert/conversion_codes.h"
#include "imaging/convert/convert.h"
#include "imaging/convert/target_file.h"
#include "imaging/jpeg/lossless_jpeg.h"
#include "platform/file.h"
#include "platform/input_file.h"
#include "platform/system_paths.h"

namespace bj::imaging {

namespace {

// Compares file identities, not the text of the paths. When one cannot be had the answer is false,
// which costs no more than writing the same bytes again.
bool SameFile(std::string_view a, std::string_view b) {
  const auto pathA = SysPath(a);
  const auto pathB = SysPath(b);
  if (!pathA || !pathB) return false;
  const auto identity = sys::Identity(*pathA);
  return identity && identity == sys::Identity(*pathB);
}

}  // namespace

std::optional<std::int32_t> KeepSource(std::string_view sourcePath, std::string_view targetPath,
                                       const std::optional<FileTimes>& times,
                                       const JpegKeeping& keeping, std::int32_t kept,
                                       std::int64_t smallerThan) {
  InputFile file = InputFile::Open(sourcePath);
  if (file.status() != InputFile::Status::kOpen) return SourceOpenFailure(file.status());
  const auto bytes = file.ReadAll();
  if (!bytes) return kConvertUnreadable;
  const auto picture = LosslessJpeg(*bytes, keeping.orientation, keeping.segments);
  // The bound is exclusive: against 5000, a kept form of 5000 bytes is refused and one of 4999 is
  // written.
  if (!picture || static_cast<std::int64_t>(picture->size()) >= smallerThan) return std::nullopt;
  // Both tests are needed, as another target must be written even when the bytes are equal. An
  // untouched file does not get `times` either.
  if (*picture == *bytes && SameFile(sourcePath, targetPath)) return kept;
  const std::int32_t code = WriteJpegFile(targetPath, *picture, times);
  return code == kConvertOk ? kept : code;
}

}  // namespace bj::imaging
