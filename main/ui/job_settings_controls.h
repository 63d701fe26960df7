// The job settings as the user entered them in the main window's controls.
#pragma once

#include "engine/job_settings.h"
#include "main/ui/main_window_names.h"
#include "main/ui/toolkit.h"

namespace bj::ui {

// Reads the ten setting controls (picture folder, save folder, resize, keep aspect,
// minimum size, quality, max height, max width, keep photo information, keep a larger
// original), as they are, without range checks.
inline engine::JobSettings ReadJobSettings(Toolkit& toolkit) {
  engine::JobSettings read;
  read.pictureFolder = toolkit.GetText(names::kPictureFolderBox);
  read.saveFolder = toolkit.GetText(names::kSaveFolderBox);
  read.resize = toolkit.GetChecked(names::kResizeCheckBox) == 1;
  read.keepAspect = toolkit.GetChecked(names::kKeepAspectCheckBox) == 1;
  read.minimumSize = TextToInt(toolkit.GetText(names::kMinimumSizeBox));
  read.quality = TextToInt(toolkit.GetText(names::kQualityBox));
  // The form's default minimum of 1 KB means "skip nothing".
  read.sizeFilterOn = read.minimumSize >= 2;
  read.maxHeight = TextToInt(toolkit.GetText(names::kMaxHeightBox));
  read.maxWidth = TextToInt(toolkit.GetText(names::kMaxWidthBox));
  read.keepMetadata = toolkit.GetChecked(names::kKeepMetadataCheckBox) == 1;
  read.keepLarger = toolkit.GetChecked(names::kKeepLargerCheckBox) == 1;
  return read;
}

// ... and replaces the stored record with them at once.
inline void ReadJobSettings(Toolkit& toolkit, engine::JobSettingsStore& store) {
  store.Replace(ReadJobSettings(toolkit));
}

}  // namespace bj::ui
