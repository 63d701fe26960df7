#include "worker/size_limit_rule.h"

#include <new>

#include "imaging/convert/size_limit.h"
#include "imaging/convert/target_file.h"
#include "platform/file.h"
#include "worker/job_rules.h"

namespace bj::worker {

namespace {

std::optional<SizeChoice> ChoiceOf(const imaging::LimitedJpeg& found) {
  if (found.code != imaging::kConvertOk) return std::nullopt;
  SizeChoice choice{.quality = found.quality};
  if (found.scaled) {
    choice.width = found.width;
    choice.height = found.height;
  }
  return choice;
}

// A kept source says only that it was kept.
std::optional<SizeChoice> ChoiceIfConverted(std::int32_t code, const imaging::LimitedJpeg& found) {
  return code == imaging::kConvertOk ? ChoiceOf(found) : std::nullopt;
}

// Whether the ordinary conversion at the chosen quality decides what is written: a
// JPEG source at its own size that was under the limit already, whatever its
// conversion keeps of it is within the limit. Only where it may keep the source: when a
// larger conversion keeps it, or when the source is already at the chosen quality.
bool OrdinaryRulesApply(const imaging::LimitedJpeg& found, const imaging::ConvertOptions& options,
                        std::int64_t sourceBytes, std::int64_t limit) {
  const bool atQuality = found.sourceQuality > 0 && found.sourceQuality <= found.quality;
  return found.code == imaging::kConvertOk && !found.scaled && found.jpegSource &&
         (options.keepLarger || atQuality) && sourceBytes >= 0 && sourceBytes <= limit;
}

}  // namespace

LimitedConversion ConvertWithinLimitForJob(std::string_view sourcePath, std::string_view targetPath,
                                           std::int32_t quality, std::int64_t limit,
                                           const imaging::ConvertOptions& options) {
  if (targetPath.empty()) return {imaging::kConvertBadParameter, std::nullopt};
  const imaging::LimitedJpeg found =
      imaging::ConvertWithinLimit(sourcePath, quality, limit, options.keepMetadata);
  if (found.code != imaging::kConvertOk) return {found.code, std::nullopt};
  if (OrdinaryRulesApply(found, options, FileSize(sourcePath), limit)) {
    // The same encoding as the search measured, or the source's own picture, which
    // with the photo information made to describe it may have grown past the limit.
    const std::int32_t code = ConvertForJob(sourcePath, targetPath, found.quality, options);
    if (code < 0) return {code, std::nullopt};
    if (FileSize(targetPath) <= limit) return {code, ChoiceIfConverted(code, found)};
  }
  return {imaging::WriteJpegFile(targetPath, found.jpeg, options.targetTimes), ChoiceOf(found)};
}

LimitedConversion ConvertWithinLimitForJob(const imaging::Surface& surface,
                                           std::string_view targetPath, std::int32_t quality,
                                           std::int64_t limit,
                                           const imaging::ConvertOptions& options,
                                           std::string_view redrawnFrom) {
  if (targetPath.empty()) return {imaging::kConvertBadParameter, std::nullopt};
  const imaging::LimitedJpeg found =
      imaging::ConvertWithinLimit(surface, quality, limit, options.keepMetadata, redrawnFrom);
  if (found.code != imaging::kConvertOk) return {found.code, std::nullopt};
  return {imaging::WriteJpegFile(targetPath, found.jpeg, options.targetTimes), ChoiceOf(found)};
}

LimitedConversion ConvertWithinLimitForJob(std::span<const std::uint8_t> source, Bytes& jpeg,
                                           std::int32_t quality, std::int64_t limit,
                                           const imaging::ConvertOptions& options) {
  jpeg.clear();
  imaging::LimitedJpeg found =
      imaging::ConvertWithinLimit(source, quality, limit, options.keepMetadata);
  if (found.code != imaging::kConvertOk) return {found.code, std::nullopt};
  if (OrdinaryRulesApply(found, options, static_cast<std::int64_t>(source.size()), limit)) {
    const std::int32_t code = ConvertForJob(source, jpeg, found.quality, options);
    if (code < 0) return {code, std::nullopt};
    if (static_cast<std::int64_t>(jpeg.size()) <= limit) return {code, ChoiceIfConverted(code, found)};
  }
  jpeg = std::move(found.jpeg);
  return {imaging::kConvertOk, ChoiceOf(found)};
}

}  // namespace bj::worker
