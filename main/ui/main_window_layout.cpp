/*
 * Describes the main window as constant tables that MainWindowLayout hands to the toolkit, and
 * creates no widget itself. CreateMainWindow makes the controls in table order, then moves those
 * that name a container into it, and last raises them so that an earlier entry lies above a later
 * one. The order of kControls is therefore the stacking order, and left and top count from the
 * container where one is named, otherwise from the window. Handlers and lookups reach the controls
 * later through their names.
 */
#include "main/ui/main_window_layout.h"

#include "main/ui/main_window_names.h"

namespace bj::ui {

namespace {

using K = ControlKind;
using namespace names;

// Shared by the background of the preview's "X" and the texts of the no-preview check box and the
// list-filling label, so a change here recolours all three.
constexpr Rgb kRed{255, 0, 0};
// For the five value boxes in the settings group. The two folder boxes set no size of their own
// and keep the default of ControlLayout.
constexpr int kEditFontPixels = 14;

// The widths add up to 66 + 380 + 155 = 601, which leaves 26 pixels of the list's 627. The list's
// entry states the number of columns apart from this array, so a column added here also needs a
// higher columnCount there.
constexpr ListColumn kFileListColumns[] = {
    {"序号", 66},
    {"文件", 380},
    {"状态", 155},
};

// Order matters where entries overlap. The minimum-size box (x 115 to 156) comes before "标签7" (x 5
// to 211) and so lies on top of it, and the preview group (y 220 to 470) comes before the list (y
// 237 to 469) and covers it when shown. A container may follow its children, as kJumpGroup does.
// The jump box takes 9 bytes, so the largest entry, 999999999, fits a 32-bit row number. The
// quality box and its slider both start at 60 and must be changed together. "标签7" is looked up by
// that literal in FitMinimumSizeLabel, which does nothing if it is renamed.
const ControlLayout kControls[] = {
    {.name = kResultBox, .kind = K::EditBox, .left = 16, .top = 480, .width = 64, .height = 16,
     .hidden = true, .multiLine = true, .border = Border::Sunken},
    {.name = kJumpBox, .kind = K::EditBox, .container = kJumpGroup, .left = 16, .top = 24,
     .width = 96, .height = 32, .integerInput = true, .maxBytes = 9, .border = Border::Sunken},
    {.name = kJumpGroup, .kind = K::GroupBox, .left = 248, .top = 312, .width = 128, .height = 72,
     .text = "跳到指定行", .hidden = true, .align = Align::Center, .backColour = Rgb{0, 136, 255}},
    {.name = kResultSizeLabel, .kind = K::TransparentLabel, .container = kPreviewGroup,
     .left = 537, .top = 35, .width = 80, .height = 16, .align = Align::Right},
    {.name = kSourceSizeLabel, .kind = K::TransparentLabel, .container = kPreviewGroup,
     .left = 7, .top = 34, .width = 80, .height = 16},
    {.name = kCanvas, .kind = K::Canvas, .left = 24, .top = 520, .width = 56, .height = 48},
    {.name = kClosePreviewLabel, .kind = K::Label, .container = kPreviewGroup, .left = 609,
     .top = 9, .width = 16, .height = 22, .text = "X", .fontPixels = 20, .bold = true,
     .textColour = Rgb{236, 236, 236}, .backColour = kRed},
    {.name = kNoPreviewCheckBox, .kind = K::CheckBox, .container = kPreviewGroup, .left = 413,
     .top = 22, .width = 120, .height = 16, .text = "本次运行不再预览", .textColour = kRed},
    {.name = kResultPicture, .kind = K::PictureBox, .container = kPreviewGroup, .left = 316,
     .top = 50, .width = 306, .height = 196},
    {.name = kSourcePicture, .kind = K::PictureBox, .container = kPreviewGroup, .left = 5,
     .top = 50, .width = 306, .height = 196},
    {.name = "透明标签1", .kind = K::TransparentLabel, .container = kPreviewGroup, .left = 207,
     .top = 12, .width = 176, .height = 32, .text = "图片处理效果预览", .fontPixels = 20,
     .bold = true, .fontFace = "楷体", .textColour = Rgb{0, 128, 0}},
    {.name = kPreviewGroup, .kind = K::GroupBox, .left = 3, .top = 220, .width = 629,
     .height = 250, .hidden = true},
    {.name = kPauseButton, .kind = K::Button, .container = kSettingsGroup, .left = 229,
     .top = 110, .width = 48, .height = 40, .text = "暂停", .disabled = true},
    {.name = kStartButton, .kind = K::Button, .container = kSettingsGroup, .left = 277,
     .top = 110, .width = 328, .height = 40, .text = "开始处理", .disabled = true},
    {.name = kMinimumSizeBox, .kind = K::EditBox, .container = kSettingsGroup, .left = 115,
     .top = 115, .width = 41, .height = 24, .text = "1", .align = Align::Center,
     .border = Border::SingleLine, .fontPixels = kEditFontPixels},
    {.name = "标签7", .kind = K::Label, .container = kSettingsGroup, .left = 5, .top = 115,
     .width = 206, .height = 24, .text = "只处理图片大小大于        KB的图片"},
    {.name = kThreadsBox, .kind = K::EditBox, .container = kSettingsGroup, .left = 40, .top = 69,
     .width = 53, .height = 24, .text = "1", .maxBytes = 2, .align = Align::Center,
     .border = Border::SingleLine, .fontPixels = kEditFontPixels},
    {.name = "标签6", .kind = K::Label, .container = kSettingsGroup, .left = 8, .top = 73,
     .width = 37, .height = 16, .text = "线程："},
    {.name = kQualityBox, .kind = K::EditBox, .container = kSettingsGroup, .left = 198,
     .top = 69, .width = 64, .height = 24, .text = "60", .integerInput = true, .maxBytes = 3,
     .align = Align::Center, .border = Border::SingleLine, .fontPixels = kEditFontPixels},
    {.name = "标签5", .kind = K::Label, .container = kSettingsGroup, .left = 141, .top = 70,
     .width = 56, .height = 24, .text = "图像质量："},
    {.name = kQualitySlider, .kind = K::Slider, .container = kSettingsGroup, .left = 269,
     .top = 67, .width = 341, .height = 32, .minimum = 10, .maximum = 99, .position = 60},
    {.name = kKeepAspectCheckBox, .kind = K::CheckBox, .container = kSettingsGroup,
     .left = 442, .top = 27, .width = 176, .height = 16, .text = "根据宽度保持原图宽高比例",
     .checked = true},
    {.name = "标签4", .kind = K::Label, .container = kSettingsGroup, .left = 277, .top = 27,
     .width = 80, .height = 16, .text = "图片最大高度："},
    {.name = kMaxHeightBox, .kind = K::EditBox, .container = kSettingsGroup, .left = 357,
     .top = 23, .width = 64, .height = 24, .text = "600", .integerInput = true, .maxBytes = 5,
     .border = Border::SingleLine, .fontPixels = kEditFontPixels},
    {.name = kMaxWidthBox, .kind = K::EditBox, .container = kSettingsGroup, .left = 197,
     .top = 23, .width = 64, .height = 24, .text = "600", .integerInput = true, .maxBytes = 5,
     .border = Border::SingleLine, .fontPixels = kEditFontPixels},
    {.name = "标签3", .kind = K::Label, .container = kSettingsGroup, .left = 117, .top = 27,
     .width = 80, .height = 16, .text = "图片最大宽度："},
    {.name = kResizeCheckBox, .kind = K::CheckBox, .container = kSettingsGroup, .left = 8,
     .top = 27, .width = 96, .height = 16, .text = "修改图片尺寸"},
    {.name = kSettingsGroup, .kind = K::GroupBox, .left = 3, .top = 69, .width = 628,
     .height = 163},
    {.name = kFileList, .kind = K::ListView, .left = 3, .top = 237, .width = 627, .height = 232,
     .border = Border::SingleLine, .columns = kFileListColumns, .columnCount = 3},
    {.name = kSaveFolderButton, .kind = K::Button, .left = 590, .top = 41, .width = 40,
     .height = 22, .text = "选择"},
    {.name = kSaveFolderBox, .kind = K::EditBox, .left = 87, .top = 42, .width = 497,
     .height = 22, .border = Border::SingleLine},
    {.name = "标签2", .kind = K::Label, .left = 8, .top = 45, .width = 80, .height = 16,
     .text = "选择保存目录："},
    {.name = kPictureFolderButton, .kind = K::Button, .left = 590, .top = 12, .width = 40,
     .height = 22, .text = "选择"},
    {.name = kPictureFolderBox, .kind = K::EditBox, .left = 87, .top = 13, .width = 497,
     .height = 22, .border = Border::SingleLine},
    {.name = "标签1", .kind = K::Label, .left = 8, .top = 16, .width = 80, .height = 16,
     .text = "选择图片目录："},
    {.name = kListFillingLabel, .kind = K::TransparentLabel, .left = 129, .top = 306,
     .width = 348, .height = 40, .text = "列表正在创建数据。。。", .fontPixels = 29,
     .bold = true, .textColour = kRed},
};

// An entry without text becomes a separator. An item's text is also its identity: PopupMenu finds
// the item by it, and the toolkit raises Selected under it. The mark on the automatic scrolling
// item must start as autoScroll_ does in MainWindow, because that flag is only brought in line
// with the mark when the item is chosen.
constexpr MenuItemSpec kListMenuItems[] = {
    {.text = kMenuPreview},
    {.text = kMenuViewPicture},
    {},
    {.text = kMenuSetStartRow},
    {.text = kMenuJumpToRow},
    {},
    {.text = kMenuAutoScroll, .checked = true},
};

// The items are held as a span, not copied, so kListMenuItems has to live as long as this table;
// both are static.
const MenuLayout kMenus[] = {{.name = kListMenu, .items = kListMenuItems}};

}  // namespace

// The caption and texts are given untranslated, and CreateMainWindow passes them through
// WindowText::Tr as it builds the window. Of the controls not hidden at the start, all but the
// canvas end by x = 631 and y = 469, within the outer 640 by 520. The canvas begins at y = 520,
// the full outer height, so it lies below what the window shows.
WindowLayout MainWindowLayout() {
  return {.caption = "图片批量压缩处理   【支持格式 JPG、PNG】",
          .outerWidth = 640,
          .outerHeight = 520,
          .controls = kControls,
          .menus = kMenus};
}

}  // namespace bj::ui
