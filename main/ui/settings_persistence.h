// The settings the user leaves in the main window's check boxes and edit boxes,
// kept in an INI file between runs. What is kept is decided by the kind of control:
// every check box and edit box is read back, and every one whose name does not occur
// in the kind's exclusion text is written. Keys are the controls' names; the sections
// and the check boxes' values are the settings file's (engine/settings_file.h), from
// which a front end without the window reads the job settings.
//
// Each operation returns the number of controls of its kind that the window has.
#pragma once

#include <string_view>

#include "main/toolkit/toolkit.h"

namespace bj::ui {

// The controls that are not worth keeping: the no-preview box, the picture folder and
// the jump-to-row box.
inline constexpr std::string_view kCheckBoxExclusion = "选择框1";
inline constexpr std::string_view kEditBoxExclusion = "编辑框图片目录|编辑框1";

// The main window's outer size as the user left it, "width,height" in pixels. A file
// without it (written by an older version) opens the window at its laid-out size.
inline constexpr std::string_view kWindowSection = "窗口";
inline constexpr std::string_view kWindowSizeKey = "窗口大小";

// Ticks a box for any stored value but "假". A missing or empty value leaves the
// control as it is, and no event is raised for it.
int LoadCheckBoxSettings(Toolkit& toolkit, std::string_view path);

// Writes each stored text (with "><br><" turned back into line breaks) into its box;
// every write raises the box's text-changed event once.
int LoadEditBoxSettings(Toolkit& toolkit, std::string_view path);

// Each save rewrites the whole file once, atomically, keeping whatever else it holds;
// a failure leaves the old file and is not reported.
int SaveCheckBoxSettings(Toolkit& toolkit, std::string_view path, std::string_view exclusion);
int SaveEditBoxSettings(Toolkit& toolkit, std::string_view path, std::string_view exclusion);

// Both kinds at once, with the exclusion texts above, and the window's size: one read at
// start-up, one write at closing. A size is restored no smaller than the window's
// smallest and no larger than the screen, the window centred on the screen again.
void LoadSettings(Toolkit& toolkit, std::string_view path);
void SaveSettings(Toolkit& toolkit, std::string_view path);

}  // namespace bj::ui
