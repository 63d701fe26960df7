#include "main/batch/list_filling.h"

#include <algorithm>
#include <array>
#include <vector>

#include "main/batch/file_list.h"
#include "main/ui/toolkit.h"
#include "platform/find_files.h"

namespace bj::batch {

namespace {

constexpr std::string_view kStartButton = "按钮开始";
constexpr std::string_view kListView = "超级列表框1";

// Rows handed to the window thread per call: few enough that the window stays
// responsive between calls, many enough that ten thousand files need only a few dozen
// round trips.
constexpr std::size_t kRowsPerCall = 256;

}  // namespace

bool FillFileList(ui::Toolkit& toolkit, FileList& files, std::string_view folder,
                  const std::atomic<bool>& stop) {
  files.Clear();
  toolkit.SetEnabled(kStartButton, false);
  toolkit.SetText(kStartButton, "正在枚举文件到列表..");

  constexpr std::array<std::string_view, 2> kExtensions = {"jpg", "png"};
  std::vector<Text> paths;
  for (const std::vector<Text>& names : FindFiles(folder, kExtensions)) {
    for (const Text& name : names) paths.push_back(Text(folder) + name);
  }
  const std::size_t count = paths.size();
  if (stop) return false;

  // While the list view is hidden, the label beneath it tells the user the list is
  // being built, and the view does not repaint for every row.
  toolkit.SetVisible(kListView, false);
  std::vector<std::vector<Text>> rows;
  rows.reserve(std::min(count, kRowsPerCall));
  for (std::size_t first = 0; first < count; first += kRowsPerCall) {
    if (stop) return false;
    rows.clear();
    const std::size_t end = std::min(count, first + kRowsPerCall);
    for (std::size_t i = first; i < end; ++i) rows.push_back({IntToText(i + 1), paths[i]});
    toolkit.AppendRows(kListView, rows);
  }
  files.Assign(std::move(paths));
  if (stop) return false;

  toolkit.SetVisible(kListView, true);
  if (count >= 1) toolkit.SetEnabled(kStartButton, true);
  toolkit.SetText(kStartButton, "开始处理");
  return true;
}

}  // namespace bj::batch
