#include "main/ui/multi_line_edit_box.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "main/ui/key_code.h"
#include "main/ui/qt_text.h"

namespace bj::ui {

MultiLineEditBox::MultiLineEditBox(const ControlLayout& entry, QWidget* parent, EventSink sink)
    : QPlainTextEdit(parent), text_(entry.text), sink_(std::move(sink)) {
  setFrameShape(entry.border == Border::None ? QFrame::NoFrame : QFrame::StyledPanel);
  setFrameShadow(entry.border == Border::Sunken ? QFrame::Sunken : QFrame::Plain);
  Show();
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!showing_) TakeUserEdit();
  });
}

void MultiLineEditBox::WriteText(std::string_view text) {
  text_.assign(text);
  insertion_ = 0;
  Show();
  sink_(Event::TextChanged, 0);
}

void MultiLineEditBox::AppendText(std::string_view text) {
  text_.append(text);
  insertion_ = text_.size();
  Show();
  sink_(Event::TextChanged, 0);
}

void MultiLineEditBox::ReplaceSelection(std::string_view text) {
  text_.insert(insertion_, text);
  insertion_ += text.size();
  Show();
  sink_(Event::TextChanged, 0);
}

void MultiLineEditBox::Show() {
  showing_ = true;
  setPlainText(ToQString(ReplaceText(text_, "\r\n", "\n")));
  showing_ = false;
}

void MultiLineEditBox::TakeUserEdit() {
  // A user's edit replaces the held text; its lines end in CR LF like the program's.
  text_ = ReplaceText(FromQString(toPlainText()), "\n", "\r\n");
  insertion_ = text_.size();
  sink_(Event::TextChanged, 0);
}

void MultiLineEditBox::keyPressEvent(QKeyEvent* event) {
  sink_(Event::KeyPressed, KeyCodeOf(*event));
  QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEditBox::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason) sink_(Event::LostFocus, 0);
}

}  // namespace bj::ui
