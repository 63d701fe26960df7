// A small window with one control of each kind the toolkit tests exercise, shown and
// active on the offscreen platform so that focus moves as it would for a user.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "main/ui/qt_toolkit.h"

namespace bj::ui::testing {

// The widths add up to 360, under the 380 of 列表. Its columnCount is written by hand, so a column
// added here must be counted there too.
inline constexpr ListColumn kColumns[] = {{"序号", 60}, {"文件", 200}, {"状态", 100}};

// 图片框 names 分组框 as its container although that entry comes later, so building the window must not
// depend on a container being listed before its contents.
inline const ControlLayout kTestControls[] = {
    {.name = "整数框", .kind = ControlKind::EditBox, .left = 10, .top = 10, .width = 90,
     .height = 24, .integerInput = true, .maxBytes = 9},
    {.name = "文字框", .kind = ControlKind::EditBox, .left = 110, .top = 10, .width = 90,
     .height = 24, .maxBytes = 4},
    {.name = "结果框", .kind = ControlKind::EditBox, .left = 210, .top = 10, .width = 90,
     .height = 40, .multiLine = true, .border = Border::Sunken},
    {.name = "选择框甲", .kind = ControlKind::CheckBox, .left = 10, .top = 40, .width = 90,
     .height = 16, .text = "甲"},
    {.name = "按钮甲", .kind = ControlKind::Button, .left = 110, .top = 40, .width = 60,
     .height = 22, .text = "按"},
    {.name = "图片框", .kind = ControlKind::PictureBox, .container = "分组框", .left = 5,
     .top = 20, .width = 60, .height = 40},
    {.name = "分组框", .kind = ControlKind::GroupBox, .left = 10, .top = 70, .width = 100,
     .height = 80, .text = "组"},
    {.name = "选择框乙", .kind = ControlKind::CheckBox, .left = 120, .top = 70, .width = 90,
     .height = 16, .text = "乙", .checked = true},
    {.name = "滑块", .kind = ControlKind::Slider, .left = 120, .top = 90, .width = 150,
     .height = 32, .minimum = 10, .maximum = 99, .position = 60},
    {.name = "列表", .kind = ControlKind::ListView, .left = 10, .top = 160, .width = 380,
     .height = 120, .border = Border::SingleLine, .columns = kColumns, .columnCount = 3},
};

// The empty second entry takes a place of its own, so 二 is at index 2 and 三 at index 3.
inline constexpr MenuItemSpec kTestMenuItems[] = {
    {.text = "一"}, {}, {.text = "二", .checked = true}, {.text = "三", .disabled = true}};
inline const MenuLayout kTestMenus[] = {{.name = "菜单", .items = kTestMenuItems}};

// Types text that QTest's key tables do not cover (Chinese), one character a key.
inline void TypeText(QWidget* widget, const QString& text) {
  // Steps through UTF-16 units: a character outside the Basic Multilingual Plane would arrive as
  // two presses, one per surrogate.
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    // sendEvent returns only after the event has been delivered, so the event can live on the
    // stack and no event loop has to run.
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit_.CreateMainWindow({.caption = "测试窗口", .outerWidth = 400, .outerHeight = 320,
                               .controls = kTestControls, .menus = kTestMenus});
    toolkit_.OpenMainWindow();
    QWidget* form = toolkit_.MainForm();
    QApplication::setActiveWindow(form);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // window that did not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  }

  // Counts every event the named control raises.
  void Count(std::string_view control, Event event) {
    // The handler outlives this call, so it keeps its own copy of the name instead of the view.
    toolkit_.On(control, event, [this, name = std::string(control), event] {
      ++counts_[{name, event}];
    });
  }
  // Gives 0 for an event that never came and also for one that was not passed to Count, so call
  // Count before raising the event.
  int Counted(std::string_view control, Event event) {
    return counts_[{std::string(control), event}];
  }

  QWidget* Widget(std::string_view name) { return toolkit_.ControlWidget(name); }

  QtToolkit toolkit_;
  std::map<std::pair<std::string, Event>, int> counts_;
};

}  // namespace bj::ui::testing
