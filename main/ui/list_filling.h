// Filling the file list and the list view from a picture folder, on the list thread.
#pragma once

#include <atomic>
#include <span>
#include <string>
#include <string_view>

#include "engine/file_list.h"
#include "main/ui/toolkit.h"

namespace bj::ui {

// The pictures directly inside folder (a text ending in "/"; picture_listing.h) go into
// files, and into the list view as row r with r in column 0 and the path in column 1;
// the start button is enabled when at least one file was found. A folder without a
// picture leaves the list view hidden, and the label beneath it says "没有找到图片".
// Runs on its own thread; each control write is carried out by the window thread while
// this one waits. Stops early, returning false, once stop is raised: the
// list view may then hold part of the rows, the start button stays disabled and the
// list view hidden for the next filling to put right. With givenFiles (paths as the
// file system holds them, of one folder) the list holds just the pictures among them
// instead, in the order their folder lists them.
bool FillFileList(Toolkit& toolkit, engine::FileList& files, std::string_view folder,
                  const std::atomic<bool>& stop, std::span<const std::string> givenFiles = {});

}  // namespace bj::ui
