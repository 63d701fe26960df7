/*
 * Turns a job's settings into a redraw size, a failure code or a call to the converter.
 * RedrawSizeFor first decides whether a picture is redrawn and at what height, RedrawFailure then
 * says whether the outcome of that drawing ends the job, and the ConvertForJob overloads pass the
 * same fixed encoder settings to imaging::ConvertToJpeg. The functions share constants but no
 * changing state.
 */
#include "worker/job_rules.h"

#include <cmath>
#include <limits>

#include "imaging/convert/convert.h"

namespace bj::worker {

namespace {

constexpr bool kGreyOutput = false;
constexpr bool kOptimisedCoding = true;
constexpr std::int32_t kSmoothing = 0;

// A JPEG already at the quality is never encoded again: that could only lose, whatever
// the user chose about larger outputs.
imaging::ConvertOptions JobOptions(imaging::ConvertOptions options) {
  options.keepAtQuality = true;
  return options;
}

}  // namespace

// Looks at the remainder instead of adding 512 first, which could overflow near the top of the
// range. 1535 bytes leave 511 and give 1; 1536 leave 512 and give 2.
std::int64_t RoundedKilobytes(std::int64_t bytes) {
  if (bytes < 0) return 0;
  return bytes / 1024 + (bytes % 1024 >= 512 ? 1 : 0);
}

std::int32_t KeepAspectHeight(std::int32_t height, std::int32_t width, std::int32_t maxWidth) {
  const double ratio = static_cast<double>(height) / static_cast<double>(width);
  const float single = static_cast<float>(ratio);
  const double x = static_cast<double>(maxWidth) * static_cast<double>(single);
  // The tiny addition lifts a product that floating point left just below a half. Height 1, width
  // 4 and maxWidth 2 give x = 0.5, whole = 0 and a result of 1. The sign is put back afterwards,
  // so halves go away from zero.
  const double magnitude = std::fabs(x) + 1e-12;
  const double whole = std::floor(magnitude);
  double rounded = whole + (magnitude - whole >= 0.5 ? 1.0 : 0.0);
  if (x < 0) rounded = -rounded;
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  // Converting a double outside the int32 range is undefined, so both ends are clamped first. The
  // negated comparison also catches NaN, for which a plain rounded < kLow would be false.
  if (!(rounded >= kLow)) return std::numeric_limits<std::int32_t>::min();
  if (rounded > kHigh) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

std::optional<RedrawSize> RedrawSizeFor(const ResizeSettings& resize, std::int32_t height,
                                        std::int32_t width) {
  // Past this line width is greater than maxWidth and at least 2, which keeps the division in
  // KeepAspectHeight away from zero.
  if (width <= resize.maxWidth || resize.maxWidth < 1) return std::nullopt;
  const std::int32_t redrawnHeight =
      resize.keepAspect ? KeepAspectHeight(height, width, resize.maxWidth) : resize.maxHeight;
  // A very flat picture can round to nothing: height 1 and width 3000 at maxWidth 100 give 0.03,
  // hence 0 and no redraw.
  if (redrawnHeight < 1) return std::nullopt;
  return RedrawSize{resize.maxWidth, redrawnHeight};
}

// A Redrawn value without a case of its own leaves the switch and returns nullopt, so the job
// would carry on to the conversion.
std::optional<std::int32_t> RedrawFailure(imaging::Redrawn drawn) {
  switch (drawn) {
    case imaging::Redrawn::kDamagedPicture:
      return imaging::kConvertDamaged;
    case imaging::Redrawn::kNoSurface:
      // As converting the empty redraw of such a size always reported.
      return imaging::kConvertUnsupported;
    case imaging::Redrawn::kPicture:
    case imaging::Redrawn::kNoPicture:
      break;
  }
  return std::nullopt;
}

std::int32_t ConvertForJob(std::string_view sourcePath, std::string_view targetPath,
                           std::int32_t quality, const imaging::ConvertOptions& options) {
  return imaging::ConvertToJpeg(sourcePath, targetPath, kGreyOutput, quality, kOptimisedCoding,
                                kSmoothing, JobOptions(options));
}

std::int32_t ConvertForJob(std::span<const std::uint8_t> source, Bytes& jpeg, std::int32_t quality,
                           const imaging::ConvertOptions& options) {
  return imaging::ConvertToJpeg(source, jpeg, kGreyOutput, quality, kOptimisedCoding, kSmoothing,
                                JobOptions(options));
}

// Unlike the other two overloads, this one passes options on unchanged, so keepAtQuality stays as
// the caller set it.
std::int32_t ConvertForJob(const imaging::Surface& surface, std::string_view targetPath,
                           std::int32_t quality, const imaging::ConvertOptions& options,
                           std::string_view redrawnFrom) {
  return imaging::ConvertToJpeg(surface, targetPath, kGreyOutput, quality, kOptimisedCoding,
                                kSmoothing, options, redrawnFrom);
}

}  // namespace bj::worker
