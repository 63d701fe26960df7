// The size limit of a job: the output, photo information included, is at most the
// limit, at the highest quality up to the job's quality that fits, or scaled down at
// the lowest searched quality when no quality fits. A JPEG source under the limit that
// the job does not resize keeps the rules of an ordinary conversion at the chosen
// quality (a JPEG that would only grow, or is already at the quality, is kept) as long
// as what they write is within the limit.
// The worker writes with it and the preview shows with it what a batch would write.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "imaging/convert/convert.h"
#include "imaging/draw/surface.h"
#include "platform/text.h"
#include "worker/result_lines.h"

namespace bj::worker {

struct LimitedConversion {
  std::int32_t code = 0;  // a result code of imaging::ConvertToJpeg
  // For a JPEG the search wrote (code kConvertOk): its quality, and its size where it was
  // scaled down.
  std::optional<SizeChoice> choice;
};

// From a file to a file, from the drawing surface holding the redraw of the picture at
// redrawnFrom to a file, and from bytes to bytes (the preview's).
LimitedConversion ConvertWithinLimitForJob(std::string_view sourcePath, std::string_view targetPath,
                                           std::int32_t quality, std::int64_t limit,
                                           const imaging::ConvertOptions& options);
LimitedConversion ConvertWithinLimitForJob(const imaging::Surface& surface,
                                           std::string_view targetPath, std::int32_t quality,
                                           std::int64_t limit,
                                           const imaging::ConvertOptions& options,
                                           std::string_view redrawnFrom);
LimitedConversion ConvertWithinLimitForJob(std::span<const std::uint8_t> source, Bytes& jpeg,
                                           std::int32_t quality, std::int64_t limit,
                                           const imaging::ConvertOptions& options);

}  // namespace bj::worker
