// The zoom window opened from the preview pictures and from the file list.
#include <sys/stat.h>
#include <unistd.h>

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "main/preview/zoom.h"
#include "main/ui/qt_translations.h"
#include "tests/preview/preview_window_fixture.h"

namespace bj::preview::testing {
namespace {

class ZoomWindowTest : public PreviewWindowTest {
 protected:
  void SetUp() override {
    PreviewWindowTest::SetUp();
    zoom_ = std::make_unique<Zoom>(toolkit(), files_);
    AttachZoomHandlers(toolkit(), *zoom_);
  }
  void TearDown() override {
    RemoveFile(ZoomFile());
    PreviewWindowTest::TearDown();
  }

  Text ZoomFile() const { return folder_ + "zoom.jpg"; }
  QWidget* ZoomWindow() { return toolkit().SecondForm(); }
  // The window shows the picture's size of client area where the screen's free area
  // holds it, else as much as that area does.
  void ExpectLayout(int width, int height, std::int64_t size) {
    ASSERT_TRUE(toolkit().IsSecondWindowOpen());
    EXPECT_EQ(toolkit().GetText(ui::kSecondWindow), ZoomWindowCaption(width, height, size));
    const ui::Area area = toolkit().AvailableScreenArea();
    const int outerWidth = std::min(width + ui::kFrameLeft + ui::kFrameRight, area.width);
    const int outerHeight = std::min(height + 28, area.height);
    EXPECT_EQ(toolkit().GetWidth(ui::kSecondWindow), outerWidth);
    EXPECT_EQ(toolkit().GetHeight(ui::kSecondWindow), outerHeight);
    EXPECT_EQ(toolkit().GetTop(ui::kSecondWindow), std::min(20, area.height - outerHeight));
    EXPECT_EQ(toolkit().GetLeft(ui::kSecondWindow),
              std::min(ZoomWindowLeft(width, toolkit().ScreenWidth()), area.width - outerWidth));
  }
  QScrollArea* PictureView() { return ZoomWindow()->findChild<QScrollArea*>(); }

  std::unique_ptr<Zoom> zoom_;
};

TEST_F(ZoomWindowTest, TheSourcePictureOpensAtItsOwnSize) {
  const Text source = WriteJpeg("tall.jpg", 1200, 1547);
  ListAndSelect(source);
  Choose("预览处理效果");
  Release("图片框1");
  EXPECT_EQ(ReadFile(ZoomFile()), ReadFile(source));
  ExpectLayout(1200, 1547, FileSize(source));
  EXPECT_EQ(toolkit().GetText(ui::kSecondWindow),
            "图片放大预览   【 1200 X 1547 】  " + IntToText(FileSize(source) / 1024) + " kb");
  EXPECT_EQ(toolkit().GetPicture(ui::kSecondWindow), ReadFile(source).value_or(Bytes()));
  EXPECT_TRUE(ZoomWindow()->isVisible());
  EXPECT_FALSE(ZoomWindow()->isModal());
  EXPECT_EQ(ZoomWindow()->parentWidget(), toolkit().MainForm());
}

// A picture larger than the screen opens in a window that the screen holds, with the
// picture at 100 % behind scroll bars that reach all of it; Esc still closes it.
TEST_F(ZoomWindowTest, APictureLargerThanTheScreenScrollsInAWindowThatFits) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const int width = available.width() + 300;
  const int height = available.height() + 200;
  const Text source = WritePng("large.png", width, height);
  ListAndSelect(source);
  Choose("查看图片");
  ExpectLayout(width, height, FileSize(source));
  QWidget* window = ZoomWindow();
  const QRect frame(window->x(), window->y(), toolkit().GetWidth(ui::kSecondWindow),
                    toolkit().GetHeight(ui::kSecondWindow));
  EXPECT_TRUE(available.contains(frame))
      << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();

  QScrollArea* view = PictureView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->widget()->size(), QSize(width, height));  // not scaled
  const QSize shown = view->viewport()->size();
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), width - shown.width());
  EXPECT_EQ(view->verticalScrollBar()->maximum(), height - shown.height());
  EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(view->verticalScrollBar()->maximum(), 0);

  // The picture holds the window's focus (its arrow keys scroll); Esc goes on to close.
  ASSERT_EQ(window->focusWidget(), view);
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(toolkit().IsSecondWindowOpen());
  EXPECT_TRUE(toolkit().IsMainWindowOpen());
}

