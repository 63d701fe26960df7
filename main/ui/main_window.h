// The main window: its layout built with the Qt toolkit and the handlers that belong
// to the window itself (the list's context menu, jumping to a row, the start row and
// automatic scrolling). Every other event is reached by registering a handler with
// toolkit().On(name, event, ...).
//
// Create it on the window thread after the QApplication; it stays hidden until Open().
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "main/ui/qt_toolkit.h"

namespace bj::ui {

class MainWindow {
 public:
  MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  QtToolkit& toolkit() { return toolkit_; }

  // Runs the window's Created handler, then shows the window.
  void Open() { toolkit_.OpenMainWindow(); }

  // Whether per-file jobs scroll their rows into view; any thread may read it. It
  // follows the mark of "列表自动滚动" and starts true.
  bool AutoScroll() const { return autoScroll_.load(std::memory_order_relaxed); }
  const std::atomic<bool>& AutoScrollFlag() const { return autoScroll_; }

  // Where "设置为开始位置" puts the chosen row (1-based): the batch state's start row.
  void SetStartRowWriter(std::function<void(std::int32_t)> writer) {
    writeStartRow_ = std::move(writer);
  }

 private:
  void AttachHandlers();
  void OnListRightClick();
  void OnJumpToRow();
  void OnJumpBoxTextChanged();
  void OnJumpBoxKeyPressed();
  void OnSetStartRow();
  void OnAutoScroll();
  void FitMinimumSizeLabel();

  QtToolkit toolkit_;
  std::atomic<bool> autoScroll_{true};
  std::function<void(std::int32_t)> writeStartRow_;
};

}  // namespace bj::ui
