// The main window's own handlers: the list's context menu, jumping to a row, the
// start row and automatic scrolling. All run on the window thread.
#include "main/toolkit/main_window_names.h"
#include "main/ui/key_code.h"
#include "main/ui/main_window.h"

namespace bj::ui {

void MainWindow::AttachHandlers() {
  toolkit_.On(names::kFileList, Event::RightClick, [this] { OnListRightClick(); });
  toolkit_.On(names::kMenuJumpToRow, Event::Selected, [this] { OnJumpToRow(); });
  toolkit_.On(names::kJumpBox, Event::TextChanged, [this] { OnJumpBoxTextChanged(); });
  toolkit_.On(names::kJumpBox, Event::KeyPressed, [this] { OnJumpBoxKeyPressed(); });
  toolkit_.On(names::kMenuSetStartRow, Event::Selected, [this] { OnSetStartRow(); });
  toolkit_.On(names::kMenuAutoScroll, Event::Selected, [this] { OnAutoScroll(); });
}

void MainWindow::OnListRightClick() {
  if (toolkit_.GetCurrentRow(names::kFileList) < 0) return;
  toolkit_.PopupMenu(names::kListMenu, toolkit_.MousePosition());
}

void MainWindow::OnJumpToRow() {
  toolkit_.SetVisible(names::kJumpGroup, true);
  toolkit_.Focus(names::kJumpBox);
}

// Each keystroke moves the selection at once; the group stays open.
void MainWindow::OnJumpBoxTextChanged() {
  const std::int32_t row = TextToInt(toolkit_.GetText(names::kJumpBox));
  if (row > toolkit_.RowCount(names::kFileList)) return;
  // Row 0 or less gives an index below 0, which clears the selection.
  toolkit_.SetCurrentRow(names::kFileList, row - 1);
  toolkit_.ScrollToRow(names::kFileList, row - 1);
}

void MainWindow::OnJumpBoxKeyPressed() {
  if (toolkit_.LastKeyCode() == kKeyEnter) toolkit_.SetVisible(names::kJumpGroup, false);
}

void MainWindow::OnSetStartRow() {
  batchState_.startRow.store(toolkit_.GetCurrentRow(names::kFileList) + 1);
  toolkit_.SetVisible(names::kJumpGroup, false);
}

void MainWindow::OnAutoScroll() {
  const bool checked = toolkit_.IsMenuChecked(names::kMenuAutoScroll);
  toolkit_.SetMenuChecked(names::kMenuAutoScroll, !checked);
  autoScroll_.store(toolkit_.IsMenuChecked(names::kMenuAutoScroll), std::memory_order_relaxed);
}

}  // namespace bj::ui
