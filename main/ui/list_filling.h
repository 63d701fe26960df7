// Filling the file list and the list view from a picture folder, on the list thread.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/file_list.h"
#include "main/toolkit/toolkit.h"

namespace bj::ui {

// What one filling lists.
struct PictureListing {
  Text folder;  // a text ending in "/"
  // Paths as the file system holds them, of one folder: the list holds just the pictures
  // among them, in the order their folder lists them.
  std::vector<std::string> givenFiles;
  // Without given files: the pictures of the whole tree below folder, the save folder
  // left out where it lies in that tree.
  bool subfolders = false;
  Text saveFolder;
};

// The pictures directly inside the folder (picture_listing.h), or those of its tree,
// go into files, and into the list view as row r with r in column 0 and in column 1 the
// path (a tree's pictures by their path below the folder, "2024/春节/IMG_0001.jpg");
// the start button is enabled when at least one file was found. A folder without a
// picture leaves the list view hidden, and the label beneath it says "没有找到图片".
// Runs on its own thread; each control write is carried out by the window thread while
// this one waits. Stops early, returning false, once stop is raised: the
// list view may then hold part of the rows, the start button stays disabled and the
// list view hidden for the next filling to put right.
bool FillFileList(Toolkit& toolkit, engine::FileList& files, const PictureListing& listing,
                  const std::atomic<bool>& stop);

}  // namespace bj::ui
