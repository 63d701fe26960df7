/*
 * Checks how choosing a folder changes the path boxes, the stored settings, the file list and the
 * visible rows, using a fake toolkit in place of a window. A test queues the browser's answer,
 * calls one of the two choose methods and compares the results. Choosing a picture folder also
 * starts a listing on another thread, so rows and file entries may be read only once IsFilling()
 * has turned false. Boxes and settings are already up to date when the call returns. The
 * parameterised tests use local objects and need no real folder, while the fixture builds its
 * folders under a temporary root.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/file_list.h"
#include "engine/job_settings.h"
#include "main/ui/folder_choosers.h"
#include "tests/ui/fake_toolkit.h"

namespace bj::ui {

namespace {

class FolderChoosersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty is treated like an unset one.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/choosers_XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer, and root_ can be
    // copied only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  // Runs before the members are destroyed, so a listing still under way would have its folder
  // deleted beneath it. Each test of this fixture therefore waits for the list before it ends.
  void TearDown() override { std::filesystem::remove_all(root_); }

  // A folder under the test's root holding the given (ASCII) files; its program text.
  Text MakeFolder(const std::string& name, std::initializer_list<const char*> files) {
    std::filesystem::create_directory(root_ + "/" + name);
    for (const char* file : files) {
      // The files stay empty: the listing is expected to go by their names.
      const int fd = ::open((root_ + "/" + name + "/" + file).c_str(), O_CREAT | O_WRONLY, 0644);
      // Not an ASSERT, because GoogleTest's fatal checks work only in functions returning void.
      EXPECT_GE(fd, 0);
      ::close(fd);
    }
    // Has no trailing slash; tests add one where they compare with stored folders.
    return root_ + "/" + name;
  }

  // The list thread calls the fake directly; wait for it to finish.
  void WaitForList() {
    while (choosers_.IsFilling()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  std::string root_;
  bj::testing::FakeToolkit window_;
  engine::JobSettingsStore settings_;
  engine::FileList files_;
  // Declared last, so it is built after the three objects passed to it and destroyed before them.
  FolderChoosers choosers_{window_, settings_, files_};
};

struct SeparatorCase {
  const char* chosen;
  const char* box;
};

class SeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(SeparatorTest, SaveFolderEndsInOneSlash) {
  bj::testing::FakeToolkit window;
  engine::JobSettingsStore settings;
  engine::FileList files;
  FolderChoosers choosers(window, settings, files);
  window.AnswerBrowser(GetParam().chosen);
  choosers.ChooseSaveFolder();
  EXPECT_EQ(window.GetText("编辑框保存目录"), GetParam().box);
  EXPECT_EQ(settings.Snapshot().saveFolder, GetParam().box);
  EXPECT_EQ(window.BrowseTitles(), std::vector<Text>{"选择要保存处理后的文件目录"});
}

TEST_P(SeparatorTest, PictureFolderEndsInOneSlashAndFillsAnEmptySaveFolder) {
  bj::testing::FakeToolkit window;
  engine::JobSettingsStore settings;
  engine::FileList files;
  {
    // The checks in this block do not wait for the listing, which for "/" would read the real root
    // folder.
    FolderChoosers choosers(window, settings, files);
    window.AnswerBrowser(GetParam().chosen);
    choosers.ChoosePictureFolder();
    EXPECT_EQ(window.GetText("编辑框图片目录"), GetParam().box);
    EXPECT_EQ(window.GetText("编辑框保存目录"), GetParam().box);
    EXPECT_EQ(settings.Snapshot().pictureFolder, GetParam().box);
    EXPECT_EQ(settings.Snapshot().saveFolder, GetParam().box);
    EXPECT_EQ(window.BrowseTitles(), std::vector<Text>{"选择要处理的文件目录"});
  }  // stops the listing of whatever folder that was
}

// A missing slash is added, an existing one is not doubled, and an empty answer also becomes "/".
INSTANTIATE_TEST_SUITE_P(
    Choices, SeparatorTest,
    ::testing::Values(SeparatorCase{"/nonexistent/pics", "/nonexistent/pics/"},
                      SeparatorCase{"/nonexistent/pics/", "/nonexistent/pics/"},
                      SeparatorCase{"/", "/"}, SeparatorCase{"", "/"}));  // cancelled

TEST_F(FolderChoosersTest, KeepsAChosenSaveFolder) {
  window_.SetText("编辑框保存目录", "/out/");
  window_.AnswerBrowser(MakeFolder("pics", {}));
  choosers_.ChoosePictureFolder();
  WaitForList();
  EXPECT_EQ(window_.GetText("编辑框保存目录"), "/out/");
  // Only the box was written above, so this shows that choosing a picture folder copies the save
  // box into the settings too.
  EXPECT_EQ(settings_.Snapshot().saveFolder, "/out/");
  EXPECT_EQ(settings_.Snapshot().pictureFolder, root_ + "/pics/");
}

TEST_F(FolderChoosersTest, ListsJpegsThenPngsAsNumberedRowsWithFullPaths) {
  // Deliberately out of order and in mixed case. Expected are a.jpg, c.JPG and d.jpeg, then b.PNG,
  // with e.txt left out; sorting by name alone would put b.PNG second.
  const Text folder = MakeFolder("pics", {"b.PNG", "a.jpg", "c.JPG", "d.jpeg", "e.txt"}) + "/";
  window_.AnswerBrowser(folder);
  choosers_.ChoosePictureFolder();
  WaitForList();

  ASSERT_EQ(files_.Count(), 4);
  EXPECT_EQ(files_.Entry(3), (engine::ListedFile{folder + "d.jpeg", folder + "d.jpeg"}));
  EXPECT_EQ(files_.Entry(4).path, folder + "b.PNG");
  const auto rows = window_.Rows();
  ASSERT_EQ(rows.size(), 4u);
  for (int r = 1; r <= 4; ++r) {
    // Entries and displayed numbers count from 1, while the vector of rows counts from 0.
    EXPECT_EQ(rows[r - 1].cells[0], IntToText(r));
    EXPECT_EQ(rows[r - 1].cells[1], files_.Entry(r).path);
    EXPECT_EQ(rows[r - 1].cells[2], "");
  }
  // Numbers just outside 1 to Count() give an empty entry instead of failing.
  EXPECT_EQ(files_.Entry(0), engine::ListedFile{});
  EXPECT_EQ(files_.Entry(5), engine::ListedFile{});
  EXPECT_TRUE(window_.IsVisible("超级列表框1"));
  EXPECT_TRUE(window_.IsEnabled("按钮开始"));
  EXPECT_EQ(window_.GetText("按钮开始"), "开始处理");
  // Rows arrived behind a hidden list, with the start button disabled and telling why.
  EXPECT_EQ(window_.RowsAddedWhileShown(), 0);
  EXPECT_EQ(window_.RowsAddedWhileStartEnabled(), 0);
  EXPECT_EQ(window_.RowsAddedUnderOtherCaption(), 0);
}

TEST_F(FolderChoosersTest, FolderWithoutPicturesAfterAFilledOneSaysSoAndLeavesStartDisabled) {
  window_.AnswerBrowser(MakeFolder("full", {"a.jpg"}));
  choosers_.ChoosePictureFolder();
  WaitForList();
  // Makes sure the button was enabled, so that finding it disabled later is the effect of the
  // second folder.
  ASSERT_TRUE(window_.IsEnabled("按钮开始"));

  window_.AnswerBrowser(MakeFolder("empty", {"notes.txt"}));
  choosers_.ChoosePictureFolder();
  WaitForList();
  EXPECT_EQ(files_.Count(), 0);
  EXPECT_TRUE(window_.Rows().empty());
  // The label beneath the hidden list view says so where the list stands.
  EXPECT_FALSE(window_.IsVisible("超级列表框1"));
  EXPECT_EQ(window_.GetText("透明标签4"), "没有找到图片");
  EXPECT_FALSE(window_.IsEnabled("按钮开始"));
  EXPECT_EQ(window_.GetText("按钮开始"), "开始处理");

  // The next folder with pictures shows its list again.
  window_.AnswerBrowser(MakeFolder("again", {"b.jpg"}));
  choosers_.ChoosePictureFolder();
  WaitForList();
  EXPECT_TRUE(window_.IsVisible("超级列表框1"));
  EXPECT_TRUE(window_.IsEnabled("按钮开始"));
}

// The folder button stays usable while a list is being built; whatever the timing,
// the list ends up showing exactly the folder chosen last.
TEST_F(FolderChoosersTest, ChoosingAgainDuringAFillingListsOnlyTheLatestFolder) {
  std::vector<std::string> many;
  // Enough files that the second choice has a good chance of arriving while the first listing is
  // still running.
  for (int i = 0; i < 3000; ++i) many.push_back("m" + std::to_string(i) + ".jpg");
  std::filesystem::create_directory(root_ + "/many");
  for (const std::string& name : many) {
    const int fd = ::open((root_ + "/many/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  const Text few = MakeFolder("few", {"x.png", "y.jpg"}) + "/";
  for (int round = 0; round < 5; ++round) {
    window_.AnswerBrowser(root_ + "/many");
    choosers_.ChoosePictureFolder();
    // Round 0 chooses again at once and later rounds wait 1 to 4 ms, so the second choice meets
    // the first listing at different stages.
    if (round > 0) std::this_thread::sleep_for(std::chrono::milliseconds(round));
    window_.AnswerBrowser(few);
    choosers_.ChoosePictureFolder();
    WaitForList();
    const auto rows = window_.Rows();
    ASSERT_EQ(rows.size(), 2u) << "round " << round;
    EXPECT_EQ(rows[0].cells[0], "1");
    // y.jpg comes before x.png because JPEGs are listed first, whatever the names.
    EXPECT_EQ(rows[0].cells[1], few + "y.jpg");
    EXPECT_EQ(rows[1].cells[0], "2");
    EXPECT_EQ(rows[1].cells[1], few + "x.png");
    EXPECT_EQ(files_.Count(), 2);
    EXPECT_TRUE(window_.IsVisible("超级列表框1"));
    EXPECT_TRUE(window_.IsEnabled("按钮开始"));
  }
}

}  // namespace
}  // namespace bj::ui
