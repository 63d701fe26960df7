// A window stand-in for logic tests that need no real window: controls are plain
// values by name, every call runs directly on the calling thread under one lock, and
// the folder browser answers with whatever the test queued.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "main/toolkit/toolkit.h"

namespace bj::testing {

// Remembers what the code under test sets (texts, check values, visibility, enabled state, list
// rows) and gives it back to later reads; geometry, pictures, menus and the second window are
// stubs with fixed answers. Event handlers are dropped, so a test has to call the code under test
// itself. Folder answers must be queued with AnswerBrowser before the code calls BrowseFolder.
// Afterwards the test reads the rows, the recorded browse calls and the counters, which AppendRow
// fills by comparing each new row with the state stored at that moment.
class FakeToolkit : public ui::Toolkit {
 public:
  struct Row {
    std::array<Text, 3> cells;
  };

  void On(std::string_view, ui::Event, std::function<void()>) override {}
  int LastKeyCode() override { return 0; }

  // A control whose text was never set reads as empty.
  Text GetText(std::string_view control) override { return Get(texts_, control); }
  void SetText(std::string_view control, std::string_view text) override {
    Set(texts_, control, Text(text));
  }
  bool IsVisible(std::string_view control) override {
    std::lock_guard lock(mutex_);
    // Only hidden names are stored, so a control nobody has touched counts as visible.
    return !hidden_.contains(Text(control));
  }
  void SetVisible(std::string_view control, bool visible) override {
    std::lock_guard lock(mutex_);
    if (visible) {
      hidden_.erase(Text(control));
    } else {
      hidden_.insert(Text(control));
    }
  }
  bool IsEnabled(std::string_view control) override {
    std::lock_guard lock(mutex_);
    // As with visibility, an untouched control counts as enabled.
    return !disabled_.contains(Text(control));
  }
  void SetEnabled(std::string_view control, bool enabled) override {
    std::lock_guard lock(mutex_);
    if (enabled) {
      disabled_.erase(Text(control));
    } else {
      disabled_.insert(Text(control));
    }
  }
  int GetLeft(std::string_view) override { return 0; }
  int GetTop(std::string_view) override { return 0; }
  int GetWidth(std::string_view) override { return 0; }
  int GetHeight(std::string_view) override { return 0; }
  void SetLeft(std::string_view, int) override {}
  void SetTop(std::string_view, int) override {}
  void SetWidth(std::string_view, int) override {}
  void SetHeight(std::string_view, int) override {}
  int GetSliderPosition(std::string_view) override { return 0; }
  void SetSliderPosition(std::string_view, int) override {}
  void SetProgress(std::string_view, int, int) override {}
  int GetChecked(std::string_view control) override { return Get(checked_, control); }
  void SetChecked(std::string_view control, int value) override {
    // Anything but 1 is stored as 0, so setting 2 or -1 reads back as 0.
    Set(checked_, control, value == 1 ? 1 : 0);
  }
  Bytes GetPicture(std::string_view) override { return {}; }
  void SetPicture(std::string_view, const Bytes&) override {}
  bool IsMenuChecked(std::string_view) override { return false; }
  void SetMenuChecked(std::string_view, bool) override {}
  bool IsMenuDisabled(std::string_view) override { return false; }
  void SetMenuDisabled(std::string_view, bool) override {}

