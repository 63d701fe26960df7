// The conversion's target: written as an unnamed file beside it and put in its place
// only once the whole JPEG is written, so a failure leaves an existing target as it was,
// and the target may be the source itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "imaging/jpeg/jpeg_writer.h"
#include "platform/file_times.h"
#include "platform/replacement_file.h"

namespace bj::imaging {

// Made only when the encoder hands over its first piece: a source that turns out to be
// no picture, or a damaged one, never touches the save folder.
class TargetFile final : public JpegOutput {
 public:
  // `times`, when given, become the written target's dates; path and times must outlive
  // the target.
  TargetFile(std::string_view path, const std::optional<FileTimes>& times)
      : path_(path), times_(times) {}

  bool Write(std::span<const std::uint8_t> piece) override;

  // How many bytes were handed over.
  std::int64_t written() const { return written_; }

  // The result code of the conversion that wrote here (kOutputRefused when the target
  // refused a piece): with success, the target is replaced now, whole; otherwise it
  // stays as it was.
  std::int32_t Finish(std::int32_t code);

 private:
  ReplacementFile& Opened();

  std::string_view path_;
  const std::optional<FileTimes>& times_;
  std::optional<ReplacementFile> file_;
  std::int64_t written_ = 0;
};

// The JPEG bytes as the target, with `times` as its dates when given. kConvertOk, or
// the failure the conversion reports for the target.
std::int32_t WriteJpegFile(std::string_view targetPath, std::span<const std::uint8_t> jpeg,
                           const std::optional<FileTimes>& times = std::nullopt);

}  // namespace bj::imaging
