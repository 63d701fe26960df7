// Folders and files dropped on the window, or handed to the program when it starts (a
// file manager's "Open with"): one folder becomes the picture folder as if chosen with
// its button; files of one folder are listed on their own, just those that are
// pictures, in the order their folder lists them, with their folder as the picture
// folder. Anything else is refused, and so is everything while the picture folder's
// button cannot be pressed (a batch runs).
#pragma once

#include <string>
#include <vector>

#include "main/toolkit/toolkit.h"
#include "main/ui/folder_choosers.h"
#include "platform/text.h"

namespace bj::ui {

// What a drop of paths (program texts) would open: the folder (ending in "/") and, for
// files, the pictures among them as the file system holds their paths. No folder when
// the drop is refused.
struct DropListing {
  Text folder;
  std::vector<std::string> files;
};
DropListing ListingOfDrop(const std::vector<Text>& paths);

class PictureDrop {
 public:
  PictureDrop(Toolkit& toolkit, FolderChoosers& choosers)
      : toolkit_(toolkit), choosers_(choosers) {}

  // Whether the paths may be dropped now.
  bool Accepts(const std::vector<Text>& paths);
  // Opens them as said above; false, changing nothing, when they are refused.
  bool Drop(const std::vector<Text>& paths);

 private:
  Toolkit& toolkit_;
  FolderChoosers& choosers_;
};

}  // namespace bj::ui
