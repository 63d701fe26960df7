#include "main/ui/list_filling.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/file_list.h"
#include "engine/picture_listing.h"
#include "main/toolkit/main_window_names.h"
#include "main/toolkit/window_text.h"
#include "platform/file.h"
#include "platform/system_paths.h"

namespace bj::ui {

namespace {

constexpr std::string_view kStartButton = names::kStartButton;
constexpr std::string_view kListView = names::kFileList;
// Lies beneath the list view, so it is seen while the list view is hidden.
constexpr std::string_view kListLabel = names::kListFillingLabel;
constexpr std::string_view kListBeingBuilt = WindowText::Mark("列表正在创建数据。。。");
constexpr std::string_view kNoPictures = WindowText::Mark("没有找到图片");

// Rows handed to the window thread per call: few enough that the window stays
// responsive between calls, many enough that ten thousand files need only a few dozen
// round trips.
constexpr std::size_t kRowsPerCall = 256;

}  // namespace

bool FillFileList(Toolkit& toolkit, engine::FileList& files, const PictureListing& listing,
                  const std::atomic<bool>& stop) {
  files.Clear();
  toolkit.SetEnabled(kStartButton, false);
  toolkit.SetText(kStartButton, WindowText::Tr("正在枚举文件到列表.."));

  const bool tree = listing.givenFiles.empty() && listing.subfolders;
  std::vector<engine::ListedFile> listed;
  if (!listing.givenFiles.empty()) {
    listed = engine::ListDroppedPictures(listing.givenFiles);
  } else if (tree) {
    const std::optional<std::string> saveFolder = SysPath(listing.saveFolder);
    listed = engine::ListPictureTree(listing.folder,
                                     saveFolder ? sys::Identity(*saveFolder) : std::nullopt);
  } else {
    listed = engine::ListPictures(listing.folder);
  }
  const std::size_t count = listed.size();
  // A tree's rows show the path below the folder, which tells its pictures apart.
  const std::size_t shownFrom = tree ? listing.folder.size() : 0;
  if (stop) return false;

  // While the list view is hidden, the label beneath it tells the user the list is
  // being built, and the view does not repaint for every row.
  toolkit.SetText(kListLabel, WindowText::Tr(kListBeingBuilt));
  toolkit.SetVisible(kListView, false);
  std::vector<std::vector<Text>> rows;
  rows.reserve(std::min(count, kRowsPerCall));
  for (std::size_t first = 0; first < count; first += kRowsPerCall) {
    if (stop) return false;
    rows.clear();
    const std::size_t end = std::min(count, first + kRowsPerCall);
    for (std::size_t i = first; i < end; ++i) {
      rows.push_back({IntToText(i + 1), listed[i].path.substr(shownFrom)});
    }
    toolkit.AppendRows(kListView, rows);
  }
  files.Assign(std::move(listed));
  if (stop) return false;

  if (count >= 1) {
    toolkit.SetVisible(kListView, true);
    toolkit.SetEnabled(kStartButton, true);
  } else {
    // The label says so where the list would stand.
    toolkit.SetText(kListLabel, WindowText::Tr(kNoPictures));
  }
  toolkit.SetText(kStartButton, WindowText::Tr("开始处理"));
  return true;
}

}  // namespace bj::ui
