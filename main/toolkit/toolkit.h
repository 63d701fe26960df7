// The window toolkit as the program's logic sees it: controls addressed by their
// layout names (GB18030 texts), no Qt types. The Qt implementation is main/ui's
// (qt_toolkit.h); the window's front end over the engine, the preview and the settings
// reach the windows only through this interface, so tests drive the real window exactly
// as a user would.
//
// Threading: every operation may be called from any thread. Called on the window
// thread it runs directly; from another thread it is carried out on the window thread
// while the caller waits. After the main window has closed, every call does nothing and
// returns the empty value (empty text, false, 0, -1 for a row index).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace bj::ui {

// The main window itself, where an operation takes a control name (caption, size).
inline constexpr std::string_view kMainWindow = "窗口";
// The second window (the enlarged picture view), addressed the same way: caption,
// left, top, width, height, and its background picture through Get/SetPicture.
inline constexpr std::string_view kSecondWindow = "窗口2";

// Control kinds as "find controls of a kind" names them.
inline constexpr std::string_view kKindCheckBox = "选择框";
inline constexpr std::string_view kKindEditBox = "编辑框";

enum class Event {
  Created,             // window: created handler (after every control exists)
  WillBeDestroyed,     // window: about to close
  Clicked,             // button, check box (by the user only, never by a write)
  TextChanged,         // edit box: by the user's typing and by every write of its text
  LostFocus,           // edit box (integer boxes have normalised their text first)
  KeyPressed,          // edit box; the handler reads the key with LastKeyCode()
  LeftButtonReleased,  // slider, picture box, label
  RightClick,          // list view
  Selected,            // menu item (named by its text)
};

struct Point {
  int x = 0;
  int y = 0;
};

// A rectangle on the screen.
struct Area {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool operator==(const Area&) const = default;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Handlers run on the window thread. One handler per (control, event); a later
  // registration replaces the earlier one.
  virtual void On(std::string_view control, Event event, std::function<void()> handler) = 0;
  // Key code of the key press being handled (13 for Enter).
  virtual int LastKeyCode() = 0;

  // Properties.
  virtual Text GetText(std::string_view control) = 0;  // caption for buttons/windows
  virtual void SetText(std::string_view control, std::string_view text) = 0;
  virtual bool IsVisible(std::string_view control) = 0;
  virtual void SetVisible(std::string_view control, bool visible) = 0;
  virtual bool IsEnabled(std::string_view control) = 0;
  virtual void SetEnabled(std::string_view control, bool enabled) = 0;
  virtual int GetLeft(std::string_view control) = 0;
  virtual int GetTop(std::string_view control) = 0;
  virtual int GetWidth(std::string_view control) = 0;
  virtual int GetHeight(std::string_view control) = 0;
  virtual void SetLeft(std::string_view control, int value) = 0;
  virtual void SetTop(std::string_view control, int value) = 0;
  virtual void SetWidth(std::string_view control, int value) = 0;   // outer width for windows
  virtual void SetHeight(std::string_view control, int value) = 0;  // outer height for windows
  virtual int GetSliderPosition(std::string_view control) = 0;
  virtual void SetSliderPosition(std::string_view control, int position) = 0;
  // A progress bar at value of maximum (a maximum of 0 shows an empty bar).
  virtual void SetProgress(std::string_view control, int value, int maximum) = 0;
  virtual int GetChecked(std::string_view control) = 0;              // 1 or 0
  virtual void SetChecked(std::string_view control, int value) = 0;  // 1 ticks, else clears
  virtual Bytes GetPicture(std::string_view control) = 0;            // exactly the bytes set
  virtual void SetPicture(std::string_view control, const Bytes& imageFile) = 0;
  virtual bool IsMenuChecked(std::string_view item) = 0;
  virtual void SetMenuChecked(std::string_view item, bool checked) = 0;
  virtual bool IsMenuDisabled(std::string_view item) = 0;
  virtual void SetMenuDisabled(std::string_view item, bool disabled) = 0;

  // List view (0-based item indexes).
  virtual int GetCurrentRow(std::string_view list) = 0;              // -1 when none selected
  virtual void SetCurrentRow(std::string_view list, int index) = 0;  // <0 clears
  virtual int AppendRow(std::string_view list, std::string_view column0) = 0;  // its index
  virtual void SetCell(std::string_view list, int index, int column, std::string_view text) = 0;
  virtual Text GetCell(std::string_view list, int index, int column) = 0;
  virtual int RowCount(std::string_view list) = 0;
  virtual void DeleteAllRows(std::string_view list) = 0;
  virtual void ScrollToRow(std::string_view list, int index) = 0;
  // Appends one row per entry, in order; an entry's texts go into columns 0, 1, ... .
  // Same result as AppendRow then SetCell for each row, but an implementation that
  // marshals calls should carry the whole batch to the window thread in one trip:
  // filling a list of thousands of files row by row costs a round trip per cell.
  // Callers keep each batch to a few hundred rows so the window stays responsive.
  virtual void AppendRows(std::string_view list, std::span<const std::vector<Text>> rows) {
    for (const std::vector<Text>& row : rows) {
      if (row.empty()) continue;
      const int index = AppendRow(list, row[0]);
      for (std::size_t column = 1; column < row.size(); ++column) {
        SetCell(list, index, static_cast<int>(column), row[column]);
      }
    }
  }

  virtual void PopupMenu(std::string_view menu, Point screenPosition) = 0;
  virtual Point MousePosition() = 0;
  virtual std::uint32_t WindowHandle(std::string_view control) = 0;
  virtual std::vector<Text> FindControls(std::string_view kind) = 0;  // layout order
  virtual void Focus(std::string_view control) = 0;
  virtual void AppendText(std::string_view control, std::string_view text) = 0;
  // Replaces the edit box's selection at its insertion point (normally an empty
  // selection, so the text is inserted there).
  virtual void ReplaceSelection(std::string_view control, std::string_view text) = 0;
  virtual void SetTooltip(std::string_view control, std::string_view text) = 0;
  // Modal folder browser opened at startFolder; the chosen folder's path, empty when
  // cancelled.
  virtual Text BrowseFolder(std::string_view title, std::string_view startFolder) = 0;
  // Modal question over the main window with the buttons 是 and 否; true for 是.
  // Closing the box, or no open window to ask over, answers 否.
  virtual bool AskYesNo(std::string_view question) = 0;

  // The second window: not modal, owned by the main window (it stays above it and
  // closes with it), fixed frame, centred on the screen, closed by Esc. Loading closes
  // one that is open, then runs its Created handler (On(kSecondWindow, ...)) before
  // showing it.
  virtual void LoadSecondWindow(std::string_view caption, int outerWidth, int outerHeight) = 0;
  virtual bool IsSecondWindowOpen() = 0;
  virtual void CloseSecondWindow() = 0;
  // Width of the primary screen in pixels.
  virtual int ScreenWidth() = 0;
  // The part of the primary screen that windows may take (without the desktop's panels
  // and docks); empty when there is no screen.
  virtual Area AvailableScreenArea() = 0;
};

}  // namespace bj::ui
