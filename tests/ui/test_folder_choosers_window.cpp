// The folder buttons and the list filling driven through the real main window, as a
// user clicks them; only the modal folder browser is answered by the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/file_list.h"
#include "engine/job_settings.h"
#include "main/toolkit/job_settings_controls.h"
#include "main/ui/batch_state.h"
#include "main/ui/folder_choosers.h"
#include "main/ui/main_window.h"

namespace bj::ui {

namespace {

// Joins a real main window to the choosers through the same two buttons a user clicks. Tests set
// answer_ before clicking, pump the event loop until the listing ends, and then read the controls,
// the settings and the file list.
class ChoosersWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/choosers_window_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    choosers_.emplace(toolkit(), settings_, files_);
    toolkit().On("按钮图片目录", ui::Event::Clicked, [this] { choosers_->ChoosePictureFolder(); });
    toolkit().On("按钮保存目录", ui::Event::Clicked, [this] { choosers_->ChooseSaveFolder(); });
    // Replaces the modal browser, which would block the test. It records what it was asked and
    // returns answer_ as it stands at the time of the click.
    toolkit().SetFolderChooser([this](std::string_view title, std::string_view startFolder) {
      titles_.push_back(Text(title));
      startFolders_.push_back(Text(startFolder));
      return answer_;
    });
    window_.Open();
  }
  void TearDown() override {
    // The order matters: destroying the choosers joins the list thread, and this thread cannot
    // pump events during a join, so the listing is finished first. The folder is removed last,
    // when nothing reads it any more.
    PumpUntilListed();
    choosers_.reset();
    std::filesystem::remove_all(root_);
  }

  ui::QtToolkit& toolkit() { return window_.toolkit(); }

  Text MakeFolder(const std::string& name, int pictures, const char* extra = nullptr) {
    std::filesystem::create_directory(root_ + "/" + name);
    // Names run from p0.jpg up to one below the count, so 40 pictures end at p39.jpg.
    for (int i = 0; i < pictures; ++i) Touch(name + "/p" + std::to_string(i) + ".jpg");
    if (extra != nullptr) Touch(name + "/" + extra);
    return root_ + "/" + name;
  }
  void Touch(const std::string& path) {
    const int fd = ::open((root_ + "/" + path).c_str(), O_CREAT | O_WRONLY, 0644);
    // A failure leaves only this function; a calling MakeFolder carries on with the next file.
    ASSERT_GE(fd, 0) << path;
    ::close(fd);
  }

