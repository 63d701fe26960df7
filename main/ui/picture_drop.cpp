/*
 * Turns dropped paths into one folder plus an optional list of pictures, and passes them to the
 * folder choosers. An empty folder in DropListing is the sign of refusal that both Accepts and
 * Drop test.
 */
#include "main/ui/picture_drop.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/picture_listing.h"
#include "main/toolkit/main_window_names.h"
#include "platform/file.h"

namespace bj::ui {

namespace {

namespace fs = std::filesystem;

// The folder a path lies in, ending in "/".
Text FolderOf(const Text& path) {
  // "D:/a/b.jpg" gives "D:/a/". A path without a slash gives an empty text, which ends in a
  // refusal.
  const std::size_t slash = path.find_last_of('/');
  return slash == Text::npos ? Text() : path.substr(0, slash + 1);
}

}  // namespace

// Needs at least one path, because paths[0] is read without a check.
DropListing ListingOfDrop(const std::vector<Text>& paths) {
  std::vector<std::string> systemPaths;
  for (const Text& path : paths) {
    std::optional<std::string> systemPath = SysPath(path);
    // One path that is empty or cannot be converted refuses the whole drop, not just itself.
    if (path.empty() || !systemPath) return {};
    systemPaths.push_back(std::move(*systemPath));
  }
  std::error_code error;
  if (paths.size() == 1 && fs::is_directory(systemPaths[0], error)) {
    Text folder = paths[0];
    if (folder.back() != '/') folder += '/';
    return {std::move(folder), {}};
  }
  // Files only, and of one folder: the picture folder box can name just one.
  const Text folder = FolderOf(paths[0]);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // A folder among several paths fails here, as does a file from a second folder.
    if (!fs::is_regular_file(systemPaths[i], error) || FolderOf(paths[i]) != folder) return {};
  }
  std::vector<std::string> pictures;
  for (engine::ListedFile& listed : engine::ListGivenPictures(systemPaths)) {
    pictures.push_back(std::move(listed.systemPath));
  }
  if (pictures.empty() || folder.empty()) return {};
  return {folder, std::move(pictures)};
}

bool PictureDrop::Accepts(const std::vector<Text>& paths) {
  return toolkit_.IsEnabled(names::kPictureFolderButton) && !ListingOfDrop(paths).folder.empty();
}

bool PictureDrop::Drop(const std::vector<Text>& paths) {
  // Button and paths are examined afresh, since a batch may have started or files changed after
  // Accepts.
  if (!toolkit_.IsEnabled(names::kPictureFolderButton)) return false;
  DropListing listing = ListingOfDrop(paths);
  if (listing.folder.empty()) return false;
  choosers_.OpenPictureFolder(std::move(listing.folder), std::move(listing.files));
  return true;
}

}  // namespace bj::ui
