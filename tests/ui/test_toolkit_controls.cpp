// Controls through the toolkit: check boxes, pictures, the list view with 0-based
// items, menu marks, the slider, geometry, kinds in layout order, unknown names.
#include <QBuffer>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QSlider>
#include <QTreeWidget>

#include "tests/ui/toolkit_fixture.h"

namespace bj::ui::testing {
namespace {

using ToolkitControlsTest = ToolkitTest;

// Makes a lossless picture, so its colours survive exactly. The single red pixel in the top-left
// corner lets a test tell scaling and orientation from a plain fill.
Bytes PngBytes(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::blue);
  image.setPixelColor(0, 0, Qt::red);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return Bytes(data.begin(), data.end());
}

TEST_F(ToolkitControlsTest, WritingACheckBoxRaisesNoClickButAUserClickDoes) {
  Count("选择框甲", Event::Clicked);
  toolkit_.SetChecked("选择框甲", 1);
  EXPECT_EQ(toolkit_.GetChecked("选择框甲"), 1);
  toolkit_.SetChecked("选择框甲", 0);
  EXPECT_EQ(Counted("选择框甲", Event::Clicked), 0);
  // The click is aimed near the left edge, where the check box draws its mark, because the default
  // position is the middle of the widget and may lie beyond the label.
  QTest::mouseClick(Widget("选择框甲"), Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_EQ(Counted("选择框甲", Event::Clicked), 1);
  EXPECT_EQ(toolkit_.GetChecked("选择框甲"), 1);
}

TEST_F(ToolkitControlsTest, OnlyOneTicksACheckBox) {
  EXPECT_EQ(toolkit_.GetChecked("选择框乙"), 1);  // ticked by the layout
  // The box is ticked before both odd values, so 2 and -1 are shown to clear the mark and not
  // merely to leave it alone.
  toolkit_.SetChecked("选择框乙", 2);
  EXPECT_EQ(toolkit_.GetChecked("选择框乙"), 0);
  toolkit_.SetChecked("选择框乙", 1);
  EXPECT_EQ(toolkit_.GetChecked("选择框乙"), 1);
  toolkit_.SetChecked("选择框乙", -1);
  EXPECT_EQ(toolkit_.GetChecked("选择框乙"), 0);
}

TEST_F(ToolkitControlsTest, ButtonClickRaisesClicked) {
  Count("按钮甲", Event::Clicked);
  QTest::mouseClick(Widget("按钮甲"), Qt::LeftButton);
  EXPECT_EQ(Counted("按钮甲", Event::Clicked), 1);
  toolkit_.SetEnabled("按钮甲", false);
  // The count stays at 1 below, so a disabled button swallows the click.
  QTest::mouseClick(Widget("按钮甲"), Qt::LeftButton);
  EXPECT_EQ(Counted("按钮甲", Event::Clicked), 1);
}

TEST_F(ToolkitControlsTest, PictureBoxGivesBackExactlyTheBytesSet) {
  const Bytes png = PngBytes(35, 39);
  toolkit_.SetPicture("图片框", png);
  EXPECT_EQ(toolkit_.GetPicture("图片框"), png);
  // Bytes that are no picture are held all the same, a truncated file too.
  const Bytes junk = {0x00, 0xFF, 0x13, 0x0D, 0x0A};
  toolkit_.SetPicture("图片框", junk);
  EXPECT_EQ(toolkit_.GetPicture("图片框"), junk);
  // The first half of the file still has a valid PNG start but no end, so a box that kept only
  // decodable pictures or re-encoded them would fail here.
  const Bytes truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  toolkit_.SetPicture("图片框", truncated);
  EXPECT_EQ(toolkit_.GetPicture("图片框"), truncated);
  toolkit_.SetPicture("图片框", {});
  EXPECT_TRUE(toolkit_.GetPicture("图片框").empty());
}

TEST_F(ToolkitControlsTest, PictureBoxShowsThePictureStretched) {
  toolkit_.SetPicture("图片框", PngBytes(6, 4));  // red top-left pixel, blue elsewhere
  const QImage shown = Widget("图片框")->grab().toImage();
  // Asserted first because the pixel positions below hold only for this size: 6 x 4 source pixels
  // stretched to 60 x 40 give a factor of 10 both ways.
  ASSERT_EQ(shown.size(), QSize(60, 40));
  EXPECT_EQ(QColor(shown.pixel(59, 39)), QColor(Qt::blue));
  // The point (2, 2) lies inside the red block, which spans 0 to 9. The threshold leaves room for
  // smoothing between neighbouring pixels.
  EXPECT_GT(QColor(shown.pixel(2, 2)).red(), 200);  // one source pixel covers 10 x 10
}

// A camera-sized JPEG is decoded only as large as the box needs; what shows must still
// be the whole picture the right way round.
TEST_F(ToolkitControlsTest, PictureBoxShowsALargeJpegWhole) {
  // Exactly 16 times the 60 x 40 box in both directions, so the ratio is kept and box point (5,
  // 35) stands for source point (80, 560).
  QImage image(960, 640, QImage::Format_RGB32);
  image.fill(Qt::blue);
  // Red above green on the left and blue on the right: a flip, a turn or a crop to one part would
  // put a wrong colour at one of the points checked below.
  for (int y = 0; y < 640; ++y)
    for (int x = 0; x < 480; ++x) image.setPixelColor(x, y, y < 320 ? Qt::red : Qt::green);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "JPG", 95));
  const Bytes jpeg(data.begin(), data.end());
  toolkit_.SetPicture("图片框", jpeg);
  EXPECT_EQ(toolkit_.GetPicture("图片框"), jpeg);
  const QImage shown = Widget("图片框")->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(60, 40));
  // The points stay clear of the colour borders at x = 30 and y = 20, and the thresholds allow for
  // JPEG loss.
  EXPECT_GT(QColor(shown.pixel(5, 5)).red(), 200);     // top left: red
  EXPECT_GT(QColor(shown.pixel(5, 35)).green(), 200);  // bottom left: green
  EXPECT_GT(QColor(shown.pixel(55, 20)).blue(), 200);  // right: blue
}

