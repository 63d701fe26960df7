/*
 * Turns a file, a block of memory or a drawing surface into a JPEG, or keeps a JPEG source's own
 * picture. The two source forms check their settings, run ConvertSource into a file or memory
 * output, and then use what it left in `keeping` to decide whether the source is kept. The surface
 * form feeds its pixels straight to EncodeRows and keeps nothing. kKeepWanted stays inside these
 * functions: it leads to a kept source or to a second conversion.
 */
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>

#include "imaging/convert/conversion_codes.h"
#include "imaging/convert/conversion_picture.h"
#include "imaging/convert/convert.h"
#include "imaging/convert/jpeg_to_jpeg.h"
#include "imaging/convert/kept_original.h"
#include "imaging/convert/row_encoding.h"
#include "imaging/convert/source_conversion.h"
#include "imaging/convert/target_file.h"
#include "imaging/core/byte_source.h"
#include "imaging/jpeg/lossless_jpeg.h"
#include "platform/input_file.h"

namespace bj::imaging {

// The default would also report an open file as unreadable, so callers test for kOpen first.
std::int32_t SourceOpenFailure(InputFile::Status status) {
  switch (status) {
    case InputFile::Status::kMissing:
      return kConvertNoSource;
    case InputFile::Status::kNotRegular:
      return kConvertUnsupported;
    default:
      return kConvertUnreadable;
  }
}

std::int32_t ConvertToJpeg(std::string_view sourcePath, std::string_view targetPath,
                           bool greyOutput, std::int32_t quality, bool optimisedCoding,
                           std::int32_t smoothing, const ConvertOptions& options) {
  if (sourcePath.empty() || targetPath.empty() || !ValidSettings(quality, smoothing)) {
    return kConvertBadParameter;
  }
  InputFile file = InputFile::Open(sourcePath);
  if (file.status() != InputFile::Status::kOpen) return SourceOpenFailure(file.status());
  const JpegSettings settings{greyOutput, quality, optimisedCoding, smoothing};
  JpegKeeping keeping;
  {
    // This scope ends the first reading and the pending target before the code below opens the
    // source again and writes the target itself.
    ByteSource source(file);
    TargetFile target(targetPath, options.targetTimes);
    const std::int32_t code = ConvertSource(source, settings, options, target, keeping);
    // With a pictureBytes of 8000 the threshold is 8000 - 1000 = 7000: a conversion of 7001 bytes
    // makes the kept form worth trying, one of 7000 does not. KeepSource then compares the real
    // sizes. Its failure codes are returned too; only an empty result falls back on the finished
    // conversion.
    if (code == kConvertOk && options.keepLarger && keeping.MayBeSmaller(target.written())) {
      // Kept where that is smaller; otherwise the conversion, larger as it may be.
      if (const auto kept = KeepSource(sourcePath, targetPath, options.targetTimes, keeping,
                                       kConvertKeptOriginal,
                                       target.written())) {
        return *kept;
      }
    }
    // Failures go through Finish as well as successes. Only kKeepWanted, for which nothing was
    // encoded, goes on below.
    if (code != kKeepWanted) return target.Finish(code);
  }
  // No size bound is passed: a source already at the quality is kept however large its kept form
  // is.
  if (const auto kept = KeepSource(sourcePath, targetPath, options.targetTimes, keeping,
                                   kConvertAlreadyAtQuality)) {
    return *kept;
  }
  // Already at the quality, but it does not turn upright without loss.
  ConvertOptions convert = options;
  // EncodeFromJpeg gives kKeepWanted only with this option set, so clearing it makes the second
  // run convert and ends the recursion after one level.
  convert.keepAtQuality = false;
  return ConvertToJpeg(sourcePath, targetPath, greyOutput, quality, optimisedCoding, smoothing,
                       convert);
}

std::int32_t ConvertToJpeg(std::span<const std::uint8_t> source, Bytes& jpeg, bool greyOutput,
                           std::int32_t quality, bool optimisedCoding, std::int32_t smoothing,
                           const ConvertOptions& options) {
  // Emptied before the settings are checked, so a bad parameter leaves no old JPEG behind.
  // `source` must not view the bytes of `jpeg`.
  jpeg.clear();
  if (!ValidSettings(quality, smoothing)) return kConvertBadParameter;
  ByteSource bytes(source);
  MemoryJpegOutput output(jpeg);
  const JpegSettings settings{greyOutput, quality, optimisedCoding, smoothing};
  JpegKeeping keeping;
  std::int32_t code = ConvertSource(bytes, settings, options, output, keeping);
  // kOutputRefused is an internal code and must not reach the caller.
  if (code == kOutputRefused) code = kConvertEncodeError;
  const bool keepLarger = code == kConvertOk && options.keepLarger &&
                          keeping.MayBeSmaller(static_cast<std::int64_t>(jpeg.size()));
  if (code == kKeepWanted || keepLarger) {
    auto kept = LosslessJpeg(source, keeping.orientation, keeping.segments);
    // A source kept for its quality is taken at any size, one kept for its size only when strictly
    // smaller: against a conversion of 9000 bytes, 8999 replaces it and 9000 does not.
    if (kept && (!keepLarger || kept->size() < jpeg.size())) {
      jpeg = std::move(*kept);
      return keepLarger ? kConvertKeptOriginal : kConvertAlreadyAtQuality;
    }
  }
  if (code == kKeepWanted) {
    // Already at the quality, but it does not turn upright without loss.
    ConvertOptions convert = options;
    convert.keepAtQuality = false;
    return ConvertToJpeg(source, jpeg, greyOutput, quality, optimisedCoding, smoothing, convert);
  }
  // A failed encoding may have left its first pieces here.
  if (code != kConvertOk) jpeg.clear();
  return code;
}

std::int32_t ConvertToJpeg(const Surface& surface, std::string_view targetPath, bool greyOutput,
                           std::int32_t quality, bool optimisedCoding, std::int32_t smoothing,
                           const ConvertOptions& options, std::string_view redrawnFrom) {
  if (targetPath.empty() || !ValidSettings(quality, smoothing)) return kConvertBadParameter;
  const int width = surface.width();
  std::unique_ptr<std::uint8_t[]> rgb(new (std::nothrow)
                                          std::uint8_t[static_cast<std::size_t>(width) * 3]);
  if (!rgb) return kConvertEncodeError;
  // The surface's 0xFFRRGGBB pixels as the RGB rows a read-back BMP gives its reader.
  const std::uint32_t* pixels = surface.pixels();
  // `pixels` is captured by reference and moves on with each call, so the rows come in order and
  // without gaps. Nothing here stops at the last row: the encoder must ask for no more than the
  // surface's height. The one row buffer is overwritten by the next call.
  const auto next = [&]() -> const std::uint8_t* {
    std::uint8_t* out = rgb.get();
    for (int x = 0; x < width; ++x, ++pixels, out += 3) {
      // The casts keep the low eight bits: 0xFF336699 gives 0x33, 0x66, 0x99, and the top byte is
      // dropped.
      out[0] = static_cast<std::uint8_t>(*pixels >> 16);
      out[1] = static_cast<std::uint8_t>(*pixels >> 8);
      out[2] = static_cast<std::uint8_t>(*pixels);
    }
    return rgb.get();
  };
  JpegSettings settings{greyOutput, quality, optimisedCoding, smoothing};
  std::optional<PhotoSegments> photoInfo;
  if (options.keepMetadata && !redrawnFrom.empty()) {
    // What the picture's own conversion would carry, describing the redrawn size.
    if (const auto info = ReadSourcePhotoInfo(redrawnFrom)) {
      photoInfo = info->ForOutput(width, surface.height());
    }
  }
  // Settings hold only a pointer, so `photoInfo` has to outlive the encoding. When the information
  // could not be read, the picture is still written, without it.
  if (photoInfo) settings.photoInfo = &*photoInfo;
  TargetFile target(targetPath, options.targetTimes);
  return target.Finish(EncodeRows(width, surface.height(), 3, next, settings, target));
}

}  // namespace bj::imaging
