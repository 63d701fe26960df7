// The live preview: shows what the current settings do to one picture, the source in
// 图片框1 and the processed JPEG in 图片框2, each with its size in KB. It runs on the
// window thread, to its end, before the window handles the next event.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/job_settings.h"
#include "imaging/surface.h"
#include "main/ui/toolkit.h"
#include "platform/text.h"

namespace bj::preview {

// Writes one line of text, black on a transparent background in the application's
// font, with its top-left corner at (x, y) of the surface. The window supplies it, so
// that this library needs no window toolkit of its own.
using CaptionDrawer =
    std::function<void(imaging::Surface& surface, int x, int y, std::string_view text)>;

class Preview {
 public:
  // runtimeFolder: the private runtime folder, ending in "/"; empty when there is none,
  // and then no preview runs (its files would otherwise land in whatever folder the
  // program was started from, over a user's own test.jpg).
  Preview(ui::Toolkit& toolkit, engine::JobSettingsStore& settings, Text runtimeFolder,
          Text captionKey, CaptionDrawer drawCaption);

  // Previews the sample photograph (fromList false) or the file at sourcePath.
  void RunPreview(std::string_view sourcePath, bool fromList);
  // RedrawPicture with the caption written at (15, 15) before the read-back: the BMP
  // file of the redrawn picture.
  Bytes RedrawWithCaption(std::string_view path, std::int32_t height, std::int32_t width);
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
  const Text& workingFile() const { return workingFile_; }
  Text resultFile() const;

  // Handlers of the main window's events.
  void OnQualityTextChanged();
  void OnQualityLostFocus();
  void OnSliderReleased();
  void OnResizeClicked();
  void OnKeepAspectClicked();
  void OnMaxSizeTextChanged();
  void OnPreviewMenuSelected();
  void OnNoPreviewClicked();
  void OnCloseLabelReleased();

 private:
  void PreviewSample();

  ui::Toolkit& toolkit_;
  engine::JobSettingsStore& settings_;
  Text runtimeFolder_;
  Text workingFile_;
  Text captionKey_;
  CaptionDrawer drawCaption_;
  // The main program's drawing surface; only the preview draws on it.
  imaging::Surface surface_;
  bool noPreview_ = false;
  bool held_ = false;
  bool sampleDue_ = false;
};

// Connects the handlers above to the window's events.
void AttachPreviewHandlers(ui::Toolkit& toolkit, Preview& preview);

}  // namespace bj::preview
