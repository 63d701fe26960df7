#include "engine/picture_listing.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/file_name_order.h"
#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/find_files.h"

namespace bj::engine {

namespace {

constexpr std::array<std::string_view, 5> kExtensions = {"jpg", "jpeg", "jpe", "jfif", "png"};
// The first four of them are the JPEG group.
constexpr std::size_t kJpegExtensions = 4;
constexpr std::size_t kGroups = 2;

// The group of the pictures with extension kExtensions[extension].
std::size_t GroupOf(std::size_t extension) { return extension < kJpegExtensions ? 0 : 1; }

// The name in a path: what follows its last "/".
std::string_view NameIn(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void SortNaturally(std::vector<FoundFile>& files) {
  SortByFileName(files, [](const FoundFile& file) {
    return FileNameSortKey(file.name, file.systemName);
  });
}

}  // namespace

std::vector<ListedFile> ListPictures(std::string_view folder) {
  const std::optional<std::string> systemFolder = SysPath(folder);
  if (!systemFolder) return {};
  std::vector<std::vector<FoundFile>> found = FindFiles(folder, kExtensions);
  std::array<std::vector<FoundFile>, kGroups> groups;
  for (std::size_t e = 0; e < found.size(); ++e) {
    auto& group = groups[GroupOf(e)];
    group.insert(group.end(), std::make_move_iterator(found[e].begin()),
                 std::make_move_iterator(found[e].end()));
  }
  std::vector<ListedFile> listed;
  for (auto& group : groups) {
    SortNaturally(group);
    for (FoundFile& file : group) {
      listed.push_back({Text(folder) + file.name, *systemFolder + file.systemName});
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
      groups[GroupOf(e)].push_back({ReadableFileName(path), path});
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
