/*
 * Runs one preview from start to end on the calling thread: it reads the settings from the window,
 * picks and shows a source, redraws it with the caption if a resize asks for it, then converts it
 * in memory and shows the JPEG with its size. Views link the steps: picture_ looks at the sample
 * or at listed_, and converted_ at the same bytes or at redrawn_, so a buffer may change only when
 * its views are reset with it. Previews of the sample pass through PreviewSample, which can hold
 * them back.
 */
#include "main/preview/preview.h"

#include <chrono>
#include <thread>
#include <utility>

#include "engine/size_filter.h"
#include "imaging/convert/convert.h"
#include "imaging/core/byte_source.h"
#include "imaging/draw/redraw.h"
#include "imaging/formats/picture_readers.h"
#include "main/preview/caption.h"
#include "main/preview/preview_sizes.h"
#include "main/preview/sample_photo.h"
#include "main/toolkit/job_settings_controls.h"
#include "main/toolkit/main_window_names.h"
#include "main/toolkit/window_text.h"
#include "platform/input_file.h"
#include "worker/job_rules.h"
#include "worker/result_lines.h"
#include "worker/size_limit_rule.h"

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
                                 std::int32_t width, imaging::Redrawn& drawn) {
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  return imaging::RedrawPicture(
      surface_, picture, height, width,
      [this](imaging::Surface& surface) {
        // Made anew on every redraw: the key may not match, and then nothing is drawn.
        const Text caption = MakeCaption(kStoredCaption, captionKey_);
        // Calling an empty std::function would throw, so a preview without a drawer goes on
        // without a caption.
        if (!caption.empty() && drawCaption_)
          drawCaption_(surface, kCaptionLeft, kCaptionTop, caption);
      },
      drawn);
}

// Neither side shows a picture, which could only be another file's or a guess at a
// damaged one's; the batch's reason stands where the file's picture would be.
void Preview::ShowFailure(std::int32_t code) {
  toolkit_.SetPicture(names::kSourcePicture, {});
  toolkit_.SetPicture(names::kResultPicture, {});
  toolkit_.SetText(names::kSourcePicture, WindowText::TrStatus(worker::ErrorMessage(code)));
  toolkit_.SetText(names::kSourceSizeLabel, "");
  toolkit_.SetText(names::kResultSizeLabel, "");
}

void Preview::PreviewSample() {
  if (held_) {
    sampleDue_ = true;
    return;
  }
  RunPreview({}, false);
}

void Preview::ReleaseSamplePreviews() {
  // Cleared before the call below, or PreviewSample would only mark the preview as due again.
  held_ = false;
  if (std::exchange(sampleDue_, false)) PreviewSample();
}

void Preview::RunPreview(const std::string& sourceSystemPath, bool fromList) {
  if (noPreview_ || runtimeFolder_.empty()) return;
  ui::ReadJobSettings(toolkit_, settings_);
  // One copy, taken after the controls are read, serves the whole preview.
  const engine::JobSettings settings = settings_.Snapshot();

  toolkit_.SetPicture(names::kSourcePicture, {});
  toolkit_.SetPicture(names::kResultPicture, {});
  toolkit_.SetVisible(names::kPreviewGroup, true);

  if (!fromList) {
    picture_ = SamplePhoto();
  } else {
    InputFile file = InputFile::OpenSystem(sourceSystemPath);
    std::optional<Bytes> read = file.ReadAll();
    if (!read) {
      // Both views are dropped together with the buffer they may look into, so converted() is
      // empty after a failed read.
      listed_.clear();
      picture_ = converted_ = {};
      // An opened file that fails here failed while being read; otherwise the open status decides
      // the code.
      ShowFailure(file.status() == InputFile::Status::kOpen
                      ? imaging::kConvertUnreadable
                      : imaging::SourceOpenFailure(file.status()));
      return;
    }
    // Replacing listed_ can leave the old views dangling; picture_ is pointed at the new bytes
    // here and converted_ just below.
    listed_ = std::move(*read);
    picture_ = listed_;
  }

  converted_ = picture_;
  const auto sourceSize = static_cast<std::int64_t>(picture_.size());
  toolkit_.SetPicture(names::kSourcePicture, Bytes(picture_.begin(), picture_.end()));
  ShowSizeLabel(sourceSize, names::kSourceSizeLabel);

  // A skipped file keeps its source picture and size on show, while the result side stays empty
  // and result_ and conversions_ keep their values.
  if (engine::SkippedForSize(settings, sourceSize)) return;

  // The batch's steps, so that the preview fails where and as the batch would.
  std::optional<std::int32_t> failure;
  if (settings.resize) {
    imaging::ByteSource source(picture_);
    const imaging::PictureProbe probe = imaging::ProbePicture(source);
    // A picture whose size cannot be probed enters the size rule as 0 x 0.
    const std::int32_t width = probe.size ? probe.size->width : 0;
    const std::int32_t height = probe.size ? probe.size->height : 0;
    const auto size = worker::RedrawSizeFor(
        {settings.keepAspect, settings.maxWidth, settings.maxHeight}, height, width);
    if (size) {
      imaging::Redrawn drawn = imaging::Redrawn::kNoPicture;
      // converted_ looks at picture_ at this point, so overwriting redrawn_ pulls no bytes from
      // under it.
      redrawn_ = RedrawWithCaption(picture_, size->height, size->width, drawn);
      if (drawn == imaging::Redrawn::kPicture) converted_ = redrawn_;
      failure = worker::RedrawFailure(drawn);
    }
  }

  // The photo choices change the size a batch writes: the kept information adds to it,
  // and a JPEG that would only grow, or is already at the quality, is shown as the
  // original it stays. With a size limit, the quality (and scale) the batch would choose.
  Bytes jpeg;
  imaging::ConvertOptions options;
  options.keepMetadata = settings.keepMetadata;
  options.keepLarger = settings.keepLarger;
  // A redraw failure travels on as the conversion's code and skips the conversion; the 0 is a
  // filler that the branch below replaces.
  worker::LimitedConversion converted{failure.value_or(0), std::nullopt};
  if (!failure) {
    converted = settings.sizeLimit > 0
                    ? worker::ConvertWithinLimitForJob(converted_, jpeg, settings.quality,
                                                       settings.sizeLimit, options)
                    : worker::LimitedConversion{
                          worker::ConvertForJob(converted_, jpeg, settings.quality, options),
                          std::nullopt};
  }
  // Keeping the original counts as success here, just as a fresh conversion does.
  if (converted.code != imaging::kConvertOk && converted.code != imaging::kConvertKeptOriginal &&
      converted.code != imaging::kConvertAlreadyAtQuality) {
    ShowFailure(converted.code);
    return;
  }
  // Replaced only after success, so a failed preview leaves the last good JPEG and the count as
  // they were.
  result_ = std::move(jpeg);
  ++conversions_;
  toolkit_.SetPicture(names::kResultPicture, result_);
  toolkit_.SetText(names::kResultSizeLabel,
                   ResultLabelText(static_cast<std::int64_t>(result_.size()), converted.choice));
}

}  // namespace bj::preview