TEST_F(ToolkitControlsTest, ListViewRowsAreZeroBased) {
  EXPECT_EQ(toolkit_.RowCount("列表"), 0);
  // The return value is the index of the new row, which SetCell and GetCell then take.
  EXPECT_EQ(toolkit_.AppendRow("列表", "1"), 0);
  EXPECT_EQ(toolkit_.AppendRow("列表", "2"), 1);
  toolkit_.SetCell("列表", 1, 1, "/照片/二.jpg");
  toolkit_.SetCell("列表", 1, 2, "    处理成功！");
  EXPECT_EQ(toolkit_.GetCell("列表", 1, 0), "2");
  EXPECT_EQ(toolkit_.GetCell("列表", 1, 1), "/照片/二.jpg");
  EXPECT_EQ(toolkit_.GetCell("列表", 1, 2), "    处理成功！");
  // A cell that was never written reads as empty text.
  EXPECT_EQ(toolkit_.GetCell("列表", 0, 1), "");
  EXPECT_EQ(toolkit_.RowCount("列表"), 2);
}

TEST_F(ToolkitControlsTest, ListViewIndexesOutOfRangeReadEmptyAndWriteNothing) {
  toolkit_.AppendRow("列表", "1");
  toolkit_.SetCell("列表", 5, 1, "x");
  toolkit_.SetCell("列表", -1, 1, "x");
  // The list has columns 0 to 2, so 3 is the first index past the end.
  toolkit_.SetCell("列表", 0, 3, "x");
  EXPECT_EQ(toolkit_.GetCell("列表", 5, 0), "");
  EXPECT_EQ(toolkit_.GetCell("列表", 0, 3), "");
  EXPECT_EQ(toolkit_.RowCount("列表"), 1);
  toolkit_.SetCurrentRow("列表", 7);
  // An index past the last row leaves no row current; it is not cut back to the last one.
  EXPECT_EQ(toolkit_.GetCurrentRow("列表"), -1);
}

