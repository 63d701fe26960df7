// The main window's own handlers, driven as a user would: the list's context menu,
// jumping to a row, the start row and automatic scrolling.
#include <QContextMenuEvent>
#include <QMenu>
#include <QTreeWidget>

#include "tests/ui/main_window_fixture.h"

namespace bj::ui::testing {
namespace {

using namespace names;

// Each test starts with five rows and the jump group already opened from the menu, which puts the
// focus in the box, so keys can be sent at once.
class JumpToRowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    AddRows(5);
    Choose(kMenuJumpToRow);
  }
  // Counts from 0, with -1 for no selection, while the box takes row numbers from 1: typing 3
  // gives 2 here.
  int Current() { return toolkit().GetCurrentRow(kFileList); }
  QWidget* Box() { return Widget(kJumpBox); }
};

TEST_F(JumpToRowTest, ShowsTheGroupAndFocusesTheBox) {
  EXPECT_TRUE(toolkit().IsVisible(kJumpGroup));
  EXPECT_TRUE(Widget(kJumpGroup)->isVisible());
  EXPECT_TRUE(Box()->hasFocus());
}

TEST_F(JumpToRowTest, EachKeystrokeMovesTheSelection) {
  QTest::keyClicks(Box(), "3");
  EXPECT_EQ(Current(), 2);  // row 3
  QTest::keyClick(Box(), Qt::Key_Backspace);
  EXPECT_EQ(Current(), -1);  // the emptied box clears the selection
  QTest::keyClicks(Box(), "5");
  EXPECT_EQ(Current(), 4);  // the last row
  // Selects the old text so that the 6 replaces the 5; appended, it would read 56.
  QTest::keyClick(Box(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Box(), "6");
  EXPECT_EQ(toolkit().GetText(kJumpBox), "6");
  EXPECT_EQ(Current(), 4);  // beyond the last row: unchanged
  QTest::keyClick(Box(), Qt::Key_Backspace);
  EXPECT_EQ(Current(), -1);
  EXPECT_TRUE(toolkit().IsVisible(kJumpGroup));  // the group stays open throughout
}

TEST_F(JumpToRowTest, ZeroAndWrittenNonNumbersClearTheSelection) {
  toolkit().SetCurrentRow(kFileList, 1);
  QTest::keyClicks(Box(), "0");
  EXPECT_EQ(Current(), -1);
  // Selects a row again, or the next check would pass on the -1 left by the zero.
  toolkit().SetCurrentRow(kFileList, 1);
  toolkit().SetText(kJumpBox, "abc");
  EXPECT_EQ(Current(), -1);
}

TEST_F(JumpToRowTest, EnterHidesTheGroupAndKeepsTheSelection) {
  QTest::keyClicks(Box(), "3");
  QTest::keyClick(Box(), Qt::Key_Return);
  EXPECT_FALSE(toolkit().IsVisible(kJumpGroup));
  EXPECT_EQ(Current(), 2);
}

TEST_F(JumpToRowTest, OtherKeysLeaveTheGroupOpen) {
  QTest::keyClick(Box(), Qt::Key_Escape);
  QTest::keyClick(Box(), Qt::Key_Tab);
  EXPECT_TRUE(toolkit().IsVisible(kJumpGroup));
}

// The handler runs at each digit, so the selection passes through rows 1 and 18 before it reaches
// 180, index 179. The item's rectangle is in viewport coordinates, so lying inside the viewport's
// own rectangle means the row shows whole.
TEST_F(MainWindowTest, JumpScrollsAFarRowIntoView) {
  AddRows(200);
  Choose(kMenuJumpToRow);
  QTest::keyClicks(Widget(kJumpBox), "180");
  auto* list = static_cast<QTreeWidget*>(Widget(kFileList));
  EXPECT_EQ(toolkit().GetCurrentRow(kFileList), 179);
  EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->topLevelItem(179))));
}

