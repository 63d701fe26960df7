#include "main/ui/application.h"

#include "engine/embedded_worker.h"
#include "main/preview/caption_key.h"
#include "main/toolkit/main_window_names.h"
#include "main/ui/caption_drawing.h"
#include "main/ui/settings_persistence.h"
#include "platform/file.h"
#include "platform/processor_affinity.h"
#include "platform/runtime_dir.h"
#include "platform/settings_path.h"

namespace bj::ui {

Application::Application() : window_(state_), zoom_(window_.toolkit(), files_) {
  QtToolkit& toolkit = window_.toolkit();
  toolkit.On(kMainWindow, Event::Created, [this] { OnCreated(); });
  toolkit.On(kMainWindow, Event::WillBeDestroyed, [this] { OnWillBeDestroyed(); });

  choosers_.emplace(toolkit, settings_, files_);
  toolkit.On(names::kPictureFolderButton, Event::Clicked, [this] {
    if (choosers_) choosers_->ChoosePictureFolder();
  });
  toolkit.On(names::kSaveFolderButton, Event::Clicked, [this] {
    if (choosers_) choosers_->ChooseSaveFolder();
  });
  preview::AttachZoomHandlers(toolkit, zoom_);
  drop_.emplace(toolkit, *choosers_);
  toolkit.SetDropHandler([this](const std::vector<Text>& paths, bool drop) {
    if (!drop_) return false;
    return drop ? drop_->Drop(paths) : drop_->Accepts(paths);
  });
}

void Application::Open(const std::vector<Text>& paths) {
  window_.Open();
  if (!paths.empty() && drop_ && window_.toolkit().IsMainWindowOpen()) drop_->Drop(paths);
}

void Application::OnCreated() {
  QtToolkit& toolkit = window_.toolkit();

  // Every thread the program starts from here on inherits the one processor, which
  // leaves the rest of the machine to the workers.
  SetProcessorMask(1);

  // The list lock lives in the batch state. The result lock and the result box are
  // named by one number; the engine listens on the box at once.
  const RuntimeDir runtime = PrivateRuntimeDir();
  const Text runtimeFolder = runtime.status == RuntimeDirStatus::kReady ? runtime.path : Text();
  if (!runtimeFolder.empty()) workerPath_ = runtimeFolder + Text(engine::kWorkerFileName);
  claim_.emplace(EndpointClaim::Claim());
  batch_.emplace(toolkit, settings_, files_, state_, window_.AutoScrollFlag(), workerPath_,
                 claim_->id(), static_cast<std::uint32_t>(claim_->id()), post_.Poster());
  batch_->Attach();

  // The preview's working file is fixed before the settings are restored, since
  // restoring them may already run a preview.
  settingsPath_ = SettingsFilePath();
  preview_.emplace(toolkit, settings_, files_, runtimeFolder,
                   preview::ReadCaptionKey(settingsPath_), DrawCaptionOnSurface);
  preview::AttachPreviewHandlers(toolkit, *preview_);

  toolkit.SetHeight(kMainWindow, kOpenWindowHeight);
  // From that size up the user may make the window larger: the list takes the room.
  toolkit.MainForm()->AllowGrowing();
  // Automatic scrolling is on from the window's start (MainWindow::AutoScrollFlag).

  // Each edit box the settings restore would preview the sample on its own. Held, the
  // preview runs once with all of them, and only once the window is on the screen, so
  // that opening never waits for it.
  preview_->HoldSamplePreviews();
  LoadSettings(toolkit, settingsPath_);
  // A quality stored outside what the slider can show (typed by hand into the file, or
  // kept by an older version) would fail every file: it settles as leaving the box does.
  preview_->OnQualityLostFocus();
  toolkit.MainForm()->SetFirstFrameHandler([this] {
    if (!window_.toolkit().IsMainWindowOpen()) return;
    if (preview_) preview_->ReleaseSamplePreviews();
    // Once the window is on the screen, so that opening never waits for the writing. A
    // batch started before that writes the worker itself when it finds none. Through a
    // temporary file and a rename: workers of another copy that still run from the old
    // file keep it.
    if (!workerPath_.empty()) engine::DeployWorker(workerPath_);
  });
}

void Application::OnWillBeDestroyed() {
  // The toolkit already answers other threads at once, so the batch and the listing
  // end without waiting for this thread; only then do the locks go.
  if (batch_) batch_->Stop();
  drop_.reset();
  choosers_.reset();
  claim_.reset();

  SaveSettings(window_.toolkit(), settingsPath_);

  // A worker of another copy that still runs from it keeps its own open file.
  if (!workerPath_.empty()) RemoveFile(workerPath_);
}

}  // namespace bj::ui