TEST_F(ToolkitControlsTest, CurrentRowSelectsAndClears) {
  for (const char* row : {"1", "2", "3"}) toolkit_.AppendRow("列表", row);
  // Adding rows does not select one, so -1 is the state before the first choice.
  EXPECT_EQ(toolkit_.GetCurrentRow("列表"), -1);
  toolkit_.SetCurrentRow("列表", 2);
  EXPECT_EQ(toolkit_.GetCurrentRow("列表"), 2);
  toolkit_.SetCurrentRow("列表", 0);
  EXPECT_EQ(toolkit_.GetCurrentRow("列表"), 0);
  toolkit_.SetCurrentRow("列表", -5);
  EXPECT_EQ(toolkit_.GetCurrentRow("列表"), -1);
  // A row is made current again so that DeleteAllRows has a selection to drop.
  toolkit_.SetCurrentRow("列表", 1);
  toolkit_.DeleteAllRows("列表");
  EXPECT_EQ(toolkit_.RowCount("列表"), 0);
  EXPECT_EQ(toolkit_.GetCurrentRow("列表"), -1);
}

TEST_F(ToolkitControlsTest, ScrollToRowBringsTheRowFullyIntoView) {
  for (int row = 1; row <= 200; ++row) toolkit_.AppendRow("列表", IntToText(row));
  auto* list = static_cast<QTreeWidget*>(Widget("列表"));
  // Item 150 is the 151st row and carries the text 151, because the loop numbers rows from 1 while
  // indexes start at 0.
  QTreeWidgetItem* item = list->topLevelItem(150);
  // Shows that the row starts out of view; without this check the test would pass even if
  // ScrollToRow did nothing.
  EXPECT_FALSE(list->viewport()->rect().contains(list->visualItemRect(item)));
  toolkit_.ScrollToRow("列表", 150);
  EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(item)));
}

TEST_F(ToolkitControlsTest, AppendRowsFillsEveryColumnInOrder) {
  toolkit_.AppendRow("列表", "0");
  // The empty entry in the middle makes no row. One row exists already and two of the three
  // entries are added, which gives 3 rows, with the entry 2 at index 2. A short entry leaves its
  // remaining cells unset.
  const std::vector<std::vector<Text>> rows = {{"1", "/甲.jpg"}, {}, {"2", "/乙.png", "x"}};
  toolkit_.AppendRows("列表", rows);
  ASSERT_EQ(toolkit_.RowCount("列表"), 3);
  EXPECT_EQ(toolkit_.GetCell("列表", 1, 1), "/甲.jpg");
  EXPECT_EQ(toolkit_.GetCell("列表", 2, 0), "2");
  EXPECT_EQ(toolkit_.GetCell("列表", 2, 2), "x");
}

TEST_F(ToolkitControlsTest, ListViewRightClickRaisesItsEvent) {
  Count("列表", Event::RightClick);
  auto* list = static_cast<QTreeWidget*>(Widget("列表"));
  // The event goes to the viewport, which is the widget under the pointer in a Qt scroll area. It
  // is sent synchronously, so the count can be read on the next line.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
  QApplication::sendEvent(list->viewport(), &click);
  EXPECT_EQ(Counted("列表", Event::RightClick), 1);
}

TEST_F(ToolkitControlsTest, MenuMarksReadAndWriteByItemText) {
  EXPECT_FALSE(toolkit_.IsMenuChecked("一"));
  EXPECT_TRUE(toolkit_.IsMenuChecked("二"));
  EXPECT_TRUE(toolkit_.IsMenuDisabled("三"));
  toolkit_.SetMenuChecked("一", true);
  toolkit_.SetMenuChecked("二", false);
  toolkit_.SetMenuDisabled("三", false);
  EXPECT_TRUE(toolkit_.IsMenuChecked("一"));
  EXPECT_FALSE(toolkit_.IsMenuChecked("二"));
  EXPECT_FALSE(toolkit_.IsMenuDisabled("三"));
  // An item text that no menu has reads as unmarked.
  EXPECT_FALSE(toolkit_.IsMenuChecked("没有"));
}

