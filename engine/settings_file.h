// The settings file the window keeps between runs, as far as a batch needs it: the
// sections and keys it stores the job settings under, how a stored value reads as a
// typed setting, and the whole file read into the settings a batch runs with. The
// window writes the file (a key is the name of the control it stores); a front end
// without the window, such as the command line, reads it here the same way.
//
// Check boxes are stored under "选择框" as "真" or "假", edit boxes under "编辑框" as
// the text they hold.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/job_settings.h"
#include "platform/ini_file.h"
#include "platform/text.h"

namespace bj::engine::settings_file {

inline constexpr std::string_view kCheckBoxSection = "选择框";
inline constexpr std::string_view kEditBoxSection = "编辑框";
inline constexpr std::string_view kTicked = "真";
inline constexpr std::string_view kUnticked = "假";

// Check boxes.
inline constexpr std::string_view kResizeKey = "选择框修改尺寸";
inline constexpr std::string_view kKeepAspectKey = "选择框保持宽高比例";
inline constexpr std::string_view kKeepMetadataKey = "选择框保留照片信息";
inline constexpr std::string_view kKeepLargerKey = "选择框保留原图";
inline constexpr std::string_view kSizeLimitKey = "选择框限制文件大小";
inline constexpr std::string_view kKeepDatesKey = "选择框保留原图日期";
// Not a job setting: whether choosing a folder lists the whole tree below it.
inline constexpr std::string_view kIncludeSubfoldersKey = "选择框包含子文件夹";
// Edit boxes.
inline constexpr std::string_view kQualityKey = "编辑框图像质量";
inline constexpr std::string_view kMaxWidthKey = "编辑框最大宽度";
inline constexpr std::string_view kMaxHeightKey = "编辑框最大高度";
inline constexpr std::string_view kMinimumSizeKey = "编辑框文件大小";
inline constexpr std::string_view kThreadsKey = "编辑框线程";
inline constexpr std::string_view kSizeLimitKbKey = "编辑框限制大小";  // KB of 1024 bytes

// What the window's boxes hold before anything is restored, and what a key missing from
// the file reads as.
inline constexpr std::string_view kDefaultQuality = "60";
inline constexpr std::string_view kDefaultMaxWidth = "600";
inline constexpr std::string_view kDefaultMaxHeight = "600";
inline constexpr std::string_view kDefaultMinimumSize = "1";
inline constexpr std::string_view kDefaultThreads = "1";
inline constexpr std::string_view kDefaultSizeLimitKb = "200";
inline constexpr bool kDefaultResize = false;
inline constexpr bool kDefaultKeepAspect = true;
inline constexpr bool kDefaultKeepMetadata = false;
inline constexpr bool kDefaultKeepLarger = true;
inline constexpr bool kDefaultSizeLimit = false;
inline constexpr bool kDefaultKeepDates = true;
inline constexpr bool kDefaultIncludeSubfolders = false;

// A stored check box value, as the file gives it (without the blanks around it), ticks
// the box unless it is "假".
bool TicksCheckBox(std::string_view stored);

// The setting controls' state by key: the text of an edit box, whether a check box is
// ticked.
using EditBoxText = std::function<Text(std::string_view key)>;
using CheckBoxTicked = std::function<bool(std::string_view key)>;

// The job settings those controls give, as they are (no range checks, no folders). A
// ticked size limit of less than 1 KB is no limit.
JobSettings JobSettingsFrom(const EditBoxText& text, const CheckBoxTicked& ticked);

// What a batch runs with from the file.
struct SavedSettings {
  JobSettings job;               // the folders left empty
  std::int32_t threadCount = 0;  // 0: no limit

  bool operator==(const SavedSettings&) const = default;
};

// The settings as the window restores them from the document: a key that is missing or
// empty keeps the window's default, and the quality settles into 10 to 99 as the
// window settles a stored one. An empty document gives the window's defaults.
SavedSettings ReadSavedSettings(const IniDocument& document);

}  // namespace bj::engine::settings_file