  int GetCurrentRow(std::string_view) override { return -1; }
  void SetCurrentRow(std::string_view, int) override {}
  // The list name matters only for the visibility check: rows of all lists go into the one rows_,
  // and the other row methods ignore the name.
  int AppendRow(std::string_view list, std::string_view column0) override {
    std::lock_guard lock(mutex_);
    // What the user would see while rows arrive.
    if (!hidden_.contains(Text(list))) ++rowsAddedWhileShown_;
    if (!disabled_.contains("按钮开始")) ++rowsAddedWhileStartEnabled_;
    // The lock is already held here and std::mutex is not recursive, hence the false. A caption
    // that was never set is empty and so counts as another caption.
    if (Get(texts_, "按钮开始", false) != "正在枚举文件到列表..") ++rowsAddedUnderOtherCaption_;
    rows_.push_back(Row{{Text(column0), Text(), Text()}});
    // The zero-based index of the new row, as SetCell and GetCell expect it: the third row returns
    // 2.
    return static_cast<int>(rows_.size()) - 1;
  }
  void SetCell(std::string_view, int index, int column, std::string_view text) override {
    std::lock_guard lock(mutex_);
    // A write outside the table is dropped. With two rows, indexes 0 and 1 pass and 2 is refused;
    // columns run from 0 to 2.
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size() || column < 0 || column > 2) {
      return;
    }
    rows_[static_cast<std::size_t>(index)].cells[static_cast<std::size_t>(column)] = Text(text);
  }
  Text GetCell(std::string_view, int index, int column) override {
    std::lock_guard lock(mutex_);
    // Same bounds as SetCell; a cell outside the table reads the same as an empty one.
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size() || column < 0 || column > 2) {
      return {};
    }
    return rows_[static_cast<std::size_t>(index)].cells[static_cast<std::size_t>(column)];
  }
  int RowCount(std::string_view) override {
    std::lock_guard lock(mutex_);
    return static_cast<int>(rows_.size());
  }
  void DeleteAllRows(std::string_view) override {
    std::lock_guard lock(mutex_);
    // The counters keep their values, so they add up over several fillings of the list.
    rows_.clear();
  }
  void ScrollToRow(std::string_view, int) override {}

  void PopupMenu(std::string_view, ui::Point) override {}
  ui::Point MousePosition() override { return {}; }
  std::uint32_t WindowHandle(std::string_view) override { return 0; }
  std::vector<Text> FindControls(std::string_view) override { return {}; }
  void Focus(std::string_view) override {}
  void AppendText(std::string_view control, std::string_view text) override {
    std::lock_guard lock(mutex_);
    texts_[Text(control)] += text;
  }
  void ReplaceSelection(std::string_view control, std::string_view text) override {
    // No selection is modelled, so the text goes to the end. AppendText takes the lock; taking it
    // here as well would deadlock.
    AppendText(control, text);
  }
  void SetTooltip(std::string_view, std::string_view) override {}
  Text BrowseFolder(std::string_view title, std::string_view startFolder) override {
    std::lock_guard lock(mutex_);
    browseTitles_.push_back(Text(title));
    browseStarts_.push_back(Text(startFolder));
    // The call is recorded even when no answer is left; the empty text then stands for the folder.
    // Each queued answer serves one call, oldest first.
    if (browseAnswers_.empty()) return {};
    Text answer = browseAnswers_.front();
    browseAnswers_.pop_front();
    return answer;
  }
  bool AskYesNo(std::string_view) override { return false; }
  void LoadSecondWindow(std::string_view, int, int) override {}
  bool IsSecondWindowOpen() override { return false; }
  void CloseSecondWindow() override {}
  int ScreenWidth() override { return 0; }
  ui::Area AvailableScreenArea() override { return {}; }

  // Test side.
  void AnswerBrowser(Text folder) {
    std::lock_guard lock(mutex_);
    browseAnswers_.push_back(std::move(folder));
  }
  std::vector<Text> BrowseTitles() {
    std::lock_guard lock(mutex_);
    return browseTitles_;
  }
  std::vector<Text> BrowseStarts() {
    std::lock_guard lock(mutex_);
    return browseStarts_;
  }
  // Returns a copy made under the lock, so a test can inspect it while another thread still adds
  // rows.
  std::vector<Row> Rows() {
    std::lock_guard lock(mutex_);
    return rows_;
  }
  int RowsAddedWhileShown() {
    std::lock_guard lock(mutex_);
    return rowsAddedWhileShown_;
  }
  int RowsAddedWhileStartEnabled() {
    std::lock_guard lock(mutex_);
    return rowsAddedWhileStartEnabled_;
  }
  int RowsAddedUnderOtherCaption() {
    std::lock_guard lock(mutex_);
    return rowsAddedUnderOtherCaption_;
  }

 private:
  // Pass lock as false only while already holding mutex_. The lookup uses find, so reading an
  // unknown control adds no entry and yields an empty text or 0.
  template <typename Value>
  Value Get(const std::map<Text, Value>& values, std::string_view control, bool lock = true) {
    std::unique_lock guard(mutex_, std::defer_lock);
    if (lock) guard.lock();
    const auto found = values.find(Text(control));
    return found == values.end() ? Value{} : found->second;
  }
  // Always locks, so it must not be called with mutex_ held.
  template <typename Value>
  void Set(std::map<Text, Value>& values, std::string_view control, Value value) {
    std::lock_guard lock(mutex_);
    values[Text(control)] = std::move(value);
  }

  // Guards all the members below.
  std::mutex mutex_;
  std::map<Text, Text> texts_;
  std::map<Text, int> checked_;
  std::set<Text> hidden_;
  std::set<Text> disabled_;
  std::vector<Row> rows_;
  std::deque<Text> browseAnswers_;
  std::vector<Text> browseTitles_;
  std::vector<Text> browseStarts_;
  // One row can raise all three counters, since each condition is tested separately.
  int rowsAddedWhileShown_ = 0;
  int rowsAddedWhileStartEnabled_ = 0;
  int rowsAddedUnderOtherCaption_ = 0;
};

}  // namespace bj::testing
