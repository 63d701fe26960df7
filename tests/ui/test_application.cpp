// The whole program started and closed as a user would: what the window opens with,
// the worker file and the endpoint it keeps while open, the settings it restores and
// saves, the window growing, Qt's own dialogs in the desktop's language, and closing it
// while a listing or a batch runs.
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "engine/embedded_worker.h"
#include "platform/process.h"
#include "tests/ui/application_fixture.h"

namespace bj::ui::testing {
namespace {

// This process's processors as it started, before any window restricted it.
const cpu_set_t kStartupProcessors = [] {
  cpu_set_t set;
  CPU_ZERO(&set);
  ::sched_getaffinity(0, sizeof set, &set);
  return set;
}();

bool FileHas(const std::string& path, std::string_view bytes) {
  const std::optional<Bytes> content = ReadFile(path);
  return content &&
         std::string_view(reinterpret_cast<const char*>(content->data()), content->size())
                 .find(bytes) != std::string_view::npos;
}

// The worker processes of this process that are running now.
std::vector<pid_t> RunningWorkers() {
  std::vector<pid_t> workers;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry.path().filename().c_str()));
    if (pid <= 0) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    fields >> state >> parent;
    if (parent == ::getpid() && state != 'Z' &&
        stat.substr(open + 1, close - open - 1) == "Vashtorin") {
      workers.push_back(pid);
    }
  }
  return workers;
}

