// The whole main program: the values every part shares, the main window, and what
// happens when the window opens and when it closes.
//
// Opening restricts the program to the first processor (the workers it starts keep
// the whole machine), claims the result lock and the result box endpoint under a
// number no other running copy holds, restores the settings, and writes the worker
// file. Closing stops the batch and the listing first, so that no thread touches a
// control or a lock after it is gone, then gives the number back, saves the settings
// and removes the worker file. Workers still converting finish their one file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/file_list.h"
#include "engine/job_settings.h"
#include "main/preview/preview.h"
#include "main/preview/zoom.h"
#include "main/ui/batch_state.h"
#include "main/ui/folder_choosers.h"
#include "main/ui/main_window.h"
#include "main/ui/picture_drop.h"
#include "main/ui/qt_translations.h"
#include "main/ui/window_batch.h"
#include "main/ui/window_thread_post.h"
#include "platform/endpoint_claim.h"
#include "platform/text.h"

namespace bj::ui {

// The main window's outer height once open: the preview group below it stays out of
// sight until a preview shows it.
inline constexpr int kOpenWindowHeight = 501;

class Application {
 public:
  // On the window thread after the QApplication. The window is built hidden, with
  // every handler attached.
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the window's created handler, then shows it. Paths it is opened with (program
  // texts, absolute; a file manager's "Open with") are then taken as a drop on it.
  void Open(const std::vector<Text>& paths = {});

  MainWindow& window() { return window_; }
  QtToolkit& toolkit() { return window_.toolkit(); }

  // Set while the window is open; empty when the private runtime folder or the
  // configuration folder cannot be used.
  const Text& workerPath() const { return workerPath_; }
  const Text& settingsPath() const { return settingsPath_; }
  // The number of this copy's result lock and result box; 0 before the window opens
  // and after it has closed.
  std::int32_t endpointId() const { return claim_ ? claim_->id() : 0; }
  // The preview, once the window has opened with a runtime folder to work in.
  const preview::Preview* preview() const { return preview_ ? &*preview_ : nullptr; }
  // Whether a batch was started and has not ended yet.
  bool BatchRunning() const { return batch_ && batch_->Busy(); }

 private:
  void OnCreated();
  void OnWillBeDestroyed();

  // First, so that every dialog Qt draws speaks the user's language.
  QtTranslations qtTranslations_;
  BatchState state_;
  engine::JobSettingsStore settings_;
  engine::FileList files_;
  MainWindow window_;
  WindowThreadPost post_;
  preview::Zoom zoom_;
  std::optional<FolderChoosers> choosers_;
  std::optional<PictureDrop> drop_;

  Text settingsPath_;
  Text workerPath_;
  std::optional<EndpointClaim> claim_;
  // After everything it refers to, so that its threads end first.
  std::optional<WindowBatch> batch_;
  std::optional<preview::Preview> preview_;
};

}  // namespace bj::ui