// A picture the screen holds shows whole, without scroll bars.
TEST_F(ZoomWindowTest, APictureTheScreenHoldsShowsWithoutScrollBars) {
  const Text png = WritePng("small.png", 35, 39);
  ListAndSelect(png);
  Choose("查看图片");
  QScrollArea* view = PictureView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->widget()->size(), QSize(35, 39));
  EXPECT_EQ(view->viewport()->size(), QSize(35, 39));
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
}

TEST_F(ZoomWindowTest, AnEmptyPictureBoxGivesAnEmptyWindow) {
  toolkit().SetText("编辑框文件大小", "100000");
  toolkit().SetText("编辑框最大宽度", "600");
  ASSERT_TRUE(toolkit().GetPicture("图片框2").empty());
  Release("图片框2");
  EXPECT_EQ(FileSize(ZoomFile()), 0);
  EXPECT_EQ(toolkit().GetText(ui::kSecondWindow), "图片放大预览   【 0 X 0 】  0 kb");
  ExpectLayout(0, 0, 0);
}

TEST_F(ZoomWindowTest, ASecondTriggerClosesTheOpenWindowFirst) {
  toolkit().SetText("编辑框最大宽度", "600");
  Release("图片框1");
  const QPointer<QWidget> first = ZoomWindow();
  ASSERT_FALSE(first.isNull());
  Release("图片框2");
  EXPECT_TRUE(first.isNull());
  ASSERT_TRUE(toolkit().IsSecondWindowOpen());
  EXPECT_EQ(toolkit().GetPicture(ui::kSecondWindow), Result());
  EXPECT_EQ(QApplication::topLevelWidgets().count(ZoomWindow()), 1);
}

TEST_F(ZoomWindowTest, AListedPngIsShownByItsContent) {
  const Text png = WritePng("listed.png", 35, 39);
  ListAndSelect(png);
  Choose("查看图片");
  EXPECT_EQ(ReadFile(ZoomFile()), ReadFile(png));
  ExpectLayout(35, 39, FileSize(png));
  EXPECT_EQ(toolkit().GetPicture(ui::kSecondWindow), ReadFile(png).value_or(Bytes()));
}

// The list's own entry finds a file whose name is not UTF-8 (GBK from an archive).
TEST_F(ZoomWindowTest, AListedFileWhoseNameIsNotUtf8IsShown) {
  const Text png = WritePng("plain.png", 35, 39);
  const Bytes content = ReadFile(png).value_or(Bytes());
  const std::string gbk = *SysPath(TestFile("")) + "\xd5\xd5\xc6\xac.png";  // 照片.png
  ASSERT_EQ(::rename(SysPath(png)->c_str(), gbk.c_str()), 0);
  ListAndSelect(TestFile("照片.png"), gbk);
  Choose("查看图片");
  EXPECT_EQ(ReadFile(ZoomFile()), content);
  ExpectLayout(35, 39, static_cast<std::int64_t>(content.size()));
  ::unlink(gbk.c_str());
}

TEST_F(ZoomWindowTest, AFileThatCannotBeCopiedLeavesTheEarlierPicture) {
  const Text png = WritePng("first.png", 35, 39);
  ListAndSelect(png);
  Choose("查看图片");
  ListAndSelect(TestFile("missing.jpg"));
  Choose("查看图片");
  EXPECT_EQ(ReadFile(ZoomFile()), ReadFile(png));
  ExpectLayout(35, 39, FileSize(png));
}

// A runtime folder that others could enter is refused, and no zoom file is written
// where someone else might have put a link.
TEST_F(ZoomWindowTest, ARefusedRuntimeFolderOpensNoWindow) {
  toolkit().SetText("编辑框最大宽度", "600");
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  Release("图片框1");
  ::chmod(folder_.c_str(), 0700);
  EXPECT_FALSE(toolkit().IsSecondWindowOpen());
  EXPECT_FALSE(PathExists(ZoomFile()));
}

TEST_F(ZoomWindowTest, EscapeClosesTheWindow) {
  toolkit().SetText("编辑框最大宽度", "600");
  Release("图片框2");
  ASSERT_TRUE(toolkit().IsSecondWindowOpen());
  QTest::keyClick(ZoomWindow(), Qt::Key_Escape);
  EXPECT_FALSE(toolkit().IsSecondWindowOpen());
  EXPECT_TRUE(toolkit().IsMainWindowOpen());
}

// Outside a Chinese locale the title is English, the sizes the same.
TEST(ZoomWindowCaption, InEnglishOutsideChineseLocales) {
  const ui::QtTranslations english(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(ZoomWindowCaption(1600, 1200, 33 * 1024 + 5), "Enlarged view   [ 1600 X 1200 ]  33 kb");
}

}  // namespace
}  // namespace bj::preview::testing
