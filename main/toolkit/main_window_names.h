// Names of the main window's controls and menu items that the program's code
// addresses. The settings file uses the control names as its keys, so the boxes of the
// job settings take their names from the file's keys.
#pragma once

#include <string_view>

#include "engine/settings_file.h"
#include "main/toolkit/window_text.h"

namespace bj::ui::names {

// Each constant must match its control's name in the window layout character for character, since
// the toolkit finds a control by this text alone. The literals live as long as the program, so a
// handler may keep the view without copying it.
inline constexpr std::string_view kResultBox = "编辑框2";
inline constexpr std::string_view kJumpBox = "编辑框1";
inline constexpr std::string_view kJumpGroup = "分组框3";
inline constexpr std::string_view kSourceSizeLabel = "透明标签2";
inline constexpr std::string_view kResultSizeLabel = "透明标签3";
inline constexpr std::string_view kCanvas = "画板1";
inline constexpr std::string_view kClosePreviewLabel = "标签8";
inline constexpr std::string_view kNoPreviewCheckBox = "选择框1";
inline constexpr std::string_view kSourcePicture = "图片框1";
inline constexpr std::string_view kResultPicture = "图片框2";
inline constexpr std::string_view kPreviewGroup = "分组框2";
inline constexpr std::string_view kPauseButton = "按钮暂停";
inline constexpr std::string_view kStartButton = "按钮开始";
// One string serves as settings key and control name: ReadJobSettings answers each key that
// JobSettingsFrom asks for by passing it straight to GetText or GetChecked. A key changed in the
// settings file's header therefore changes the control name here too, and the layout has to
// follow.
inline constexpr std::string_view kMinimumSizeBox = engine::settings_file::kMinimumSizeKey;
inline constexpr std::string_view kThreadsBox = engine::settings_file::kThreadsKey;
inline constexpr std::string_view kQualityBox = engine::settings_file::kQualityKey;
// Has a literal of its own, as it is not tied to a settings key here; the quality's key belongs to
// the edit box above.
inline constexpr std::string_view kQualitySlider = "滑块条1";
inline constexpr std::string_view kKeepAspectCheckBox = engine::settings_file::kKeepAspectKey;
inline constexpr std::string_view kMaxHeightBox = engine::settings_file::kMaxHeightKey;
inline constexpr std::string_view kMaxWidthBox = engine::settings_file::kMaxWidthKey;
inline constexpr std::string_view kResizeCheckBox = engine::settings_file::kResizeKey;
inline constexpr std::string_view kKeepMetadataCheckBox = engine::settings_file::kKeepMetadataKey;
inline constexpr std::string_view kKeepLargerCheckBox = engine::settings_file::kKeepLargerKey;
inline constexpr std::string_view kSizeLimitCheckBox = engine::settings_file::kSizeLimitKey;
inline constexpr std::string_view kSizeLimitBox = engine::settings_file::kSizeLimitKbKey;
inline constexpr std::string_view kKeepDatesCheckBox = engine::settings_file::kKeepDatesKey;
inline constexpr std::string_view kIncludeSubfoldersCheckBox =
    engine::settings_file::kIncludeSubfoldersKey;
inline constexpr std::string_view kSettingsGroup = "分组框1";
inline constexpr std::string_view kFileList = "超级列表框1";
inline constexpr std::string_view kSaveFolderButton = "按钮保存目录";
// The two folder boxes are named by literals, and ReadJobSettings fetches them by separate GetText
// calls once the keyed settings are read.
inline constexpr std::string_view kSaveFolderBox = "编辑框保存目录";
inline constexpr std::string_view kPictureFolderButton = "按钮图片目录";
inline constexpr std::string_view kPictureFolderBox = "编辑框图片目录";
inline constexpr std::string_view kListFillingLabel = "透明标签4";
inline constexpr std::string_view kProgressBar = "进度条1";
inline constexpr std::string_view kProgressLabel = "标签进度";

inline constexpr std::string_view kListMenu = "超表菜单";
// The toolkit addresses a menu item by its text. Mark returns that text unchanged and only lets
// lupdate collect it, so the constant stays Chinese under every locale; the translation comes from
// Tr.
inline constexpr std::string_view kMenuPreview = WindowText::Mark("预览处理效果");
inline constexpr std::string_view kMenuViewPicture = WindowText::Mark("查看图片");
inline constexpr std::string_view kMenuSetStartRow = WindowText::Mark("设置为开始位置");
inline constexpr std::string_view kMenuJumpToRow = WindowText::Mark("跳到指定行");
inline constexpr std::string_view kMenuAutoScroll = WindowText::Mark("列表自动滚动");

}  // namespace bj::ui::names
