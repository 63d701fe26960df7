// Folders and files dragged onto the real window and dropped, as a file manager's drag
// delivers them, and the program opened with paths ("Open with"), which is the same
// drop: what is listed, what is refused, and that nothing is taken during a batch.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <fstream>

#include "tests/ui/application_fixture.h"

namespace bj::ui::testing {
namespace {

QUrl FileUrl(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

class PictureDropTest : public ApplicationTest {
 protected:
  // A second folder of two pictures and a text file beside the fixture's pictures.
  std::string MakeOtherFolder() {
    const std::string folder = root_ + "/other";
    std::filesystem::create_directory(folder);
    for (const char* name : {"a.png", "b.png"}) {
      std::filesystem::copy_file(pictures() + "/1001.png", folder + "/" + name);
    }
    std::ofstream(folder + "/notes.txt") << "not a picture";
    return folder;
  }

  // Drags mime over target (the main window unless given) as the mouse enters it and,
  // when the drag is accepted there, drops it; whether it was accepted.
  bool DragAndDrop(const QMimeData& mime, QWidget* target = nullptr) {
    if (target == nullptr) target = toolkit().MainForm();
    const QPoint inside(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(inside, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(inside), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }
  bool DropUrls(const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    return DragAndDrop(mime);
  }

  void WaitForList() {
    ASSERT_TRUE(PumpUntil([this] { return toolkit().IsEnabled(names::kStartButton); }));
  }
  std::vector<Text> ListedPaths() {
    std::vector<Text> paths;
    for (int row = 0; row < RowCount(); ++row) {
      paths.push_back(toolkit().GetCell(names::kFileList, row, 1));
    }
    return paths;
  }
  Text PictureBox() { return toolkit().GetText(names::kPictureFolderBox); }
  Text SaveBox() { return toolkit().GetText(names::kSaveFolderBox); }
};

// A dropped folder lists what 选择 would list for it, and fills only an empty save folder.
TEST_F(PictureDropTest, ADroppedFolderIsListedAsIfChosen) {
  MakePictures(3, 35, 39);
  Start();
  ASSERT_TRUE(DropUrls({FileUrl(pictures())}));
  WaitForList();
  EXPECT_EQ(PictureBox(), pictures() + "/");
  EXPECT_EQ(SaveBox(), pictures() + "/");
  const std::vector<Text> dropped = ListedPaths();
  EXPECT_EQ(dropped.size(), 3u);

  toolkit().SetText(names::kSaveFolderBox, output() + "/");
  chooserAnswer_ = pictures();
  Click(names::kPictureFolderButton);  // the list empties at once, then fills again
  ASSERT_TRUE(PumpUntil([&] { return RowCount() == 3; }));
  EXPECT_EQ(ListedPaths(), dropped);

  const std::string other = MakeOtherFolder();
  ASSERT_TRUE(DropUrls({FileUrl(other)}));
  ASSERT_TRUE(PumpUntil([&] { return RowCount() == 2; }));
  EXPECT_EQ(PictureBox(), other + "/");
  EXPECT_EQ(SaveBox(), output() + "/");
}

// With 包含子文件夹 ticked, a dropped folder is listed with its tree, as if chosen.
TEST_F(PictureDropTest, WithSubfoldersTickedADroppedFolderListsItsTree) {
  MakePictures(1, 35, 39);
  std::filesystem::create_directory(pictures() + "/2024");
  std::filesystem::copy_file(pictures() + "/1001.png", pictures() + "/2024/a.png");
  Start();
  Click(names::kIncludeSubfoldersCheckBox);
  ASSERT_TRUE(DropUrls({FileUrl(pictures())}));
  WaitForList();
  EXPECT_EQ(ListedPaths(), (std::vector<Text>{"1001.png", "2024/a.png"}));
}

TEST_F(PictureDropTest, DroppedFilesOfOneFolderListJustThoseThatArePictures) {
  MakePictures(3, 35, 39);
  const std::string other = MakeOtherFolder();
  Start();
  ASSERT_TRUE(DropUrls({FileUrl(other + "/b.png"), FileUrl(other + "/notes.txt")}));
  WaitForList();
  EXPECT_EQ(ListedPaths(), std::vector<Text>{other + "/b.png"});
  EXPECT_EQ(PictureBox(), other + "/");
  EXPECT_EQ(SaveBox(), other + "/");

  // A batch of them converts just those.
  toolkit().SetText(names::kSaveFolderBox, output() + "/");
  Click(names::kStartButton);
  ASSERT_TRUE(PumpUntil([this] { return !app_->BatchRunning(); }));
  EXPECT_EQ(Succeeded(), 1);
  EXPECT_TRUE(std::filesystem::exists(output() + "/b.jpg"));
  EXPECT_FALSE(std::filesystem::exists(output() + "/a.jpg"));
}

// Dropped files stand as their folder lists them, whatever order the drag carried them in.
TEST_F(PictureDropTest, DroppedFilesAreListedInTheirFolderOrder) {
  const std::string folder = root_ + "/mixed";
  std::filesystem::create_directory(folder);
  const std::vector<std::string> dropped = {"IMG_10.png", "b.png", "zoo.jpg", "IMG_2.png", "A.png"};
  QList<QUrl> urls;
  for (const std::string& name : dropped) {
    std::ofstream(folder + "/" + name) << "x";
    urls.push_back(FileUrl(folder + "/" + name));
  }
  Start();
  ASSERT_TRUE(DropUrls(urls));
  WaitForList();
  std::vector<Text> expected;
  for (const char* name : {"zoo.jpg", "A.png", "b.png", "IMG_2.png", "IMG_10.png"}) {
    expected.push_back(folder + "/" + name);
  }
  EXPECT_EQ(ListedPaths(), expected);
}

enum class Dragged { kText, kFilesOfTwoFolders, kTwoFolders, kRemote, kMissing, kNoPicture };

struct RefusedCase {
  const char* name;
  Dragged dragged;
};

class RefusedDropTest : public PictureDropTest,
                        public ::testing::WithParamInterface<RefusedCase> {};

// The drag is not accepted (the cursor shows it cannot drop) and nothing changes.
TEST_P(RefusedDropTest, IsNotAcceptedAndChangesNothing) {
  MakePictures(2, 35, 39);
  const std::string other = MakeOtherFolder();
  Start();
  QMimeData mime;
  switch (GetParam().dragged) {
    case Dragged::kText:
      mime.setText(QString::fromStdString(pictures()));
      break;
    case Dragged::kFilesOfTwoFolders:
      mime.setUrls({FileUrl(pictures() + "/1001.png"), FileUrl(other + "/a.png")});
      break;
    case Dragged::kTwoFolders:
      mime.setUrls({FileUrl(pictures()), FileUrl(other)});
      break;
    case Dragged::kRemote:
      mime.setUrls({QUrl("https://example.com/1001.png")});
      break;
    case Dragged::kMissing:
      mime.setUrls({FileUrl(pictures() + "/gone.png")});
      break;
    case Dragged::kNoPicture:
      mime.setUrls({FileUrl(other + "/notes.txt")});
      break;
  }
  EXPECT_FALSE(DragAndDrop(mime));
  EXPECT_EQ(PictureBox(), "");
  EXPECT_EQ(SaveBox(), "");
  EXPECT_EQ(RowCount(), 0);
  EXPECT_FALSE(toolkit().IsEnabled(names::kStartButton));
}

INSTANTIATE_TEST_SUITE_P(Drags, RefusedDropTest,
                         ::testing::Values(RefusedCase{"Text", Dragged::kText},
                                           RefusedCase{"FilesOfTwoFolders",
                                                       Dragged::kFilesOfTwoFolders},
                                           RefusedCase{"TwoFolders", Dragged::kTwoFolders},
                                           RefusedCase{"Remote", Dragged::kRemote},
                                           RefusedCase{"Missing", Dragged::kMissing},
                                           RefusedCase{"NoPicture", Dragged::kNoPicture}),
                         [](const auto& param) { return std::string(param.param.name); });

// Text dragged onto the picture folder's box goes on to the window, which refuses it:
// it no longer lands in the box, where the batch would never see it.
TEST_F(PictureDropTest, TextDraggedOntoThePathBoxIsRefused) {
  Start();
  auto* box = static_cast<QLineEdit*>(toolkit().ControlWidget(names::kPictureFolderBox));
  QMimeData mime;
  mime.setText("/somewhere/else");
  EXPECT_FALSE(DragAndDrop(mime, box));
  EXPECT_EQ(PictureBox(), "");
}

TEST_F(PictureDropTest, NothingIsTakenWhileABatchRuns) {
  MakePictures(6, 300, 200);
  const std::string other = MakeOtherFolder();
  Start();
  ListPictures();
  toolkit().SetText(names::kThreadsBox, "1");
  Click(names::kStartButton);
  // Paused, the batch stays running however fast its files are.
  Click(names::kPauseButton);
  ASSERT_TRUE(app_->BatchRunning());
  const std::vector<Text> listed = ListedPaths();
  EXPECT_FALSE(DropUrls({FileUrl(other)}));
  EXPECT_EQ(PictureBox(), pictures() + "/");
  EXPECT_EQ(ListedPaths(), listed);

  Click(names::kPauseButton);
  ASSERT_TRUE(PumpUntil([this] { return !app_->BatchRunning(); }));
  EXPECT_TRUE(DropUrls({FileUrl(other)}));
  ASSERT_TRUE(PumpUntil([&] { return RowCount() == 2; }));
  EXPECT_EQ(PictureBox(), other + "/");
}

enum class Opened { kFolder, kFiles, kTwoFolders };

struct OpenedCase {
  const char* name;
  Opened opened;
  int rows;  // listed once open; 0: refused
};

class OpenedWithPathsTest : public PictureDropTest,
                            public ::testing::WithParamInterface<OpenedCase> {};

// The paths the program is opened with are a drop on the window once it shows.
TEST_P(OpenedWithPathsTest, AreTakenAsADrop) {
  MakePictures(3, 35, 39);
  const std::string other = MakeOtherFolder();
  std::vector<Text> paths;
  switch (GetParam().opened) {
    case Opened::kFolder:
      paths = {pictures()};
      break;
    case Opened::kFiles:
      paths = {other + "/a.png", other + "/notes.txt"};
      break;
    case Opened::kTwoFolders:
      paths = {pictures(), other};
      break;
  }
  Start(paths);
  ASSERT_TRUE(toolkit().IsMainWindowOpen());
  if (GetParam().rows == 0) {
    EXPECT_EQ(PictureBox(), "");
    EXPECT_EQ(RowCount(), 0);
    return;
  }
  WaitForList();
  EXPECT_EQ(RowCount(), GetParam().rows);
  EXPECT_EQ(PictureBox(), (GetParam().opened == Opened::kFolder ? pictures() : other) + "/");
}

INSTANTIATE_TEST_SUITE_P(Paths, OpenedWithPathsTest,
                         ::testing::Values(OpenedCase{"Folder", Opened::kFolder, 3},
                                           OpenedCase{"Files", Opened::kFiles, 1},
                                           OpenedCase{"TwoFolders", Opened::kTwoFolders, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bj::ui::testing
