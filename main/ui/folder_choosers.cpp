#include "main/ui/folder_choosers.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/job_settings.h"
#include "main/toolkit/main_window_names.h"
#include "main/toolkit/window_text.h"
#include "main/ui/list_filling.h"
#include "platform/file.h"
#include "platform/file_names.h"

namespace bj::ui {

namespace {

constexpr std::string_view kPictureBox = names::kPictureFolderBox;
constexpr std::string_view kSaveBox = names::kSaveFolderBox;
constexpr std::string_view kListView = names::kFileList;

// A folder text always ends in "/", so a file name can follow it directly. A
// cancelled browser leaves the box empty, which becomes "/".
void EndWithSeparator(Toolkit& toolkit, std::string_view box) {
  const Text text = toolkit.GetText(box);
  if (text.empty() || text.back() != '/') toolkit.AppendText(box, "/");
}

// The user's home folder as a program text ending in "/"; empty when it is unknown.
Text HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  Text folder = ReadableFileName(home);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

FolderChoosers::~FolderChoosers() {
  {
    std::lock_guard lock(mutex_);
    shuttingDown_ = true;
    supersede_ = true;
  }
  requested_.notify_one();
  if (listThread_.joinable()) listThread_.join();
}

Text FolderChoosers::BrowseStart(std::string_view box) {
  const Text folder = toolkit_.GetText(box);
  const std::optional<std::string> path = SysPath(folder);
  std::error_code error;
  if (!folder.empty() && path && std::filesystem::is_directory(*path, error)) return folder;
  return HomeFolder();
}

void FolderChoosers::ChooseSaveFolder() {
  toolkit_.SetText(kSaveBox,
                   toolkit_.BrowseFolder(WindowText::Tr("选择要保存处理后的文件目录"), BrowseStart(kSaveBox)));
  EndWithSeparator(toolkit_, kSaveBox);
  settings_.Update([folder = toolkit_.GetText(kSaveBox)](engine::JobSettings& settings) mutable {
    settings.saveFolder = std::move(folder);
  });
}

void FolderChoosers::ChoosePictureFolder() {
  toolkit_.SetText(kPictureBox,
                   toolkit_.BrowseFolder(WindowText::Tr("选择要处理的文件目录"), BrowseStart(kPictureBox)));
  ListPictureFolder({});
}

void FolderChoosers::OpenPictureFolder(Text folder, std::vector<std::string> givenFiles) {
  toolkit_.SetText(kPictureBox, folder);
  ListPictureFolder(std::move(givenFiles));
}

void FolderChoosers::ListPictureFolder(std::vector<std::string> givenFiles) {
  EndWithSeparator(toolkit_, kPictureBox);
  if (toolkit_.GetText(kSaveBox).empty()) toolkit_.SetText(kSaveBox, toolkit_.GetText(kPictureBox));
  toolkit_.DeleteAllRows(kListView);
  Text pictureFolder = toolkit_.GetText(kPictureBox);
  settings_.Update([&pictureFolder, saveFolder = toolkit_.GetText(kSaveBox)](
                       engine::JobSettings& settings) mutable {
    settings.pictureFolder = pictureFolder;
    settings.saveFolder = std::move(saveFolder);
  });

  PictureListing listing{.folder = std::move(pictureFolder),
                         .givenFiles = std::move(givenFiles),
                         .subfolders = toolkit_.GetChecked(names::kIncludeSubfoldersCheckBox) == 1,
                         .saveFolder = toolkit_.GetText(kSaveBox)};
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(listing);
    supersede_ = true;  // a filling still running lists a folder no longer chosen
  }
  requested_.notify_one();
  if (!listThread_.joinable()) {
    try {
      listThread_ = std::thread(&FolderChoosers::ServeFillings, this);
    } catch (const std::system_error&) {
      // No thread to list with: the list stays empty and the start button disabled.
      std::lock_guard lock(mutex_);
      pending_.reset();
    }
  }
}

bool FolderChoosers::IsFilling() const {
  std::lock_guard lock(mutex_);
  return filling_ || pending_.has_value();
}

// One filling at a time, always of the latest choice: a choice made while a filling
// runs cuts that filling short, and the rows it had already added are removed before
// the new folder is listed, so list-view item r - 1 always shows file-list row r.
void FolderChoosers::ServeFillings() {
  bool leftRows = false;
  for (;;) {
    PictureListing listing;
    {
      std::unique_lock lock(mutex_);
      requested_.wait(lock, [this] { return shuttingDown_ || pending_.has_value(); });
      if (shuttingDown_) return;
      listing = std::move(*pending_);
      pending_.reset();
      supersede_ = false;
      filling_ = true;
    }
    if (leftRows) toolkit_.DeleteAllRows(kListView);
    leftRows = !FillFileList(toolkit_, files_, listing, supersede_);
    std::lock_guard lock(mutex_);
    filling_ = false;
  }
}

}  // namespace bj::ui
