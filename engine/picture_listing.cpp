#include "engine/picture_listing.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <optional>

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

// The order is taken on the names' own bytes, so it does not depend on whether a name
// could be shown; strverscmp orders runs of digits by their value.
void SortNaturally(std::vector<FoundFile>& files) {
  std::sort(files.begin(), files.end(), [](const FoundFile& a, const FoundFile& b) {
    return ::strverscmp(a.systemName.c_str(), b.systemName.c_str()) < 0;
  });
}

}  // namespace

std::vector<ListedFile> ListPictures(std::string_view folder) {
  const std::optional<std::string> systemFolder = SysPath(folder);
  if (!systemFolder) return {};
  std::vector<std::vector<FoundFile>> found = FindFiles(folder, kExtensions);
  std::array<std::vector<FoundFile>, kGroups> groups;
  for (std::size_t e = 0; e < found.size(); ++e) {
    auto& group = groups[static_cast<std::size_t>(kListed[e].group)];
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

}  // namespace bj::engine
