// The main window: its layout built with the Qt toolkit and the handlers that belong
// to the window itself (the list's context menu, jumping to a row, the start row and
// automatic scrolling). Every other event is reached by registering a handler with
// toolkit().On(name, event, ...).
//
// Create it on the window thread after the QApplication; it stays hidden until Open().
// The batch state receives the start row chosen from the list menu and must outlive
// the window.
#pragma once

#include <atomic>
#include <cstdint>

#include "main/ui/batch_state.h"
#include "main/ui/qt_toolkit.h"

namespace bj::ui {

class MainWindow {
 public:
  explicit MainWindow(BatchState& batchState);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  QtToolkit& toolkit() { return toolkit_; }

  // Runs the window's Created handler, then shows the window.
  void Open() { toolkit_.OpenMainWindow(); }

  // Whether per-file jobs scroll their rows into view; any thread may read it. It
  // follows the mark of "列表自动滚动" and starts true.
  bool AutoScroll() const { return autoScroll_.load(std::memory_order_relaxed); }
  const std::atomic<bool>& AutoScrollFlag() const { return autoScroll_; }

 private:
  void AttachHandlers();
  void OnListRightClick();
  void OnJumpToRow();
  void OnJumpBoxTextChanged();
  void OnJumpBoxKeyPressed();
  void OnSetStartRow();
  void OnAutoScroll();
  void FitMinimumSizeLabel();

  BatchState& batchState_;
  QtToolkit toolkit_;
  std::atomic<bool> autoScroll_{true};
};

}  // namespace bj::ui
