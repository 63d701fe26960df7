#include "main/preview/zoom.h"

#include <algorithm>
#include <cmath>

#include "imaging/draw/picture.h"
#include "main/toolkit/main_window_names.h"
#include "main/toolkit/window_text.h"
#include "platform/file.h"
#include "platform/runtime_dir.h"
#include "platform/system_paths.h"

namespace bj::preview {

namespace names = ui::names;
namespace {

// The zoom window as laid out; its created handler replaces the size at once.
constexpr std::string_view kZoomWindowTitle = WindowText::Mark("图片放大预览");
constexpr int kLaidOutWidth = 380;
constexpr int kLaidOutHeight = 250;
constexpr int kZoomTop = 20;
constexpr int kTitleAndFrameHeight = 28;
constexpr int kSideFramesWidth = 6;

// start, moved back so that a window of length ends inside [areaStart, areaStart +
// areaLength) where it can, but never before areaStart.
int KeepInside(int start, int length, int areaStart, int areaLength) {
  return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

}  // namespace

int ZoomWindowLeft(std::int32_t pictureWidth, std::int32_t screenWidth) {
  if (pictureWidth >= screenWidth) return 0;
  const double halfPicture = std::trunc(static_cast<double>(pictureWidth) / 2.0);
  return static_cast<int>(std::trunc(static_cast<double>(screenWidth) / 2.0 - halfPicture));
}

Text ZoomWindowCaption(std::int32_t pictureWidth, std::int32_t pictureHeight,
                       std::int64_t sizeInBytes) {
  return WindowText::Tr("图片放大预览   【 %1 X %2 】  %3 kb",
                           {IntToText(pictureWidth), IntToText(pictureHeight),
                            IntToText(sizeInBytes / 1024)});
}

ZoomLayout ComputeZoomLayout(std::int32_t pictureWidth, std::int32_t pictureHeight,
                             std::int64_t sizeInBytes, std::int32_t screenWidth,
                             const ui::Area& available) {
  ZoomLayout layout{.left = ZoomWindowLeft(pictureWidth, screenWidth),
                    .top = kZoomTop,
                    .outerWidth = pictureWidth + kSideFramesWidth,
                    .outerHeight = pictureHeight + kTitleAndFrameHeight,
                    .caption = ZoomWindowCaption(pictureWidth, pictureHeight, sizeInBytes)};
  if (available.width > 0 && available.height > 0) {
    layout.outerWidth = std::min(layout.outerWidth, available.width);
    layout.outerHeight = std::min(layout.outerHeight, available.height);
    layout.left = KeepInside(layout.left, layout.outerWidth, available.left, available.width);
    layout.top = KeepInside(layout.top, layout.outerHeight, available.top, available.height);
  }
  return layout;
}

Text Zoom::ZoomFile() {
  const RuntimeDir folder = PrivateRuntimeDir();
  if (folder.status != RuntimeDirStatus::kReady) return {};
  return folder.path + Text(kZoomFileName);
}

// Any open zoom window goes first, so at most one is ever open; the new one is loaded
// with the main window as its owner and measures the file in its created handler.
void Zoom::OpenZoomWindow(const std::function<void(const Text& zoomFile)>& fillZoomFile) {
  if (toolkit_.IsSecondWindowOpen()) toolkit_.CloseSecondWindow();
  const Text zoomFile = ZoomFile();
  if (zoomFile.empty()) return;
  fillZoomFile(zoomFile);
  toolkit_.LoadSecondWindow(WindowText::Tr(kZoomWindowTitle), kLaidOutWidth, kLaidOutHeight);
}

// An empty picture box gives an empty zoom file, which the window then measures as
// 0 x 0 and 0 kb.
void Zoom::OpenFromPictureBox(std::string_view pictureBox) {
  OpenZoomWindow(
      [&](const Text& zoomFile) { WriteFile(zoomFile, toolkit_.GetPicture(pictureBox)); });
}

// A file that cannot be copied leaves the zoom file as it was, and the window shows
// that earlier picture.
void Zoom::OpenFromList() {
  OpenZoomWindow([&](const Text& zoomFile) {
    const int row = toolkit_.GetCurrentRow(names::kFileList);
    if (row < 0) return;
    if (const auto bytes = sys::ReadFile(files_.Entry(row + 1).systemPath)) {
      WriteFileAtomic(zoomFile, *bytes);
    }
  });
}

void Zoom::OnZoomWindowCreated() {
  const Text zoomFile = ZoomFile();
  const std::int32_t width = imaging::PictureWidth(zoomFile);
  const std::int32_t height = imaging::PictureHeight(zoomFile);
  const ZoomLayout layout = ComputeZoomLayout(
      width, height, FileSize(zoomFile), toolkit_.ScreenWidth(), toolkit_.AvailableScreenArea());
  toolkit_.SetTop(ui::kSecondWindow, layout.top);
  toolkit_.SetLeft(ui::kSecondWindow, layout.left);
  toolkit_.SetHeight(ui::kSecondWindow, layout.outerHeight);
  toolkit_.SetWidth(ui::kSecondWindow, layout.outerWidth);
  toolkit_.SetText(ui::kSecondWindow, layout.caption);
  toolkit_.SetPicture(ui::kSecondWindow, ReadFile(zoomFile).value_or(Bytes()));
}

void AttachZoomHandlers(ui::Toolkit& toolkit, Zoom& zoom) {
  using ui::Event;
  toolkit.On(names::kSourcePicture, Event::LeftButtonReleased,
             [&zoom] { zoom.OpenFromPictureBox(names::kSourcePicture); });
  toolkit.On(names::kResultPicture, Event::LeftButtonReleased,
             [&zoom] { zoom.OpenFromPictureBox(names::kResultPicture); });
  toolkit.On(names::kMenuViewPicture, Event::Selected, [&zoom] { zoom.OpenFromList(); });
  toolkit.On(ui::kSecondWindow, Event::Created, [&zoom] { zoom.OnZoomWindowCreated(); });
}

}  // namespace bj::preview
