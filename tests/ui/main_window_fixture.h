// The real main window, open and active on the offscreen platform.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "main/toolkit/main_window_names.h"
#include "main/ui/main_window.h"
#include "main/ui/qt_translations.h"

namespace bj::ui::testing {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.Open();
    QWidget* form = toolkit().MainForm();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  }

  QtToolkit& toolkit() { return window_.toolkit(); }
  QWidget* Widget(std::string_view name) { return toolkit().ControlWidget(name); }

  void AddRows(int count) {
    for (int row = 1; row <= count; ++row) {
      const int index = toolkit().AppendRow(names::kFileList, IntToText(row));
      toolkit().SetCell(names::kFileList, index, 1, "/照片/" + IntToText(row) + ".jpg");
    }
  }

  void Choose(std::string_view item) { toolkit().Menu(names::kListMenu)->Item(item)->trigger(); }

  // The window's language, chosen as the program chooses it, before the window is built.
  QtTranslations translations_;
  ui::BatchState batchState_;
  MainWindow window_{batchState_};
};

}  // namespace bj::ui::testing