TEST_F(ApplicationTest, AFirstStartOpensWithTheLayoutDefaultsAndKeepsItsFilesOnlyWhileOpen) {
  Start();
  EXPECT_EQ(toolkit().GetHeight(kMainWindow), 501);
  EXPECT_EQ(toolkit().GetText(names::kQualityBox), "60");
  EXPECT_EQ(toolkit().GetText(names::kThreadsBox), "1");
  EXPECT_EQ(toolkit().GetChecked(names::kResizeCheckBox), 0);
  const QString zoomTip = ToQString("单击我可以放大图片查看");
  EXPECT_EQ(toolkit().ControlWidget(names::kSourcePicture)->toolTip(), zoomTip);
  EXPECT_EQ(toolkit().ControlWidget(names::kResultPicture)->toolTip(), zoomTip);
  EXPECT_EQ(toolkit().ControlWidget(names::kThreadsBox)->toolTip(),
            ToQString("比较耗CPU，注意控制线程"));
  // Nothing was restored, so no preview ran.
  ASSERT_NE(app_->preview(), nullptr);
  EXPECT_TRUE(app_->preview()->converted().empty());

  // The window thread, and every thread it starts, keeps to the first processor.
  cpu_set_t processors;
  ASSERT_EQ(::sched_getaffinity(0, sizeof processors, &processors), 0);
  EXPECT_EQ(CPU_COUNT(&processors), 1);
  EXPECT_TRUE(CPU_ISSET(0, &processors));

  // The endpoint and its lock file carry this copy's number.
  const std::string id = std::to_string(app_->endpointId());
  EXPECT_GT(app_->endpointId(), 0);
  EXPECT_EQ(RuntimeFiles("box-"), std::vector<std::string>{"box-" + id});
  EXPECT_EQ(RuntimeFiles("lock-"), std::vector<std::string>{"lock-" + id});

  // The worker file, written once the window is on the screen, is the embedded worker,
  // byte for byte, for this user only, and runs.
  EXPECT_EQ(app_->workerPath(), workerFile());
  ASSERT_TRUE(PumpUntil([this] { return std::filesystem::exists(workerFile()); }));
  const std::optional<Bytes> written = ReadFile(workerFile());
  ASSERT_TRUE(written);
  const std::span<const std::uint8_t> embedded = engine::EmbeddedWorker();
  EXPECT_GT(embedded.size(), 1000u);
  EXPECT_TRUE(std::equal(written->begin(), written->end(), embedded.begin(), embedded.end()));
  struct stat status {};
  ASSERT_EQ(::stat(workerFile().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  ChildProcess worker = ChildProcess::Spawn(workerFile(), {});
  ASSERT_TRUE(worker.started());
  EXPECT_EQ(worker.Wait(), 0);

  Close();
  EXPECT_FALSE(std::filesystem::exists(workerFile()));
  EXPECT_TRUE(RuntimeFiles("box-").empty());
  EXPECT_TRUE(RuntimeFiles("lock-").empty());
  ASSERT_TRUE(std::filesystem::exists(settingsFile()));
  EXPECT_EQ(SettingsValue("编辑框", names::kQualityBox), "60");
  EXPECT_EQ(SettingsValue("选择框", names::kResizeCheckBox), "假");
  EXPECT_FALSE(FileHas(settingsFile(), "选择框1="));
  EXPECT_FALSE(FileHas(settingsFile(), "编辑框1="));
  EXPECT_FALSE(FileHas(settingsFile(), "编辑框图片目录="));
}

TEST_F(ApplicationTest, WhatTheUserLeavesInTheWindowIsThereAtTheNextStart) {
  Start();
  toolkit().SetText(names::kThreadsBox, "3");
  toolkit().SetText(names::kSaveFolderBox, "/照片/小/");
  toolkit().SetText(names::kJumpBox, "12");
  Click(names::kResizeCheckBox);
  Close();

  Start();
  EXPECT_EQ(toolkit().GetText(names::kThreadsBox), "3");
  EXPECT_EQ(toolkit().GetText(names::kSaveFolderBox), "/照片/小/");
  EXPECT_EQ(toolkit().GetChecked(names::kResizeCheckBox), 1);
  EXPECT_EQ(toolkit().GetText(names::kJumpBox), "");
}

// Every edit box the settings restore asks for a preview of the sample. The window
// opens without waiting for it, and the one preview that follows has every restored
// value.
TEST_F(ApplicationTest, RestoredSettingsPreviewTheSampleOnceAfterTheWindowIsShown) {
  WriteSettings(
      "[选择框]\r\n选择框修改尺寸=真\r\n选择框保持宽高比例=真\r\n"
      "[编辑框]\r\n编辑框图像质量=75\r\n编辑框最大高度=300\r\n编辑框最大宽度=300\r\n");

  Start();
  EXPECT_TRUE(toolkit().MainForm()->isVisible());
  EXPECT_EQ(toolkit().GetText(names::kQualityBox), "75");
  EXPECT_EQ(toolkit().GetSliderPosition(names::kQualitySlider), 75);
  const preview::Preview* preview = app_->preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->converted().empty());

  ASSERT_TRUE(PumpUntil([this] { return !toolkit().GetPicture(names::kResultPicture).empty(); }));
  EXPECT_EQ(preview->conversions(), 1u);
  EXPECT_TRUE(toolkit().IsVisible(names::kPreviewGroup));
  EXPECT_GT(preview->converted().size(), 0u);
  // Redrawn to the restored maximum width, which the edit boxes restore last.
  QImage result;
  ASSERT_TRUE(
      result.loadFromData(preview->result().data(), static_cast<int>(preview->result().size())));
  EXPECT_EQ(result.width(), 300);
}

TEST_F(ApplicationTest, AJobWritesTheWorkerFileAgainWhenItHasGone) {
  MakePictures(3, 35, 39);
  Start();
  ListPictures();
  ASSERT_TRUE(RemoveFile(workerFile()));
  Click(names::kStartButton);
  ASSERT_TRUE(PumpUntil([this] { return !app_->BatchRunning(); }));
  EXPECT_EQ(Succeeded(), 3);
  EXPECT_TRUE(std::filesystem::exists(output() + "/1003.jpg"));
  EXPECT_TRUE(std::filesystem::exists(workerFile()));
}

// Another user could plant files in a runtime folder open to others: the program then
// writes no worker file there, and every job of a batch fails instead.
TEST_F(ApplicationTest, WithoutAUsableRuntimeFolderTheWindowOpensAndEveryJobFails) {
  std::filesystem::create_directory(runtime_.folder());
  ASSERT_EQ(::chmod(runtime_.folder().c_str(), 0755), 0);
  MakePictures(2, 35, 39);
  Start();
  EXPECT_TRUE(toolkit().IsMainWindowOpen());
  EXPECT_EQ(app_->workerPath(), "");
  EXPECT_EQ(app_->endpointId(), 0);
  ListPictures();
  Click(names::kStartButton);
  ASSERT_TRUE(PumpUntil([this] { return !app_->BatchRunning(); }));
  EXPECT_EQ(Status(1), engine::kStatusUnknownFailure);
  EXPECT_EQ(Status(2), engine::kStatusUnknownFailure);
  Close();
  EXPECT_TRUE(std::filesystem::is_empty(runtime_.folder()));
  EXPECT_EQ(SettingsValue("编辑框", names::kQualityBox), "60");
}

TEST_F(ApplicationTest, WorkersHaveEveryProcessorTheProgramStartedWith) {
  if (CPU_COUNT(&kStartupProcessors) < 2) GTEST_SKIP() << "a machine of one processor";
  MakePictures(20, 600, 400);
  Start();
  ListPictures();
  toolkit().SetText(names::kThreadsBox, "2");
  std::optional<cpu_set_t> seen;
  observe_ = [&] {
    for (const pid_t pid : RunningWorkers()) {
      cpu_set_t processors;
      if (!seen && ::sched_getaffinity(pid, sizeof processors, &processors) == 0) {
        seen = processors;
      }
    }
  };
  Click(names::kStartButton);
  ASSERT_TRUE(PumpUntil([&] { return seen.has_value() || !app_->BatchRunning(); }));
  ASSERT_TRUE(seen) << "no worker was seen running";
  EXPECT_TRUE(CPU_EQUAL(&*seen, &kStartupProcessors));
}

// Where a control of the window stands.
QRect Geometry(QtToolkit& toolkit, std::string_view name) {
  return toolkit.ControlWidget(name)->geometry();
}

// The size it opens at is the smallest; grown, by the user or maximised, the list takes
// the room, its status column the width, and the settings and the preview keep their
// place; the size it is left at is where the next start opens.
TEST_F(ApplicationTest, AGrownWindowGivesTheListTheRoomAndOpensAtThatSizeAgain) {
  WriteSettings("[编辑框]\n编辑框线程=2\n");  // a file from before the window could grow
  Start();
  Form* form = toolkit().MainForm();
  EXPECT_EQ(toolkit().GetWidth(kMainWindow), 640);
  EXPECT_EQ(toolkit().GetHeight(kMainWindow), 501);
  EXPECT_EQ(form->minimumSize(), form->size());
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  auto* list = static_cast<QTreeWidget*>(toolkit().ControlWidget(names::kFileList));
  const QRect listAtFirst = list->geometry();
  EXPECT_EQ(listAtFirst, QRect(3, 237, 627, 232));
  EXPECT_EQ(list->columnWidth(2), 155);
  const QRect settings = Geometry(toolkit(), names::kSettingsGroup);
  const QRect preview = Geometry(toolkit(), names::kPreviewGroup);
  const QRect folderBox = Geometry(toolkit(), names::kPictureFolderBox);
  const QRect folderButton = Geometry(toolkit(), names::kSaveFolderButton);
  const QRect subfoldersBox = Geometry(toolkit(), names::kIncludeSubfoldersCheckBox);
  const QRect keepDatesBox = Geometry(toolkit(), names::kKeepDatesCheckBox);
  const QRect canvas = Geometry(toolkit(), names::kCanvas);

  constexpr int kWider = 120;
  constexpr int kTaller = 80;
  form->resize(form->width() + kWider, form->height() + kTaller);  // as the user drags it
  ASSERT_TRUE(PumpUntil([&] { return list->width() == listAtFirst.width() + kWider; }));
  EXPECT_EQ(list->geometry(), listAtFirst.adjusted(0, 0, kWider, kTaller));
  EXPECT_EQ(list->columnWidth(2), 155 + kWider);
  EXPECT_EQ(list->columnWidth(1), 380);
  EXPECT_EQ(Geometry(toolkit(), names::kSettingsGroup), settings);
  EXPECT_EQ(Geometry(toolkit(), names::kPreviewGroup), preview);
  EXPECT_EQ(Geometry(toolkit(), names::kPictureFolderBox), folderBox.adjusted(0, 0, kWider, 0));
  EXPECT_EQ(Geometry(toolkit(), names::kSaveFolderButton), folderButton.translated(kWider, 0));
  // The check boxes beside the folder boxes stay beside them.
  EXPECT_EQ(Geometry(toolkit(), names::kIncludeSubfoldersCheckBox),
            subfoldersBox.translated(kWider, 0));
  EXPECT_EQ(Geometry(toolkit(), names::kKeepDatesCheckBox), keepDatesBox.translated(kWider, 0));
  // Still below what the window shows.
  EXPECT_EQ(Geometry(toolkit(), names::kCanvas), canvas.translated(0, kTaller));
  EXPECT_GE(Geometry(toolkit(), names::kCanvas).top(), form->height());

  form->resize(100, 100);  // no smaller than it opened
  ASSERT_TRUE(PumpUntil([&] { return list->geometry() == listAtFirst; }));
  EXPECT_EQ(toolkit().GetWidth(kMainWindow), 640);
  EXPECT_EQ(toolkit().GetHeight(kMainWindow), 501);

  form->showMaximized();
  ASSERT_TRUE(PumpUntil([&] { return list->width() > listAtFirst.width(); }));
  form->showNormal();
  form->resize(form->minimumWidth() + kWider, form->minimumHeight() + kTaller);
  ASSERT_TRUE(PumpUntil([&] { return list->width() == listAtFirst.width() + kWider; }));
  Close();
  EXPECT_EQ(SettingsValue("窗口", "窗口大小"), "760,581");
  EXPECT_EQ(SettingsValue("编辑框", names::kThreadsBox), "2");

  Start();
  EXPECT_EQ(toolkit().GetWidth(kMainWindow), 760);
  EXPECT_EQ(toolkit().GetHeight(kMainWindow), 581);
  list = static_cast<QTreeWidget*>(toolkit().ControlWidget(names::kFileList));
  ASSERT_TRUE(PumpUntil([&] { return list->width() == listAtFirst.width() + kWider; }));
  EXPECT_EQ(list->height(), listAtFirst.height() + kTaller);
  // Still the smallest it may be made.
  EXPECT_EQ(toolkit().MainForm()->minimumSize(), QSize(640 - 6, 501 - 28));
}

// A size the file holds that the screen cannot show, or that is no size at all, opens
// within the screen, or at the size the window opens at.
TEST_F(ApplicationTest, AStoredSizeOpensWithinTheScreenAndNoSmallerThanTheWindow) {
  WriteSettings("[窗口]\n窗口大小=99999,99999\n");
  Start();
  const Area screen = toolkit().AvailableScreenArea();
  ASSERT_GT(screen.width, 640);
  EXPECT_EQ(toolkit().GetWidth(kMainWindow), screen.width);
  EXPECT_EQ(toolkit().GetHeight(kMainWindow), screen.height);
  EXPECT_EQ(toolkit().GetLeft(kMainWindow), screen.left);
  Close();

  for (const char* stored : {"10,10", "wide,tall", "700", ""}) {
    WriteSettings("[窗口]\n窗口大小=" + std::string(stored) + "\n");
    Start();
    EXPECT_EQ(toolkit().GetWidth(kMainWindow), 640) << stored;
    EXPECT_EQ(toolkit().GetHeight(kMainWindow), 501) << stored;
    Close();
  }
}

struct DesktopLanguage {
  const char* name;
  const char* locale;
  bool chinese;  // Qt's translation for it, else Qt's English
};

class FolderChooserLanguageTest : public ApplicationTest,
                                  public ::testing::WithParamInterface<DesktopLanguage> {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    QLocale::setDefault(QLocale(GetParam().locale));
  }
  void TearDown() override {
    ApplicationTest::TearDown();
    QLocale::setDefault(QLocale::system());
  }
};