TEST_F(ToolkitControlsTest, ChoosingAnItemRaisesSelectedAndLeavesTheMarkToTheHandler) {
  Count("二", Event::Selected);
  // The item starts ticked. A checkable Qt action switches its mark when triggered, so the check
  // below makes sure that the mark still stands and the handler alone decides.
  toolkit_.Menu("菜单")->Item("二")->trigger();
  EXPECT_EQ(Counted("二", Event::Selected), 1);
  EXPECT_TRUE(toolkit_.IsMenuChecked("二"));
}

TEST_F(ToolkitControlsTest, PopupShowsTheMenuAtThePositionWithItsMarks) {
  toolkit_.SetMenuChecked("一", true);
  toolkit_.PopupMenu("菜单", {40, 50});
  // PopupMenu must return while the menu is still open, otherwise there would be no active popup
  // to inspect here.
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->pos(), QPoint(40, 50));
  EXPECT_TRUE(toolkit_.Menu("菜单")->Item("一")->isChecked());
  EXPECT_FALSE(toolkit_.Menu("菜单")->Item("三")->isEnabled());
  // An open popup takes mouse and keyboard input, so it is closed before the test ends.
  popup->close();
}

TEST_F(ToolkitControlsTest, SliderPositionAndRelease) {
  EXPECT_EQ(toolkit_.GetSliderPosition("滑块"), 60);
  toolkit_.SetSliderPosition("滑块", 75);
  EXPECT_EQ(toolkit_.GetSliderPosition("滑块"), 75);
  toolkit_.SetSliderPosition("滑块", 200);
  // The requested 200 is cut to 99, the top of the slider's range.
  EXPECT_EQ(toolkit_.GetSliderPosition("滑块"), 99);
  auto* slider = static_cast<QSlider*>(Widget("滑块"));
  EXPECT_EQ(slider->tickPosition(), QSlider::TicksBelow);
  EXPECT_EQ(slider->pageStep(), 1);
  // Zero stands for a handler that has not run, which works because the click below is expected to
  // leave the slider at a non-zero position.
  int positionSeen = 0;
  toolkit_.On("滑块", Event::LeftButtonReleased,
              [&] { positionSeen = toolkit_.GetSliderPosition("滑块"); });
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(2, 8));
  EXPECT_NE(positionSeen, 0);
  // The handler must already see the final position, so the slider has to move before the release
  // event is raised.
  EXPECT_EQ(positionSeen, toolkit_.GetSliderPosition("滑块"));
}

TEST_F(ToolkitControlsTest, GeometryIsRelativeToTheContainer) {
  // The offsets 5 and 20 count from the group box, which is the parent widget checked below, and
  // not from the window.
  EXPECT_EQ(toolkit_.GetLeft("图片框"), 5);
  EXPECT_EQ(toolkit_.GetTop("图片框"), 20);
  EXPECT_EQ(Widget("图片框")->parentWidget(), Widget("分组框"));
  toolkit_.SetWidth("图片框", 70);
  toolkit_.SetLeft("图片框", 8);
  EXPECT_EQ(toolkit_.GetWidth("图片框"), 70);
  EXPECT_EQ(toolkit_.GetLeft("图片框"), 8);
  // The height is still 40, so changing width and left leaves the other measures alone.
  EXPECT_EQ(toolkit_.GetHeight("图片框"), 40);
}

