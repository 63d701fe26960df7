#include "engine/picture_listing.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <utility>

#include "engine/file_name_order.h"
#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/find_files.h"

namespace bj::engine {

namespace {

// The extensions listed, and the group of each: the groups come in their order (the
// JPEGs, the PNGs, then the other formats the readers know), each in natural order.
struct ListedExtension {
  std::string_view extension;
  int group;
};
constexpr std::array<ListedExtension, 14> kListed = {{
    {"jpg", 0}, {"jpeg", 0}, {"jpe", 0}, {"jfif", 0},
    {"png", 1},
    {"heic", 2}, {"heif", 2}, {"hif", 2},
    {"avif", 3},
    {"webp", 4},
    {"tif", 5}, {"tiff", 5},
    {"bmp", 6},
    {"gif", 7},
}};
constexpr std::size_t kGroups = 8;

constexpr std::array<std::string_view, kListed.size()> kExtensions = [] {
  std::array<std::string_view, kListed.size()> extensions{};
  for (std::size_t e = 0; e < kListed.size(); ++e) extensions[e] = kListed[e].extension;
  return extensions;
}();

// The name in a path: what follows its last "/".
std::string_view NameIn(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Pictures, and the folders of a tree, in the file manager's order (file_name_order.h).
void SortInListingOrder(std::vector<FoundFile>& files) {
  SortByFileName(files, [](const FoundFile& file) {
    return FileNameSortKey(file.name, file.systemName);
  });
}

// One folder of a listing: as the program shows it and as the file system holds it
// (both ending in "/"), and below the folder chosen ("" for that one itself).
struct ListedFolder {
  Text text;
  std::string system;
  std::string relative;
};

// The folder's own pictures, in their groups, after those listed so far; with
// subfolders, also the folders directly inside it, in the listing order.
void AppendPictures(const ListedFolder& folder, std::vector<ListedFile>& listed,
                    std::vector<FoundFile>* subfolders = nullptr) {
  std::vector<std::vector<FoundFile>> found =
      FindSystemFiles(folder.system, kExtensions, subfolders);
  std::array<std::vector<FoundFile>, kGroups> groups;
  for (std::size_t e = 0; e < found.size(); ++e) {
    auto& group = groups[static_cast<std::size_t>(kListed[e].group)];
    group.insert(group.end(), std::make_move_iterator(found[e].begin()),
                 std::make_move_iterator(found[e].end()));
  }
  for (auto& group : groups) {
    SortInListingOrder(group);
    for (FoundFile& file : group) {
      listed.push_back({folder.text + file.name, folder.system + file.systemName, folder.relative});
    }
  }
  if (subfolders != nullptr) SortInListingOrder(*subfolders);
}

bool IsHidden(const FoundFile& folder) { return folder.systemName.starts_with('.'); }

}  // namespace

std::vector<ListedFile> ListPictures(std::string_view folder) {
  const std::optional<std::string> systemFolder = SysPath(folder);
  if (!systemFolder) return {};
  std::vector<ListedFile> listed;
  AppendPictures({Text(folder), *systemFolder, {}}, listed);
  return listed;
}

std::vector<ListedFile> ListPictureTree(std::string_view folder,
                                        std::optional<sys::FileIdentity> skippedFolder) {
  const std::optional<std::string> systemFolder = SysPath(folder);
  if (!systemFolder) return {};
  struct Pending {
    ListedFolder folder;
    sys::FileIdentity identity;
  };
  const std::optional<sys::FileIdentity> root = sys::Identity(*systemFolder);
  if (!root) return {};
  std::vector<ListedFile> listed;
  std::set<std::pair<dev_t, ino_t>> seen;
  // Depth first, without recursion: a tree as deep as paths may be cannot run the
  // stack out. The next folder to list is at the back.
  std::vector<Pending> pending{{{Text(folder), *systemFolder, {}}, *root}};
  std::vector<FoundFile> subfolders;
  while (!pending.empty()) {
    const Pending current = std::move(pending.back());
    pending.pop_back();
    if (!seen.emplace(current.identity.device, current.identity.inode).second) continue;
    subfolders.clear();
    AppendPictures(current.folder, listed, &subfolders);
    for (auto sub = subfolders.rbegin(); sub != subfolders.rend(); ++sub) {
      if (IsHidden(*sub)) continue;
      ListedFolder next{current.folder.text + sub->name + "/",
                        current.folder.system + sub->systemName + "/",
                        current.folder.relative + sub->systemName + "/"};
      const std::optional<sys::FileIdentity> identity = sys::Identity(next.system);
      if (!identity || identity == skippedFolder) continue;
      pending.push_back({std::move(next), *identity});
    }
  }
  return listed;
}

std::vector<ListedFile> ListGivenPictures(std::span<const std::string> systemPaths) {
  std::vector<ListedFile> listed;
  for (const std::string& path : systemPaths) {
    const bool picture = std::any_of(kExtensions.begin(), kExtensions.end(),
                                     [&](std::string_view e) { return HasExtension(path, e); });
    if (picture) listed.push_back({ReadableFileName(path), path});
  }
  return listed;
}

std::vector<ListedFile> ListDroppedPictures(std::span<const std::string> systemPaths) {
  std::array<std::vector<ListedFile>, kGroups> groups;
  for (const std::string& path : systemPaths) {
    for (std::size_t e = 0; e < kExtensions.size(); ++e) {
      if (!HasExtension(path, kExtensions[e])) continue;
      groups[static_cast<std::size_t>(kListed[e].group)].push_back({ReadableFileName(path), path});
      break;
    }
  }
  std::vector<ListedFile> listed;
  for (auto& group : groups) {
    SortByFileName(group, [](const ListedFile& file) {
      return FileNameSortKey(NameIn(file.path), NameIn(file.systemPath));
    });
    listed.insert(listed.end(), std::make_move_iterator(group.begin()),
                  std::make_move_iterator(group.end()));
  }
  return listed;
}

}  // namespace bj::engine
