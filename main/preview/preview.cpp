#include "main/preview/preview.h"

#include <chrono>
#include <thread>
#include <utility>

#include "engine/size_filter.h"
#include "imaging/byte_source.h"
#include "imaging/convert.h"
#include "imaging/picture_loader.h"
#include "imaging/redraw.h"
#include "main/preview/caption.h"
#include "main/preview/preview_sizes.h"
#include "main/preview/sample_photo.h"
#include "main/ui/job_settings_controls.h"
#include "main/ui/main_window_names.h"
#include "platform/system_paths.h"
#include "worker/job_rules.h"

namespace bj::preview {

namespace names = ui::names;
namespace {

constexpr int kCaptionLeft = 15;
constexpr int kCaptionTop = 15;

}  // namespace

Preview::Preview(ui::Toolkit& toolkit, engine::JobSettingsStore& settings,
                 const engine::FileList& files, Text runtimeFolder, Text captionKey,
                 CaptionDrawer drawCaption)
    : toolkit_(toolkit),
      settings_(settings),
      files_(files),
      runtimeFolder_(std::move(runtimeFolder)),
      captionKey_(std::move(captionKey)),
      drawCaption_(std::move(drawCaption)) {}

void Preview::ShowSizeLabel(std::int64_t sizeInBytes, std::string_view label) {
  toolkit_.SetText(label, SizeLabelText(sizeInBytes));
}

Bytes Preview::RedrawWithCaption(std::span<const std::uint8_t> picture, std::int32_t height,
                                 std::int32_t width) {
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  return imaging::RedrawPicture(surface_, picture, height, width,
                                [this](imaging::Surface& surface) {
                                  // Made anew on every redraw: the key may not match, and then
                                  // nothing is drawn.
                                  const Text caption = MakeCaption(kStoredCaption, captionKey_);
                                  if (!caption.empty() && drawCaption_)
                                    drawCaption_(surface, kCaptionLeft, kCaptionTop, caption);
                                });
}

void Preview::PreviewSample() {
  if (held_) {
    sampleDue_ = true;
    return;
  }
  RunPreview({}, false);
}

void Preview::ReleaseSamplePreviews() {
  held_ = false;
  if (std::exchange(sampleDue_, false)) PreviewSample();
}

void Preview::RunPreview(const std::string& sourceSystemPath, bool fromList) {
  if (noPreview_ || runtimeFolder_.empty()) return;
  ui::ReadJobSettings(toolkit_, settings_);
  const engine::JobSettings settings = settings_.Snapshot();

  if (!fromList) {
    picture_ = SamplePhoto();
  } else if (std::optional<Bytes> read = sys::ReadFile(sourceSystemPath)) {
    listed_ = std::move(*read);
    picture_ = listed_;
  }

  toolkit_.SetPicture(names::kSourcePicture, {});
  toolkit_.SetPicture(names::kResultPicture, {});
  toolkit_.SetVisible(names::kPreviewGroup, true);

  converted_ = picture_;
  const auto sourceSize = static_cast<std::int64_t>(picture_.size());
  toolkit_.SetPicture(names::kSourcePicture, Bytes(picture_.begin(), picture_.end()));
  ShowSizeLabel(sourceSize, names::kSourceSizeLabel);

  if (engine::SkippedForSize(settings, sourceSize)) return;

  if (settings.resize) {
    imaging::ByteSource source(picture_);
    const imaging::PictureProbe probe = imaging::ProbePicture(source);
    const std::int32_t width = probe.size ? probe.size->width : 0;
    const std::int32_t height = probe.size ? probe.size->height : 0;
    const auto size = worker::RedrawSizeFor(
        {settings.keepAspect, settings.maxWidth, settings.maxHeight}, height, width);
    if (size) {
      redrawn_ = RedrawWithCaption(picture_, size->height, size->width);
      converted_ = redrawn_;
    }
  }

  // The photo choices change the size a batch writes: the kept information adds to it,
  // and a JPEG that would only grow, or is already at the quality, is shown as the
  // original it stays.
  Bytes jpeg;
  const std::int32_t code = worker::ConvertForJob(
      converted_, jpeg, settings.quality,
      {.keepMetadata = settings.keepMetadata, .keepLarger = settings.keepLarger});
  if (code == imaging::kConvertOk || code == imaging::kConvertKeptOriginal ||
      code == imaging::kConvertAlreadyAtQuality) {
    result_ = std::move(jpeg);
    ++conversions_;
  }
  toolkit_.SetPicture(names::kResultPicture, result_);
  ShowSizeLabel(static_cast<std::int64_t>(result_.size()), names::kResultSizeLabel);
}

}  // namespace bj::preview