TEST_F(ToolkitControlsTest, WindowGeometryIsTheOuterFrame) {
  EXPECT_EQ(toolkit_.GetWidth(kMainWindow), 400);
  EXPECT_EQ(toolkit_.GetHeight(kMainWindow), 320);
  toolkit_.SetHeight(kMainWindow, 301);
  EXPECT_EQ(toolkit_.GetHeight(kMainWindow), 301);
  // The toolkit counts the frame and the Qt form does not, so setting 301 must leave the form at
  // 301 less the top and bottom frame.
  EXPECT_EQ(toolkit_.MainForm()->height(), 301 - kFrameTop - kFrameBottom);
  EXPECT_EQ(toolkit_.GetText(kMainWindow), "测试窗口");
  toolkit_.SetText(kMainWindow, "共 3 个");
  EXPECT_EQ(toolkit_.GetText(kMainWindow), "共 3 个");
  // Equal minimum and maximum sizes keep the user from resizing the window, and this must still
  // hold after SetHeight has changed the height.
  EXPECT_EQ(toolkit_.MainForm()->minimumSize(), toolkit_.MainForm()->maximumSize());
  EXPECT_FALSE(toolkit_.MainForm()->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(ToolkitControlsTest, VisibleAndEnabledAreTheControlsOwnStates) {
  toolkit_.SetVisible("分组框", false);
  EXPECT_FALSE(toolkit_.IsVisible("分组框"));
  // QWidget::isVisible would answer false under a hidden parent, so the toolkit has to report the
  // control's own setting.
  EXPECT_TRUE(toolkit_.IsVisible("图片框"));  // inside the hidden group, still its own
  toolkit_.SetEnabled("文字框", false);
  EXPECT_FALSE(toolkit_.IsEnabled("文字框"));
  toolkit_.SetEnabled("文字框", true);
  EXPECT_TRUE(toolkit_.IsEnabled("文字框"));
}

TEST_F(ToolkitControlsTest, FindControlsGivesKindsInLayoutOrder) {
  EXPECT_EQ(toolkit_.FindControls(kKindCheckBox), (std::vector<Text>{"选择框甲", "选择框乙"}));
  EXPECT_EQ(toolkit_.FindControls(kKindEditBox), (std::vector<Text>{"整数框", "文字框", "结果框"}));
  // The layout does contain the button 按钮甲, yet this kind name finds nothing and gives an empty
  // list.
  EXPECT_TRUE(toolkit_.FindControls("按钮").empty());
}

TEST_F(ToolkitControlsTest, WindowHandlesAreDistinctAndStable) {
  const std::uint32_t box = toolkit_.WindowHandle("结果框");
  // Zero is the answer for an unknown name, so this check comes first: two failed lookups would
  // also be equal to each other.
  EXPECT_NE(box, 0u);
  EXPECT_EQ(box, toolkit_.WindowHandle("结果框"));
  EXPECT_NE(box, toolkit_.WindowHandle("文字框"));
  EXPECT_NE(box, toolkit_.WindowHandle(kMainWindow));
  EXPECT_LT(box, 0x80000000u);  // positive as a signed 32-bit number
  EXPECT_EQ(toolkit_.WindowHandle("没有"), 0u);
}

TEST_F(ToolkitControlsTest, UnknownNamesGiveEmptyValues) {
  toolkit_.SetText("没有", "x");
  EXPECT_EQ(toolkit_.GetText("没有"), "");
  // Row 0 is a real row, so the absence of one has to read as -1, while counts and ticks fall back
  // to 0.
  EXPECT_EQ(toolkit_.GetCurrentRow("没有"), -1);
  EXPECT_EQ(toolkit_.RowCount("文字框"), 0);  // a control of another kind
  EXPECT_EQ(toolkit_.GetChecked("文字框"), 0);
  // The list exists but holds no picture, so asking for one gives empty bytes.
  EXPECT_TRUE(toolkit_.GetPicture("列表").empty());
}

TEST_F(ToolkitControlsTest, TooltipAndFocus) {
  toolkit_.SetTooltip("图片框", "单击我可以放大图片查看");
  EXPECT_EQ(Widget("图片框")->toolTip(), QStringLiteral("单击我可以放大图片查看"));
  toolkit_.Focus("文字框");
  EXPECT_TRUE(Widget("文字框")->hasFocus());
}

TEST_F(ToolkitControlsTest, MousePositionIsThePointersScreenPosition) {
  // The two coordinates differ, so a swap of x and y would show.
  QCursor::setPos(123, 45);
  const Point position = toolkit_.MousePosition();
  EXPECT_EQ(position.x, 123);
  EXPECT_EQ(position.y, 45);
}

TEST_F(ToolkitControlsTest, FolderBrowserAsksTheChooserWithItsTitle) {
  Text askedTitle;
  Text askedStart;
  // The replacement chooser answers at once, so no dialog waits for a user. It copies both views
  // into Text because they need not outlive the call.
  toolkit_.SetFolderChooser([&](std::string_view title, std::string_view startFolder) {
    askedTitle = Text(title);
    askedStart = Text(startFolder);
    return Text("/照片");
  });
  EXPECT_EQ(toolkit_.BrowseFolder("选择图片目录", "/家/"), "/照片");
  EXPECT_EQ(askedTitle, "选择图片目录");
  EXPECT_EQ(askedStart, "/家/");
  // The second chooser replaces the first, and its empty answer must come back as empty text.
  toolkit_.SetFolderChooser([](std::string_view, std::string_view) { return Text(); });
  EXPECT_EQ(toolkit_.BrowseFolder("选择保存目录", ""), "");
}

TEST_F(ToolkitControlsTest, SecondWindowLoadsRunsItsCreatedHandlerAndClosesWithEscape) {
  int created = 0;
  // Runs inside LoadSecondWindow, so the count is already 1 when that call returns. Its height of
  // 128 must win over the 250 passed to the call, while the width of 380, which it does not touch,
  // stays.
  toolkit_.On(kSecondWindow, Event::Created, [&] {
    ++created;
    toolkit_.SetTop(kSecondWindow, 20);
    toolkit_.SetHeight(kSecondWindow, 128);
  });
  toolkit_.LoadSecondWindow("放大", 380, 250);
  EXPECT_EQ(created, 1);
  ASSERT_TRUE(toolkit_.IsSecondWindowOpen());
  EXPECT_EQ(toolkit_.GetText(kSecondWindow), "放大");
  EXPECT_EQ(toolkit_.GetTop(kSecondWindow), 20);
  EXPECT_EQ(toolkit_.GetHeight(kSecondWindow), 128);
  EXPECT_EQ(toolkit_.GetWidth(kSecondWindow), 380);
  const Bytes png = PngBytes(10, 10);
  toolkit_.SetPicture(kSecondWindow, png);
  EXPECT_EQ(toolkit_.GetPicture(kSecondWindow), png);

  toolkit_.LoadSecondWindow("放大", 380, 250);  // the open one closes first
  EXPECT_EQ(created, 2);
  // The picture belonged to the window that was closed, so the new one must start without it.
  EXPECT_TRUE(toolkit_.GetPicture(kSecondWindow).empty());
  // The key goes to the form itself, with no handler registered by the test, so closing on Escape
  // is built into the window.
  QTest::keyClick(toolkit_.SecondForm(), Qt::Key_Escape);
  EXPECT_FALSE(toolkit_.IsSecondWindowOpen());
  EXPECT_EQ(toolkit_.GetText(kSecondWindow), "");
}

TEST_F(ToolkitControlsTest, ClosingTheMainWindowRunsItsHandlerWhileControlsStillAnswer) {
  Text seen;
  toolkit_.SetText("文字框", "保存我");
  // The handler reads a control in the middle of closing, which is what saving settings at that
  // moment depends on; the event therefore has to come before the controls go.
  toolkit_.On(kMainWindow, Event::WillBeDestroyed, [&] { seen = toolkit_.GetText("文字框"); });
  // Opened so that the checks below can show the second window closing together with the main one.
  toolkit_.LoadSecondWindow("放大", 380, 250);
  toolkit_.CloseMainWindow();
  EXPECT_EQ(seen, "保存我");
  EXPECT_FALSE(toolkit_.IsMainWindowOpen());
  EXPECT_FALSE(toolkit_.IsSecondWindowOpen());
  // Afterwards every operation does nothing and answers empty.
  toolkit_.SetText("文字框", "x");
  EXPECT_EQ(toolkit_.GetText("文字框"), "");
  // Index 0 would look like a row that was added, so a closed window answers -1.
  EXPECT_EQ(toolkit_.AppendRow("列表", "1"), -1);
  EXPECT_EQ(toolkit_.GetCurrentRow("列表"), -1);
  EXPECT_EQ(toolkit_.BrowseFolder("x", ""), "");
}

}  // namespace
}  // namespace bj::ui::testing