  void Click(std::string_view button) {
    // The cast is unchecked, so the name must be that of a button.
    QTest::mouseClick(static_cast<QAbstractButton*>(toolkit().ControlWidget(button)),
                      Qt::LeftButton);
  }
  // The window thread keeps running its loop while the list thread fills the list.
  void PumpUntilListed() {
    // Tests the optional first, since the closing test has already emptied it when TearDown calls
    // this.
    while (choosers_ && choosers_->IsFilling()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }

  std::string root_;
  Text answer_;
  std::vector<Text> titles_;
  std::vector<Text> startFolders_;
  engine::JobSettingsStore settings_;
  engine::FileList files_;
  BatchState state_;
  MainWindow window_{state_};
  // An optional, so that SetUp can create it and a test can end it early. As the last member it is
  // also destroyed before the window, settings and file list it works on.
  std::optional<FolderChoosers> choosers_;
};

TEST_F(ChoosersWindowTest, ChosenFolderFillsTheListRowByRow) {
  // Forty JPEGs and one PNG give the 41 rows expected below.
  answer_ = MakeFolder("pics", 40, "b.PNG");
  Click("按钮图片目录");
  PumpUntilListed();

  const Text folder = root_ + "/pics/";
  EXPECT_EQ(titles_, std::vector<Text>{"选择要处理的文件目录"});
  EXPECT_EQ(toolkit().GetText("编辑框图片目录"), folder);
  EXPECT_EQ(toolkit().GetText("编辑框保存目录"), folder);
  EXPECT_EQ(settings_.Snapshot().pictureFolder, folder);
  ASSERT_EQ(files_.Count(), 41);
  ASSERT_EQ(toolkit().RowCount("超级列表框1"), 41);
  for (int r = 1; r <= 41; ++r) {
    // Rows and columns of the control count from 0, but file entries and the shown numbers from 1.
    ASSERT_EQ(toolkit().GetCell("超级列表框1", r - 1, 0), IntToText(r));
    ASSERT_EQ(toolkit().GetCell("超级列表框1", r - 1, 1), files_.Entry(r).path);
  }
  // By name b.PNG would precede p0.jpg, so its last place shows that the kind of file decides
  // first.
  EXPECT_EQ(files_.Entry(41).path, folder + "b.PNG");  // after every JPG
  EXPECT_TRUE(toolkit().IsVisible("超级列表框1"));
  EXPECT_TRUE(toolkit().IsEnabled("按钮开始"));
  EXPECT_EQ(toolkit().GetText("按钮开始"), "开始处理");
}

TEST_F(ChoosersWindowTest, FolderWithoutPicturesSaysSoWhereTheListStands) {
  // Fills the list first, so the zero rows further down show that the old ones were removed.
  answer_ = MakeFolder("full", 3);
  Click("按钮图片目录");
  PumpUntilListed();
  answer_ = MakeFolder("empty", 0, "d.txt");
  Click("按钮图片目录");
  PumpUntilListed();
  EXPECT_EQ(toolkit().RowCount("超级列表框1"), 0);
  EXPECT_EQ(files_.Count(), 0);
  EXPECT_FALSE(toolkit().IsEnabled("按钮开始"));
  EXPECT_EQ(toolkit().GetText("按钮开始"), "开始处理");
  EXPECT_FALSE(toolkit().IsVisible("超级列表框1"));
  EXPECT_TRUE(toolkit().IsVisible("透明标签4"));
  EXPECT_EQ(toolkit().GetText("透明标签4"), "没有找到图片");
}

TEST_F(ChoosersWindowTest, CancelledSaveBrowserLeavesASlash) {
  // An empty answer is how a cancelled browser is reported here.
  answer_ = "";
  Click("按钮保存目录");
  EXPECT_EQ(titles_, std::vector<Text>{"选择要保存处理后的文件目录"});
  EXPECT_EQ(toolkit().GetText("编辑框保存目录"), "/");
  EXPECT_EQ(settings_.Snapshot().saveFolder, "/");
}

enum class BoxHolds { kExistingFolder, kMissingFolder, kAFile, kNothing };

struct StartCase {
  const char* name;
  const char* button;
  const char* box;
  BoxHolds holds;
  bool opensAtTheBox;  // else at home
};

class BrowserStartTest : public ChoosersWindowTest,
                         public ::testing::WithParamInterface<StartCase> {
 protected:
  void SetUp() override {
    // Comes first because MakeFolder needs the temporary root that the base class creates.
    ChoosersWindowTest::SetUp();
    // Stays empty when HOME is not set, which lets TearDown tell an unset variable from an empty
    // one and remove it again.
    if (const char* home = std::getenv("HOME")) savedHome_ = home;
    home_ = MakeFolder("home", 0);
    ::setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    // HOME is put back before the base class deletes the folder it points to.
    if (savedHome_) {
      ::setenv("HOME", savedHome_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
    ChoosersWindowTest::TearDown();
  }

  std::optional<std::string> savedHome_;
  std::string home_;
};

// Each browser opens where the user already is: the folder in the box beside its
// button when that is a folder, otherwise the home folder.
TEST_P(BrowserStartTest, OpensAtTheBoxFolderWhenItExistsElseAtHome) {
  const StartCase& c = GetParam();
  Text inBox;
  switch (c.holds) {
    case BoxHolds::kExistingFolder:
      inBox = MakeFolder("where", 0) + "/";
      break;
    case BoxHolds::kMissingFolder:
      inBox = root_ + "/gone/";
      break;
    case BoxHolds::kAFile:
      // The path exists but is no folder, so a check for mere existence would wrongly open the
      // browser there.
      Touch("file.jpg");
      inBox = root_ + "/file.jpg";
      break;
    case BoxHolds::kNothing:
      break;
  }
  toolkit().SetText(c.box, inBox);
  // Differs from both possible start folders, so the recorded start cannot be mistaken for the
  // answer.
  answer_ = MakeFolder("answer", 1);
  Click(c.button);
  PumpUntilListed();
  ASSERT_EQ(startFolders_.size(), 1u);
  // The home folder is passed with a slash added, although HOME was set without one.
  EXPECT_EQ(startFolders_[0], c.opensAtTheBox ? inBox : home_ + "/");
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BrowserStartTest,
    ::testing::Values(
        StartCase{"PictureFolder", "按钮图片目录", "编辑框图片目录", BoxHolds::kExistingFolder,
                  true},
        StartCase{"PictureMissing", "按钮图片目录", "编辑框图片目录", BoxHolds::kMissingFolder,
                  false},
        StartCase{"PictureFile", "按钮图片目录", "编辑框图片目录", BoxHolds::kAFile, false},
        StartCase{"PictureEmpty", "按钮图片目录", "编辑框图片目录", BoxHolds::kNothing, false},
        StartCase{"SaveFolder", "按钮保存目录", "编辑框保存目录", BoxHolds::kExistingFolder, true},
        StartCase{"SaveMissing", "按钮保存目录", "编辑框保存目录", BoxHolds::kMissingFolder, false},
        StartCase{"SaveEmpty", "按钮保存目录", "编辑框保存目录", BoxHolds::kNothing, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ChoosersWindowTest, WindowClosingDuringAFillingEndsTheListThread) {
  answer_ = MakeFolder("many", 3000);
  Click("按钮图片目录");
  // One turn of the loop, not a full pump, so that closing is likely to meet a listing still under
  // way among the 3000 files.
  QCoreApplication::processEvents();
  toolkit().CloseMainWindow();
  choosers_.reset();  // joins the list thread: its calls now return at once
  // Getting this far is the result: a list thread that never ended would have kept the reset above
  // from returning.
  SUCCEED();
}

// Settings stay live during a batch: the window thread reads the boxes again and again
// while job threads copy the record; every copy is one whole reading.
TEST_F(ChoosersWindowTest, SettingsCopiedDuringReadingsAreWhole) {
  // Writes one of two complete sets of values, in which every control differs, so that a mixture
  // of the two can be recognised.
  const auto show = [&](const char* folder, const char* number, int ticked) {
    toolkit().SetText("编辑框图片目录", folder);
    toolkit().SetText("编辑框保存目录", folder);
    toolkit().SetChecked("选择框修改尺寸", ticked);
    toolkit().SetChecked("选择框保持宽高比例", ticked);
    for (const char* box :
         {"编辑框文件大小", "编辑框图像质量", "编辑框最大高度", "编辑框最大宽度"}) {
      toolkit().SetText(box, number);
    }
  };
  // Accepts a copy only if all its fields belong to the same set. For example, folder "/二/" with
  // quality 1 matches neither and counts as torn. sizeFilterOn has no control of its own in show;
  // it is expected off with size 1 and on with size 22.
  const auto whole = [](const engine::JobSettings& s) {
    const bool first = s.pictureFolder == "/一/" && s.saveFolder == "/一/" && !s.resize &&
                       !s.keepAspect && s.minimumSize == 1 && !s.sizeFilterOn && s.quality == 1 &&
                       s.maxHeight == 1 && s.maxWidth == 1;
    const bool second = s.pictureFolder == "/二/" && s.saveFolder == "/二/" && s.resize &&
                        s.keepAspect && s.minimumSize == 22 && s.sizeFilterOn && s.quality == 22 &&
                        s.maxHeight == 22 && s.maxWidth == 22;
    return first || second;
  };
  // The record must hold a complete set before the threads start, or copies of its initial values
  // would be counted as torn.
  show("/一/", "1", 0);
  ReadJobSettings(toolkit(), settings_);

  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::vector<std::jthread> jobs;
  for (int t = 0; t < 3; ++t) {
    jobs.emplace_back([&] {
      while (!done) {
        // The threads only count; the check itself is made on the main thread after they have
        // ended.
        if (!whole(settings_.Snapshot())) ++torn;
      }
    });
  }
  for (int i = 0; i < 300; ++i) {
    // Pass 0 writes the second set because the record already holds the first, so each pass
    // changes every field.
    if (i % 2 == 0) {
      show("/二/", "22", 1);
    } else {
      show("/一/", "1", 0);
    }
    ReadJobSettings(toolkit(), settings_);
  }
  done = true;
  // Destroying the jthreads joins them, which ends only because done was set before. The count is
  // final after this.
  jobs.clear();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace bj::ui
