#include "main/preview/preview.h"

#include <chrono>
#include <thread>
#include <utility>

#include "engine/size_filter.h"
#include "imaging/picture.h"
#include "imaging/redraw.h"
#include "main/preview/caption.h"
#include "main/preview/preview_paths.h"
#include "main/preview/preview_sizes.h"
#include "main/preview/sample_photo.h"
#include "main/ui/job_settings_controls.h"
#include "main/ui/main_window_names.h"
#include "platform/file.h"
#include "worker/job_rules.h"

namespace bj::preview {

namespace names = ui::names;
namespace {

constexpr int kCaptionLeft = 15;
constexpr int kCaptionTop = 15;

}  // namespace

Preview::Preview(ui::Toolkit& toolkit, engine::JobSettingsStore& settings, Text runtimeFolder,
                 Text captionKey, CaptionDrawer drawCaption)
    : toolkit_(toolkit),
      settings_(settings),
      runtimeFolder_(std::move(runtimeFolder)),
      workingFile_(runtimeFolder_.empty() ? Text() : runtimeFolder_ + Text(kPreviewWorkingName)),
      captionKey_(std::move(captionKey)),
      drawCaption_(std::move(drawCaption)) {}

Text Preview::resultFile() const {
  return workingFile_.empty() ? Text() : PreviewResultPath(runtimeFolder_, workingFile_);
}

void Preview::ShowSizeLabel(std::int64_t sizeInBytes, std::string_view label) {
  toolkit_.SetText(label, SizeLabelText(sizeInBytes));
}

Bytes Preview::RedrawWithCaption(std::string_view path, std::int32_t height, std::int32_t width) {
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  return imaging::RedrawPicture(surface_, path, height, width, [this](imaging::Surface& surface) {
    // Made anew on every redraw: the key may not match, and then nothing is drawn.
    const Text caption = MakeCaption(kStoredCaption, captionKey_);
    if (!caption.empty() && drawCaption_) drawCaption_(surface, kCaptionLeft, kCaptionTop, caption);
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

void Preview::RunPreview(std::string_view sourcePath, bool fromList) {
  if (noPreview_ || workingFile_.empty()) return;
  ui::ReadJobSettings(toolkit_, settings_);
  const engine::JobSettings settings = settings_.Snapshot();

  // A failed write or copy leaves the working file as it was; the preview then shows
  // that earlier content, which is all a user can be offered anyway.
  if (fromList) {
    CopyFile(sourcePath, workingFile_);
  } else {
    WriteFile(workingFile_, SamplePhoto());
  }

  toolkit_.SetPicture(names::kSourcePicture, {});
  toolkit_.SetPicture(names::kResultPicture, {});
  toolkit_.SetVisible(names::kPreviewGroup, true);

  const std::int64_t sourceSize = FileSize(workingFile_);
  toolkit_.SetPicture(names::kSourcePicture, ReadFile(workingFile_).value_or(Bytes()));
  ShowSizeLabel(sourceSize, names::kSourceSizeLabel);

  if (engine::SkippedForSize(settings, sourceSize)) return;

  if (settings.resize) {
    const std::int32_t height = imaging::PictureHeight(workingFile_);
    const std::int32_t width = imaging::PictureWidth(workingFile_);
    const auto size = worker::RedrawSizeFor(
        {settings.keepAspect, settings.maxWidth, settings.maxHeight}, height, width);
    if (size) WriteFile(workingFile_, RedrawWithCaption(workingFile_, size->height, size->width));
  }

  const Text result = resultFile();
  worker::ConvertForJob(workingFile_, result, settings.quality);
  toolkit_.SetPicture(names::kResultPicture, ReadFile(result).value_or(Bytes()));
  ShowSizeLabel(FileSize(result), names::kResultSizeLabel);
}

}  // namespace bj::preview
