/*
 * Keeps text_ as the authority and the editor as a copy of it. Program writes change text_ first,
 * then refresh the editor through ShowText; the user's typing comes back through TakeUserEdit.
 * Either way the sink gets one TextChanged for each change.
 */
#include "main/ui/multi_line_edit_box.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "main/toolkit/qt_text.h"
#include "main/ui/key_code.h"

namespace bj::ui {

MultiLineEditBox::View::View(MultiLineEditBox& box, Border border)
    : QPlainTextEdit(&box), box_(box) {
  setFrameShape(border == Border::None ? QFrame::NoFrame : QFrame::StyledPanel);
  setFrameShadow(border == Border::Sunken ? QFrame::Sunken : QFrame::Plain);
  // setPlainText raises this signal too. Without the showing_ check, a program write would come
  // back as a user edit, move the insertion point to the end and report TextChanged twice.
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!box_.showing_) box_.TakeUserEdit();
  });
}

void MultiLineEditBox::View::keyPressEvent(QKeyEvent* event) {
  // Reported before the editor acts on the key, so a handler still reads the text as it was.
  box_.sink_(Event::KeyPressed, KeyCodeOf(*event));
  QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEditBox::View::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  // A pop-up such as the editor's context menu takes the focus only for a while, which does not
  // count as leaving the box.
  if (event->reason() != Qt::PopupFocusReason) box_.sink_(Event::LostFocus, 0);
}

MultiLineEditBox::MultiLineEditBox(const ControlLayout& entry, QWidget* parent, EventSink sink)
    : QWidget(parent), text_(entry.text), border_(entry.border), sink_(std::move(sink)) {}

void MultiLineEditBox::WriteText(std::string_view text) {
  text_.assign(text);
  insertion_ = 0;
  ShowText();
  sink_(Event::TextChanged, 0);
}

void MultiLineEditBox::AppendText(std::string_view text) {
  text_.append(text);
  insertion_ = text_.size();
  ShowText();
  sink_(Event::TextChanged, 0);
}

void MultiLineEditBox::ReplaceSelection(std::string_view text) {
  // Nothing is removed. After WriteText("x"), inserting "ab" and then "cd" gives "abcdx" with the
  // insertion point at 4.
  text_.insert(insertion_, text);
  insertion_ += text.size();
  ShowText();
  sink_(Event::TextChanged, 0);
}

void MultiLineEditBox::ShowText() {
  // isVisible is also false while a parent is hidden; showEvent catches up later.
  if (view_ == nullptr || !isVisible()) {
    viewBehind_ = true;
    return;
  }
  viewBehind_ = false;
  showing_ = true;
  view_->setPlainText(ToQString(ReplaceText(text_, "\r\n", "\n")));
  showing_ = false;
}

void MultiLineEditBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (view_ == nullptr) {
    view_ = new View(*this, border_);
    view_->setGeometry(rect());
    setFocusProxy(view_);
    view_->show();
  }
  if (viewBehind_) ShowText();
}

void MultiLineEditBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (view_ != nullptr) view_->setGeometry(rect());
}

void MultiLineEditBox::TakeUserEdit() {
  // A user's edit replaces the held text; its lines end in CR LF like the program's.
  text_ = ReplaceText(FromQString(view_->toPlainText()), "\n", "\r\n");
  // The editor's cursor is not followed: after typing, the next insertion goes to the end.
  insertion_ = text_.size();
  sink_(Event::TextChanged, 0);
}

}  // namespace bj::ui
