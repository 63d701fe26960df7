// The two folder buttons: 按钮保存目录 picks the save folder, 按钮图片目录 the picture
// folder, whose files are then listed on the list thread. Each browser opens at the
// folder in the box beside its button when there is one, otherwise at the home folder.
// Folders and files dropped on the window are listed the same way.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/file_list.h"
#include "engine/job_settings.h"
#include "main/toolkit/toolkit.h"
#include "main/ui/list_filling.h"
#include "platform/text.h"

namespace bj::ui {

class FolderChoosers {
 public:
  FolderChoosers(Toolkit& toolkit, engine::JobSettingsStore& settings, engine::FileList& files)
      : toolkit_(toolkit), settings_(settings), files_(files) {}
  FolderChoosers(const FolderChoosers&) = delete;
  FolderChoosers& operator=(const FolderChoosers&) = delete;
  // Stops the list thread and waits for it. Its filling may be waiting for the window
  // thread, so destroy this on the window thread only once the window has closed (the
  // toolkit then answers at once), or when IsFilling() is false.
  ~FolderChoosers();

  // Handlers of the two buttons' clicks, on the window thread.
  void ChooseSaveFolder();
  void ChoosePictureFolder();

  // The picture folder as if chosen with its button, without the browser: folder (a
  // text ending in "/") is listed, or with givenFiles (paths as the file system holds
  // them) just the pictures among those files. A folder is listed with its whole tree
  // while 包含子文件夹 is ticked.
  void OpenPictureFolder(Text folder, std::vector<std::string> givenFiles = {});

  // Whether a chosen folder is still being listed.
  bool IsFilling() const;

 private:
  void ServeFillings();
  void ListPictureFolder(std::vector<std::string> givenFiles);
  Text BrowseStart(std::string_view box);

  Toolkit& toolkit_;
  engine::JobSettingsStore& settings_;
  engine::FileList& files_;

  mutable std::mutex mutex_;
  std::condition_variable requested_;
  std::optional<PictureListing> pending_;  // the latest choice, not yet being listed
  bool filling_ = false;
  bool shuttingDown_ = false;
  // Raised when a newer choice or the shutdown makes the running filling pointless.
  std::atomic<bool> supersede_{false};
  std::thread listThread_;  // started by the first picture-folder choice
};

}  // namespace bj::ui
