// The live preview: shows what the current settings do to one picture, the source in
// 图片框1 and the processed JPEG in 图片框2, each with its size in KB. It runs on the
// window thread, to its end, before the window handles the next event, and in memory:
// the picture is read once, redrawn and converted without a file in between.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/file_list.h"
#include "engine/job_settings.h"
#include "imaging/draw/redraw.h"
#include "imaging/draw/surface.h"
#include "main/toolkit/toolkit.h"
#include "platform/text.h"

namespace bj::preview {

// Writes one line of text, black on a transparent background in the application's
// font, with its top-left corner at (x, y) of the surface. The window supplies it, so
// that this library needs no window toolkit of its own.
using CaptionDrawer =
    std::function<void(imaging::Surface& surface, int x, int y, std::string_view text)>;

class Preview {
 public:
  // files: the window's file list, whose entries the menu previews. runtimeFolder: the
  // private runtime folder, ending in "/"; empty when there is none, and then no
  // preview runs, as the window then does no work with files at all.
  Preview(ui::Toolkit& toolkit, engine::JobSettingsStore& settings, const engine::FileList& files,
          Text runtimeFolder, Text captionKey, CaptionDrawer drawCaption);

  // Previews the sample photograph (fromList false) or the file at sourceSystemPath (the
  // file system's form of its path). A file that a batch would fail on (one that cannot
  // be read, is no picture, or is damaged) shows no picture and no size: 图片框1 shows
  // the reason the batch would give for it instead.
  void RunPreview(const std::string& sourceSystemPath, bool fromList);
  // RedrawPicture with the caption written at (15, 15) before the read-back: the BMP
  // file of the redrawn picture; drawn tells what the redraw found to draw.
  Bytes RedrawWithCaption(std::span<const std::uint8_t> picture, std::int32_t height,
                          std::int32_t width, imaging::Redrawn& drawn);
  void ShowSizeLabel(std::int64_t sizeInBytes, std::string_view label);

  // While the window opens, every setting it restores would preview the sample anew,
  // each preview but the last overwritten before anyone sees it. Held, a preview of the
  // sample is only marked as due; releasing runs it once, with the settings as they
  // are by then.
  void HoldSamplePreviews() { held_ = true; }
  void ReleaseSamplePreviews();

  // The drawing surface the preview redraws on; the window's canvas 画板1 may show it.
  imaging::Surface& surface() { return surface_; }
  bool noPreview() const { return noPreview_; }
  // What the last preview converted (the picture, or its redrawn BMP); empty before
  // the first preview.
  std::span<const std::uint8_t> converted() const { return converted_; }
  // The JPEG of the last conversion that succeeded.
  const Bytes& result() const { return result_; }
  // How many previews have reached a converted JPEG.
  std::uint64_t conversions() const { return conversions_; }

  // Handlers of the main window's events.
  void OnQualityTextChanged();
  void OnQualityLostFocus();
  void OnSliderReleased();
  void OnResizeClicked();
  void OnKeepAspectClicked();
  // 保留照片信息 and 压缩后更大则保留原图.
  void OnPhotoChoiceClicked();
  void OnMaxSizeTextChanged();
  // The size limit's check box clicked, or its number changed.
  void OnSizeLimitChanged();
  void OnPreviewMenuSelected();
  void OnNoPreviewClicked();
  void OnCloseLabelReleased();

 private:
  void PreviewSample();
  // The preview of a file the batch would fail on with code.
  void ShowFailure(std::int32_t code);

  ui::Toolkit& toolkit_;
  engine::JobSettingsStore& settings_;
  const engine::FileList& files_;
  Text runtimeFolder_;
  Text captionKey_;
  CaptionDrawer drawCaption_;
  // The main program's drawing surface; only the preview draws on it.
  imaging::Surface surface_;
  Bytes listed_;                           // the listed file last read
  std::span<const std::uint8_t> picture_;  // the sample or listed_
  Bytes redrawn_;
  std::span<const std::uint8_t> converted_;  // picture_ or redrawn_
  Bytes result_;
  std::uint64_t conversions_ = 0;
  bool noPreview_ = false;
  bool held_ = false;
  bool sampleDue_ = false;
};

// Connects the handlers above to the window's events.
void AttachPreviewHandlers(ui::Toolkit& toolkit, Preview& preview);

}  // namespace bj::preview
