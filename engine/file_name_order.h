// The order a file manager lists names in: natural (IMG_2 before IMG_10) and without
// regard to letter case, by the collation GLib gives file managers for the program's
// LC_COLLATE (both front ends take the user's). Every list of file names the program
// shows is sorted here.
#pragma once

#include <algorithm>
#include <compare>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace bj::engine {

// Where a name stands: GLib's collation key for file names of the name, case folded,
// then the name's bytes as the folder holds them, so that names the collation counts
// equal (a.jpg and A.jpg) still have one order every time.
struct FileNameKey {
  std::string collation;
  std::string bytes;

  auto operator<=>(const FileNameKey&) const = default;
};

// name is the program text the list shows; systemName the bytes the file system holds
// it by. A name that is no valid text is collated as an empty one and so stands by its
// bytes alone.
FileNameKey FileNameSortKey(std::string_view name, std::string_view systemName);

// Sorts items by the key keyOf gives each; each key is made once, however many
// comparisons the sort needs.
template <typename Item, typename KeyOf>
void SortByFileName(std::vector<Item>& items, KeyOf keyOf) {
  std::vector<std::pair<FileNameKey, Item>> keyed;
  keyed.reserve(items.size());
  for (Item& item : items) {
    FileNameKey key = keyOf(item);
    keyed.emplace_back(std::move(key), std::move(item));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = std::move(keyed[i].second);
}

}  // namespace bj::engine