// The real folder chooser, opened with 选择 as the user opens it: its own captions are in
// the desktop's language, as Qt's translations give them.
TEST_P(FolderChooserLanguageTest, SpeaksTheDesktopsLanguage) {
  Start();
  toolkit().SetFolderChooser({});
  QString lookIn;
  QString accept;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    lookIn = dialog->labelText(QFileDialog::LookIn);
    accept = dialog->labelText(QFileDialog::Accept);
    dialog->reject();
  });
  answer.start(5);
  Click(names::kSaveFolderButton);  // returns once the chooser is answered
  answer.stop();
  ASSERT_FALSE(lookIn.isEmpty());

  QTranslator qt;
  const bool translated =
      qt.load(QLocale(GetParam().locale), "qtbase", "_",
              QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (GetParam().chinese) {
    ASSERT_TRUE(translated) << "qt6-translations-l10n is not installed";
    const QString chinese = qt.translate("QFileDialog", "Look in:");
    ASSERT_FALSE(chinese.isEmpty());
    EXPECT_EQ(lookIn, chinese);
    EXPECT_NE(accept, "&Choose");
    EXPECT_FALSE(accept.isEmpty());
  } else {
    EXPECT_EQ(lookIn, "Look in:");
    EXPECT_EQ(accept, "&Choose");
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, FolderChooserLanguageTest,
                         ::testing::Values(DesktopLanguage{"Chinese", "zh_CN", true},
                                           DesktopLanguage{"English", "en_US", false},
                                           DesktopLanguage{"C", "C", false}),
                         [](const auto& param) { return std::string(param.param.name); });

enum class Work { kListing, kBatch };

struct CloseCase {
  const char* name;
  Work work;
};

class ClosingWhileBusyTest : public ApplicationTest,
                             public ::testing::WithParamInterface<CloseCase> {};

// The program ends at once, with its settings saved and its files gone; workers that
// were converting finish their file.
TEST_P(ClosingWhileBusyTest, EndsCleanlyWithTheSettingsSaved) {
  if (GetParam().work == Work::kListing) {
    for (int i = 0; i < 3000; ++i) {
      std::ofstream(pictures() + "/" + std::to_string(i) + ".jpg") << "x";
    }
  } else {
    MakePictures(50, 300, 200);
  }
  Start();
  toolkit().SetText(names::kThreadsBox, "2");
  if (GetParam().work == Work::kListing) {
    chooserAnswer_ = pictures();
    Click(names::kPictureFolderButton);
  } else {
    ListPictures();
    Click(names::kStartButton);
    ASSERT_TRUE(PumpUntil([this] { return Succeeded() >= 2; }));
    ASSERT_TRUE(app_->BatchRunning());
  }

  Close();
  EXPECT_EQ(SettingsValue("编辑框", names::kThreadsBox), "2");
  EXPECT_FALSE(SettingsValue("编辑框", names::kSaveFolderBox).empty());
  EXPECT_FALSE(std::filesystem::exists(workerFile()));
  EXPECT_TRUE(RuntimeFiles("box-").empty());
  EXPECT_TRUE(RuntimeFiles("lock-").empty());

  ASSERT_TRUE(PumpUntil([] { return RunningWorkers().empty(); }));
  for (const auto& entry : std::filesystem::directory_iterator(output())) {
    const std::optional<Bytes> jpeg = ReadFile(entry.path().string());
    ASSERT_TRUE(jpeg && jpeg->size() > 4) << entry.path();
    EXPECT_EQ((*jpeg)[jpeg->size() - 2], 0xFF) << entry.path();
    EXPECT_EQ((*jpeg)[jpeg->size() - 1], 0xD9) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Work, ClosingWhileBusyTest,
                         ::testing::Values(CloseCase{"Listing", Work::kListing},
                                           CloseCase{"Batch", Work::kBatch}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bj::ui::testing
