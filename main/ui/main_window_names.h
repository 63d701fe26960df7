// Names of the main window's controls and menu items that the program's code
// addresses (the settings file uses the control names as its keys).
#pragma once

#include <string_view>

namespace bj::ui::names {

// Gives code and layout one spelling for each name, since the toolkit finds a control by comparing
// the whole text and keeps event handlers under that same text. These values are identifiers and
// are not shown to the user; what a control displays is its text in the layout. Where two controls
// share a name, a lookup returns the first one, so a new value has to differ from those in use.
// Changing a value also changes the key under which the settings file knows the control.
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
// FitMinimumSizeLabel reads this box's position and width to widen the gap in the label beneath
// it, so moving the box moves the "KB" as well.
inline constexpr std::string_view kMinimumSizeBox = "编辑框文件大小";
inline constexpr std::string_view kThreadsBox = "编辑框线程";
inline constexpr std::string_view kQualityBox = "编辑框图像质量";
inline constexpr std::string_view kQualitySlider = "滑块条1";
inline constexpr std::string_view kKeepAspectCheckBox = "选择框保持宽高比例";
inline constexpr std::string_view kMaxHeightBox = "编辑框最大高度";
inline constexpr std::string_view kMaxWidthBox = "编辑框最大宽度";
inline constexpr std::string_view kResizeCheckBox = "选择框修改尺寸";
inline constexpr std::string_view kKeepMetadataCheckBox = "选择框保留照片信息";
inline constexpr std::string_view kKeepLargerCheckBox = "选择框保留原图";
inline constexpr std::string_view kSettingsGroup = "分组框1";
inline constexpr std::string_view kFileList = "超级列表框1";
inline constexpr std::string_view kSaveFolderButton = "按钮保存目录";
inline constexpr std::string_view kSaveFolderBox = "编辑框保存目录";
inline constexpr std::string_view kPictureFolderButton = "按钮图片目录";
inline constexpr std::string_view kPictureFolderBox = "编辑框图片目录";
inline constexpr std::string_view kListFillingLabel = "透明标签4";
inline constexpr std::string_view kProgressBar = "进度条1";
inline constexpr std::string_view kProgressLabel = "标签进度";

inline constexpr std::string_view kListMenu = "超表菜单";
// These serve as both the item's source text and its event name. The menu shows a translation, but
// Selected is raised under the text given here, so handlers work in any language. Controls and
// menu items share one handler table, so an item's text must not equal a control's name.
inline constexpr std::string_view kMenuPreview = "预览处理效果";
inline constexpr std::string_view kMenuViewPicture = "查看图片";
inline constexpr std::string_view kMenuSetStartRow = "设置为开始位置";
inline constexpr std::string_view kMenuJumpToRow = "跳到指定行";
inline constexpr std::string_view kMenuAutoScroll = "列表自动滚动";

}  // namespace bj::ui::names
