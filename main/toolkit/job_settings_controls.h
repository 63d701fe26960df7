// The job settings as the user entered them in the main window's controls.
#pragma once

#include "engine/job_settings.h"
#include "engine/settings_file.h"
#include "main/toolkit/main_window_names.h"
#include "main/toolkit/toolkit.h"

namespace bj::ui {

// Reads the eleven setting controls (picture folder, save folder, resize, keep aspect,
// minimum size, quality, max height, max width, keep photo information, keep a larger
// original, keep the original's dates), as they are, without range checks: the boxes
// read as the settings file's stored values read.
inline engine::JobSettings ReadJobSettings(Toolkit& toolkit) {
  engine::JobSettings read = engine::settings_file::JobSettingsFrom(
      [&toolkit](std::string_view box) { return toolkit.GetText(box); },
      [&toolkit](std::string_view box) { return toolkit.GetChecked(box) == 1; });
  read.pictureFolder = toolkit.GetText(names::kPictureFolderBox);
  read.saveFolder = toolkit.GetText(names::kSaveFolderBox);
  return read;
}

// ... and replaces the stored record with them at once.
inline void ReadJobSettings(Toolkit& toolkit, engine::JobSettingsStore& store) {
  store.Replace(ReadJobSettings(toolkit));
}

}  // namespace bj::ui