class ListRightClickTest : public MainWindowTest {
 protected:
  // Item views take context menu events at their viewport, so the event goes there and not to the
  // list itself. It carries the real cursor position as its global point. sendEvent returns only
  // after the handlers have run, so an open menu can be looked for straight away.
  void RightClick() {
    auto* list = static_cast<QTreeWidget*>(Widget(kFileList));
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), QCursor::pos());
    QApplication::sendEvent(list->viewport(), &click);
  }
};

TEST_F(ListRightClickTest, NoSelectionShowsNoMenu) {
  AddRows(5);
  RightClick();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ListRightClickTest, SelectedRowShowsTheMenuAtTheMouse) {
  AddRows(5);
  toolkit().SetCurrentRow(kFileList, 1);
  // Has to precede the click, which reads the cursor position when it builds its event.
  QCursor::setPos(300, 200);
  RightClick();
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup, toolkit().Menu(kListMenu));
  EXPECT_EQ(popup->pos(), QPoint(300, 200));
  // A popup left open would still be the active one in later tests.
  popup->close();
}

TEST_F(MainWindowTest, MenuItemsInOrderWithTheirStartMarks) {
  const QList<QAction*> actions = toolkit().Menu(kListMenu)->actions();
  QStringList texts;
  // Separators have no text, so a dash stands for them and their places are compared too.
  for (const QAction* action : actions) texts << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(texts, QStringList({QStringLiteral("预览处理效果"), QStringLiteral("查看图片"),
                                "-", QStringLiteral("设置为开始位置"),
                                QStringLiteral("跳到指定行"), "-",
                                QStringLiteral("列表自动滚动")}));
  EXPECT_TRUE(toolkit().IsMenuChecked(kMenuAutoScroll));
  EXPECT_FALSE(toolkit().IsMenuChecked(kMenuSetStartRow));
  EXPECT_FALSE(toolkit().IsMenuDisabled(kMenuSetStartRow));
}

TEST_F(MainWindowTest, SetStartRowWritesTheSelectedRowNumberAndHidesTheJumpGroup) {
  AddRows(10);
  // Opens the group first, so that its being hidden at the end is the work of the start row
  // command.
  Choose(kMenuJumpToRow);
  toolkit().SetCurrentRow(kFileList, 6);  // row 7
  Choose(kMenuSetStartRow);
  EXPECT_EQ(batchState_.startRow.load(), 7);
  EXPECT_FALSE(toolkit().IsVisible(kJumpGroup));
}

// The mark and the flag are checked after each of two toggles, so the test would notice if either
// one moved without the other.
TEST_F(MainWindowTest, AutoScrollTogglesTheMarkAndTheFlagTogether) {
  EXPECT_TRUE(window_.AutoScroll());
  Choose(kMenuAutoScroll);
  EXPECT_FALSE(toolkit().IsMenuChecked(kMenuAutoScroll));
  EXPECT_FALSE(window_.AutoScroll());
  Choose(kMenuAutoScroll);
  EXPECT_TRUE(toolkit().IsMenuChecked(kMenuAutoScroll));
  EXPECT_TRUE(window_.AutoScroll());
}

TEST_F(MainWindowTest, EventsOfOtherPartsReachTheirHandlers) {
  int clicks = 0;
  toolkit().On(kResizeCheckBox, Event::Clicked, [&] { ++clicks; });
  // The point near the left edge falls on the check mark's square.
  QTest::mouseClick(Widget(kResizeCheckBox), Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(toolkit().GetChecked(kResizeCheckBox), 1);
  // Without a handler an event does nothing.
  QTest::mouseClick(Widget(kKeepAspectCheckBox), Qt::LeftButton, {}, QPoint(5, 8));
  // This box starts checked, so 0 shows that the click itself still worked.
  EXPECT_EQ(toolkit().GetChecked(kKeepAspectCheckBox), 0);
}

}  // namespace
}  // namespace bj::ui::testing
