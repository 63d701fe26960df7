// The toolkit over Qt Widgets. It builds windows from layout tables, keeps their
// controls by name in layout order, raises their events to the handlers registered
// with On(), and carries every call from another thread onto the window thread.
//
// Create it on the window thread after the QApplication. It must outlive every thread
// that may still call it; once the main window has closed, those calls return at once
// with empty values.
#pragma once

#include <QDialog>
#include <QPointer>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "main/toolkit/toolkit.h"
#include "main/ui/call_gate.h"
#include "main/ui/control.h"
#include "main/ui/control_layout.h"
#include "main/ui/form.h"
#include "main/ui/popup_menu.h"

namespace bj::ui {

struct WindowLayout {
  std::string_view caption{};
  int outerWidth = 0;
  int outerHeight = 0;
  std::span<const ControlLayout> controls{};  // layout order; containers anywhere in it
  std::span<const MenuLayout> menus{};        // hidden menus, shown only as pop-ups
};

class QtToolkit final : public Toolkit {
 public:
  // Asked for a folder with the browser's title and the folder it opens at; the folder,
  // or empty when cancelled.
  using FolderChooser = std::function<Text(std::string_view title, std::string_view startFolder)>;
  // Asked with the paths of what is dragged over the main window (drop false: may it be
  // dropped?) and of what is dropped on it (drop true: was it taken?). Anything but
  // local files and folders is refused before it is asked.
  using DropHandler = std::function<bool(const std::vector<Text>& paths, bool drop)>;

  QtToolkit();
  ~QtToolkit() override;

  // Window thread. Builds the main window, hidden and centred on the screen. The
  // first control in the layout lies on top where controls overlap.
  void CreateMainWindow(const WindowLayout& layout);
  // Window thread. Runs the window's Created handler, then shows it.
  void OpenMainWindow();
  // Window thread. Closes the main window as its close box would.
  void CloseMainWindow();
  bool IsMainWindowOpen() const { return !main_.isNull() && !closing_; }

  // Window thread; for code that needs the widgets themselves (and tests).
  Form* MainForm() const { return main_.data(); }
  Form* SecondForm() const { return second_.data(); }
  Control* FindControl(std::string_view name) const;
  QWidget* ControlWidget(std::string_view name) const;
  bj::ui::PopupMenu* Menu(std::string_view name) const;

  // Replaces the modal browser (tests cannot click a modal dialog); empty restores it.
  void SetFolderChooser(FolderChooser chooser);
  // Window thread, once the main window exists; empty refuses every drop.
  void SetDropHandler(DropHandler handler);

  void On(std::string_view control, Event event, std::function<void()> handler) override;
  int LastKeyCode() override;

  Text GetText(std::string_view control) override;
  void SetText(std::string_view control, std::string_view text) override;
  bool IsVisible(std::string_view control) override;
  void SetVisible(std::string_view control, bool visible) override;
  bool IsEnabled(std::string_view control) override;
  void SetEnabled(std::string_view control, bool enabled) override;
  int GetLeft(std::string_view control) override;
  int GetTop(std::string_view control) override;
  int GetWidth(std::string_view control) override;
  int GetHeight(std::string_view control) override;
  void SetLeft(std::string_view control, int value) override;
  void SetTop(std::string_view control, int value) override;
  void SetWidth(std::string_view control, int value) override;
  void SetHeight(std::string_view control, int value) override;
  int GetSliderPosition(std::string_view control) override;
  void SetSliderPosition(std::string_view control, int position) override;
  void SetProgress(std::string_view control, int value, int maximum) override;
  int GetChecked(std::string_view control) override;
  void SetChecked(std::string_view control, int value) override;
  Bytes GetPicture(std::string_view control) override;
  void SetPicture(std::string_view control, const Bytes& imageFile) override;
  bool IsMenuChecked(std::string_view item) override;
  void SetMenuChecked(std::string_view item, bool checked) override;
  bool IsMenuDisabled(std::string_view item) override;
  void SetMenuDisabled(std::string_view item, bool disabled) override;

  int GetCurrentRow(std::string_view list) override;
  void SetCurrentRow(std::string_view list, int index) override;
  int AppendRow(std::string_view list, std::string_view column0) override;
  void SetCell(std::string_view list, int index, int column, std::string_view text) override;
  Text GetCell(std::string_view list, int index, int column) override;
  int RowCount(std::string_view list) override;
  void DeleteAllRows(std::string_view list) override;
  void ScrollToRow(std::string_view list, int index) override;
  void AppendRows(std::string_view list, std::span<const std::vector<Text>> rows) override;

  void PopupMenu(std::string_view menu, Point screenPosition) override;
  Point MousePosition() override;
  std::uint32_t WindowHandle(std::string_view control) override;
  std::vector<Text> FindControls(std::string_view kind) override;
  void Focus(std::string_view control) override;
  void AppendText(std::string_view control, std::string_view text) override;
  void ReplaceSelection(std::string_view control, std::string_view text) override;
  void SetTooltip(std::string_view control, std::string_view text) override;
  Text BrowseFolder(std::string_view title, std::string_view startFolder) override;
  bool AskYesNo(std::string_view question) override;

  void LoadSecondWindow(std::string_view caption, int outerWidth, int outerHeight) override;
  bool IsSecondWindowOpen() override;
  void CloseSecondWindow() override;
  int ScreenWidth() override;
  Area AvailableScreenArea() override;

 private:
  struct Entry {
    Text name;
    ControlKind kind;
    bool multiLine;
    Control* control;
  };

  void Raise(std::string_view name, Event event, int detail);
  void MainWindowClosing();

  // Window thread: the window or control of that name, or null.
  Form* FindForm(std::string_view name) const;
  QWidget* FindWidget(std::string_view name) const;
  template <class T>
  T* FindAs(std::string_view name) const {
    return dynamic_cast<T*>(FindControl(name));
  }
  QAction* FindMenuItem(std::string_view item) const;

  CallGate gate_;
  QPointer<Form> main_;
  QPointer<Form> second_;       // null while no second window is open
  QPointer<Form> closed_;       // the closed main window until Qt deletes it
  QPointer<QDialog> question_;  // the question box while it waits for its answer
  bool closing_ = false;
  std::vector<Entry> controls_;  // layout order
  std::vector<std::pair<Text, QPointer<bj::ui::PopupMenu>>> menus_;
  std::map<std::pair<Text, Event>, std::function<void()>> handlers_;
  int lastKeyCode_ = 0;
  FolderChooser chooser_;
};

}  // namespace bj::ui
