// The zoom window: one picture at its own size in a second window, opened by a click
// on either preview picture or by "查看图片" on a listed file. The picture passes
// through the zoom file in the private runtime folder, whatever its type.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/file_list.h"
#include "main/toolkit/toolkit.h"
#include "platform/text.h"

namespace bj::preview {

inline constexpr std::string_view kZoomFileName = "zoom.jpg";

// Where the zoom window stands and what its caption says, for a picture of
// pictureWidth x pictureHeight and a zoom file of sizeInBytes on a screen screenWidth
// pixels wide, of which windows may take the area available.
struct ZoomLayout {
  int left = 0;
  int top = 0;
  int outerWidth = 0;
  int outerHeight = 0;
  Text caption;

  bool operator==(const ZoomLayout&) const = default;
};

// Centred: half the screen less half the picture, the picture's half cut to a whole
// number before the subtraction and the difference cut again; 0 when the picture is
// as wide as the screen or wider.
int ZoomWindowLeft(std::int32_t pictureWidth, std::int32_t screenWidth);

// "图片放大预览   【 w X h 】  n kb", n the size in KB with the fraction dropped.
Text ZoomWindowCaption(std::int32_t pictureWidth, std::int32_t pictureHeight,
                       std::int64_t sizeInBytes);

// 20 pixels below the top, its client area the picture's size: the frame's borders and
// title bar around it. A window that would not fit the available area is limited to it
// and moved into it (the picture stays at its own size and scrolls); an empty area
// (no screen known) limits nothing.
ZoomLayout ComputeZoomLayout(std::int32_t pictureWidth, std::int32_t pictureHeight,
                             std::int64_t sizeInBytes, std::int32_t screenWidth,
                             const ui::Area& available);

class Zoom {
 public:
  // files: the window's file list, whose entries "查看图片" opens.
  Zoom(ui::Toolkit& toolkit, const engine::FileList& files) : toolkit_(toolkit), files_(files) {}

  // The zoom file in the private runtime folder as it stands now; empty when there is
  // no usable runtime folder.
  static Text ZoomFile();

  // The three triggers: the picture shown in a preview picture box, or a byte-for-byte
  // copy of the file of the list's current row (found by the list's own entry).
  void OpenFromPictureBox(std::string_view pictureBox);
  void OpenFromList();
  // The zoom window's created handler: measures the zoom file and places the window.
  void OnZoomWindowCreated();

 private:
  void OpenZoomWindow(const std::function<void(const Text& zoomFile)>& fillZoomFile);

  ui::Toolkit& toolkit_;
  const engine::FileList& files_;
};

// Connects the three triggers and the zoom window's created handler.
void AttachZoomHandlers(ui::Toolkit& toolkit, Zoom& zoom);

}  // namespace bj::preview
