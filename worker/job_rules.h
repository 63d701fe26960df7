// The rules of a job that more than the worker must know. The batch decides with them
// which files go to a worker, and the preview shows with them what a batch would write;
// written once here, the worker, the batch and the preview cannot disagree.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "imaging/convert/convert.h"
#include "imaging/draw/redraw.h"
#include "imaging/draw/surface.h"
#include "platform/text.h"

namespace bj::worker {

// A size in bytes as whole KB, the nearest, halves going up; an unknown size (negative)
// is 0 KB.
std::int64_t RoundedKilobytes(std::int64_t bytes);

// The height of a redraw to maxWidth that keeps the picture's proportions: the ratio
// height / width rounded to single precision, times maxWidth, rounded half away from
// zero. 4000 x 3000 at 800 gives 600; 3000 x 2000 at 1000 gives 667; 1547 x 1200 at
// 600 gives 774 (773.50001 with the single-precision ratio). width must be positive.
std::int32_t KeepAspectHeight(std::int32_t height, std::int32_t width, std::int32_t maxWidth);

struct RedrawSize {
  std::int32_t width;
  std::int32_t height;
};

// What a job with resizing on asks for.
struct ResizeSettings {
  bool keepAspect = false;
  std::int32_t maxWidth = 0;
  std::int32_t maxHeight = 0;  // the fixed height when the aspect is not kept
};

// The size to redraw a picture of width x height to, or none when it is not redrawn:
// it is not wider than maxWidth (a picture that cannot be read has width 0), or the
// redraw would be less than 1 pixel in a direction (the picture is then converted at
// its own size).
std::optional<RedrawSize> RedrawSizeFor(const ResizeSettings& resize, std::int32_t height,
                                        std::int32_t width);

// How a job ends whose picture was redrawn as drawn says: a damaged picture fails as
// damaged, and a size the drawing surface cannot be had at as unsupported. None when
// the redrawn picture is to be converted, or when nothing decoded, and the conversion of
// the picture as it is then tells what is wrong with it.
std::optional<std::int32_t> RedrawFailure(imaging::Redrawn drawn);

// The conversion of every job, which the preview shows too: a colour JPEG of the
// quality with optimised Huffman tables and no smoothing; the result code of
// imaging::ConvertToJpeg. From a file to a file, from bytes to bytes, and from the
// drawing surface holding a redrawn picture (of the file redrawnFrom) to a file; options
// carry the job's choices of photo information and a larger original. A JPEG already at
// the quality is always kept (kConvertAlreadyAtQuality), never encoded a second time.
std::int32_t ConvertForJob(std::string_view sourcePath, std::string_view targetPath,
                           std::int32_t quality, const imaging::ConvertOptions& options = {});
std::int32_t ConvertForJob(std::span<const std::uint8_t> source, Bytes& jpeg, std::int32_t quality,
                           const imaging::ConvertOptions& options = {});
std::int32_t ConvertForJob(const imaging::Surface& surface, std::string_view targetPath,
                           std::int32_t quality, const imaging::ConvertOptions& options = {},
                           std::string_view redrawnFrom = {});

}  // namespace bj::worker
