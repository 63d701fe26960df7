// Windows, controls by name, events and the second window. The property, list and
// menu operations are in qt_toolkit_properties.cpp and qt_toolkit_lists.cpp.
#include "main/ui/qt_toolkit.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "main/toolkit/qt_text.h"
#include "main/toolkit/window_text.h"
#include "main/ui/control_factory.h"
#include "main/ui/edit_box.h"
#include "main/ui/multi_line_edit_box.h"

namespace bj::ui {

namespace {

constexpr std::string_view kQuestionTitle = WindowText::Mark("提示");

}  // namespace

QtToolkit::QtToolkit() = default;

QtToolkit::~QtToolkit() {
  gate_.Close();
  controls_.clear();
  menus_.clear();
  delete second_.data();
  if (main_) {
    main_->SetClosingHandler({});
    delete main_.data();
  }
  delete closed_.data();  // its controls raise their events through this toolkit
}

void QtToolkit::CreateMainWindow(const WindowLayout& layout) {
  main_ = new Form(WindowText::Tr(layout.caption), layout.outerWidth, layout.outerHeight, nullptr);
  main_->SetClosingHandler([this] { MainWindowClosing(); });
  closing_ = false;

  controls_.clear();
  for (const ControlLayout& control : layout.controls) {
    Text name(control.name);
    EventSink sink = [this, name](Event event, int detail) { Raise(name, event, detail); };
    const Text text = WindowText::Tr(control.text);
    ControlLayout shown = control;
    shown.text = text;
    Control* created = CreateControl(shown, main_, std::move(sink));
    if (created == nullptr) continue;
    controls_.push_back({name, control.kind, control.multiLine, created});
    const bool follows =
        control.followWidth != Follow::Stay || control.followHeight != Follow::Stay;
    if (control.container.empty() && follows) {
      main_->FollowGrowth(created->Widget(), control.followWidth, control.followHeight);
    }
  }
  // Containers may come after the controls they hold, so the controls move into them
  // once every container exists; positions stay relative to the container.
  for (std::size_t i = 0; i < layout.controls.size() && i < controls_.size(); ++i) {
    const ControlLayout& control = layout.controls[i];
    if (control.container.empty()) continue;
    if (Control* container = FindControl(control.container)) {
      QWidget* widget = controls_[i].control->Widget();
      const bool hidden = widget->isHidden();
      widget->setParent(container->Widget());
      widget->setVisible(!hidden);
    }
  }
  // Where controls overlap, the earlier one in the layout lies on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) it->control->Widget()->raise();

  menus_.clear();
  for (const MenuLayout& menu : layout.menus) {
    auto* popup = new bj::ui::PopupMenu(
        menu, main_, [this](const Text& item) { Raise(item, Event::Selected, 0); });
    menus_.emplace_back(Text(menu.name), popup);
  }
  main_->CentreOnScreen();
}

void QtToolkit::OpenMainWindow() {
  if (!main_) return;
  Raise(kMainWindow, Event::Created, 0);
  if (main_ && !closing_) main_->show();
}

void QtToolkit::CloseMainWindow() {
  if (main_) main_->close();
}

void QtToolkit::MainWindowClosing() {
  if (closing_) return;
  closing_ = true;
  // Threads waiting for the window thread are released first: the handler below may
  // do work that they would otherwise hold up, and they must not touch what follows.
  gate_.Close();
  CloseSecondWindow();
  // A question still open is answered 否, so its handler ends with the window.
  if (question_) question_->reject();
  Raise(kMainWindow, Event::WillBeDestroyed, 0);
  controls_.clear();
  menus_.clear();
  closed_ = main_.data();
  main_.clear();
  closed_->SetClosingHandler({});
  closed_->deleteLater();
}

Control* QtToolkit::FindControl(std::string_view name) const {
  for (const Entry& entry : controls_) {
    if (entry.name == name) return entry.control;
  }
  return nullptr;
}

QWidget* QtToolkit::ControlWidget(std::string_view name) const {
  Control* control = FindControl(name);
  return control == nullptr ? nullptr : control->Widget();
}

bj::ui::PopupMenu* QtToolkit::Menu(std::string_view name) const {
  for (const auto& [menuName, menu] : menus_) {
    if (menuName == name) return menu.data();
  }
  return nullptr;
}

Form* QtToolkit::FindForm(std::string_view name) const {
  if (name == kMainWindow) return main_.data();
  if (name == kSecondWindow) return second_.data();
  return nullptr;
}

QWidget* QtToolkit::FindWidget(std::string_view name) const {
  if (Form* form = FindForm(name)) return form;
  return ControlWidget(name);
}

void QtToolkit::SetFolderChooser(FolderChooser chooser) { chooser_ = std::move(chooser); }

void QtToolkit::SetDropHandler(DropHandler handler) {
  if (!main_) return;
  main_->SetDropHandler([handler = std::move(handler)](const QList<QUrl>& urls, bool drop) {
    if (!handler || urls.isEmpty()) return false;
    std::vector<Text> paths;
    for (const QUrl& url : urls) {
      if (!url.isLocalFile()) return false;
      paths.push_back(FromQString(url.toLocalFile()));
    }
    return handler(paths, drop);
  });
}

void QtToolkit::On(std::string_view control, Event event, std::function<void()> handler) {
  gate_.Call([&] { handlers_[{Text(control), event}] = std::move(handler); });
}

int QtToolkit::LastKeyCode() {
  return gate_.Call([&] { return lastKeyCode_; });
}

void QtToolkit::Raise(std::string_view name, Event event, int detail) {
  // A closing window's controls still get Qt's events (focus leaving as it hides);
  // their handlers are not run any more.
  if (closing_ && event != Event::WillBeDestroyed) return;
  if (event == Event::KeyPressed) lastKeyCode_ = detail;
  const auto found = handlers_.find({Text(name), event});
  if (found == handlers_.end() || !found->second) return;
  // A copy: the handler may register another one for its own event.
  const std::function<void()> handler = found->second;
  handler();
}

std::vector<Text> QtToolkit::FindControls(std::string_view kind) {
  return gate_.Call([&] {
    ControlKind wanted;
    if (kind == kKindCheckBox) {
      wanted = ControlKind::CheckBox;
    } else if (kind == kKindEditBox) {
      wanted = ControlKind::EditBox;
    } else {
      return std::vector<Text>{};
    }
    std::vector<Text> names;
    for (const Entry& entry : controls_) {
      if (entry.kind == wanted) names.push_back(entry.name);
    }
    return names;
  });
}

std::uint32_t QtToolkit::WindowHandle(std::string_view control) {
  return gate_.Call([&]() -> std::uint32_t {
    // Unique within the machine while the program runs: the process id in the high
    // bits (process ids stay below 2^23), the control's place in the low byte.
    const auto process = static_cast<std::uint32_t>(QCoreApplication::applicationPid() & 0x7FFFFF)
                         << 8;
    if (control == kMainWindow) return main_ ? process : 0;
    if (control == kSecondWindow) return second_ ? process | 0xFF : 0;
    for (std::size_t i = 0; i < controls_.size() && i < 0xFE; ++i) {
      if (controls_[i].name == control) return process | static_cast<std::uint32_t>(i + 1);
    }
    return 0;
  });
}

void QtToolkit::Focus(std::string_view control) {
  gate_.Call([&] {
    if (QWidget* widget = FindWidget(control)) widget->setFocus(Qt::OtherFocusReason);
  });
}

void QtToolkit::AppendText(std::string_view control, std::string_view text) {
  gate_.Call([&] {
    if (auto* box = FindAs<TextControl>(control)) box->AppendText(text);
  });
}

void QtToolkit::ReplaceSelection(std::string_view control, std::string_view text) {
  gate_.Call([&] {
    if (auto* box = FindAs<TextControl>(control)) box->ReplaceSelection(text);
  });
}

void QtToolkit::SetTooltip(std::string_view control, std::string_view text) {
  gate_.Call([&] {
    if (QWidget* widget = FindWidget(control)) widget->setToolTip(ToQString(text));
  });
}

Point QtToolkit::MousePosition() {
  return gate_.Call([&] {
    if (!IsMainWindowOpen()) return Point{};
    const QPoint position = QCursor::pos();
    return Point{position.x(), position.y()};
  });
}

Text QtToolkit::BrowseFolder(std::string_view title, std::string_view startFolder) {
  return gate_.Call([&]() -> Text {
    if (!IsMainWindowOpen()) return {};
    if (chooser_) return chooser_(title, startFolder);
    return FromQString(QFileDialog::getExistingDirectory(
        main_, ToQString(title), ToQString(startFolder), QFileDialog::ShowDirsOnly));
  });
}

bool QtToolkit::AskYesNo(std::string_view question) {
  return gate_.Call([&] {
    if (!IsMainWindowOpen() || question_) return false;
    // On the heap: the window may close while the box waits, and takes it along.
    auto* box = new QMessageBox(QMessageBox::Question, ToQString(WindowText::Tr(kQuestionTitle)),
                                ToQString(question), QMessageBox::NoButton, main_);
    question_ = box;
    const QPushButton* yes = box->addButton(ToQString(WindowText::Tr("是")), QMessageBox::YesRole);
    QPushButton* no = box->addButton(ToQString(WindowText::Tr("否")), QMessageBox::NoRole);
    // What the question guards against cannot be undone: Enter and Esc answer 否.
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    box->exec();
    if (!question_) return false;
    const bool answer = box->clickedButton() == yes;
    delete box;
    return answer;
  });
}

void QtToolkit::LoadSecondWindow(std::string_view caption, int outerWidth, int outerHeight) {
  gate_.Call([&] {
    if (!IsMainWindowOpen()) return;
    CloseSecondWindow();
    Form* form = new Form(caption, outerWidth, outerHeight, main_);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->SetEscapeCloses(true);
    form->SetClosingHandler([this] {
      // No longer open from here on, even before Qt deletes the widget.
      second_.clear();
      Raise(kSecondWindow, Event::WillBeDestroyed, 0);
    });
    form->CentreOnScreen();
    second_ = form;
    Raise(kSecondWindow, Event::Created, 0);
    // The created handler may have closed it again.
    if (second_ == form) form->show();
  });
}

bool QtToolkit::IsSecondWindowOpen() {
  return gate_.Call([&] { return !second_.isNull(); });
}

void QtToolkit::CloseSecondWindow() {
  gate_.Call([&] {
    if (!second_) return;
    // Gone at once, so that a new second window never meets the old one.
    Form* closing = second_.data();
    closing->setAttribute(Qt::WA_DeleteOnClose, false);
    closing->close();
    second_.clear();
    delete closing;
  });
}

int QtToolkit::ScreenWidth() {
  return gate_.Call([&] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? 0 : screen->geometry().width();
  });
}

Area QtToolkit::AvailableScreenArea() {
  return gate_.Call([&]() -> Area {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect area = screen->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
  });
}

}  // namespace bj::ui
