// The main window's controls that the preview reads and writes, by their layout names.
#pragma once

#include <string_view>

namespace bj::preview {

inline constexpr std::string_view kQualityBox = "编辑框图像质量";
inline constexpr std::string_view kQualitySlider = "滑块条1";
inline constexpr std::string_view kResizeBox = "选择框修改尺寸";
inline constexpr std::string_view kKeepAspectBox = "选择框保持宽高比例";
inline constexpr std::string_view kMaxHeightBox = "编辑框最大高度";
inline constexpr std::string_view kMaxWidthBox = "编辑框最大宽度";
inline constexpr std::string_view kFileList = "超级列表框1";
inline constexpr std::string_view kPreviewMenuItem = "预览处理效果";
inline constexpr std::string_view kNoPreviewBox = "选择框1";
inline constexpr std::string_view kCloseLabel = "标签8";
inline constexpr std::string_view kPreviewGroup = "分组框2";
inline constexpr std::string_view kSourcePicture = "图片框1";
inline constexpr std::string_view kResultPicture = "图片框2";
inline constexpr std::string_view kSourceSizeLabel = "透明标签2";
inline constexpr std::string_view kResultSizeLabel = "透明标签3";

// Column of the file list that holds a row's full path.
inline constexpr int kPathColumn = 1;

}  // namespace bj::preview
