#include "main/ui/edit_box.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "main/toolkit/qt_text.h"
#include "main/ui/byte_limit_validator.h"
#include "main/ui/key_code.h"

namespace bj::ui {

namespace {

bool IsIntegerCharacter(QChar c) { return c == u'-' || (c >= u'0' && c <= u'9'); }

Qt::Alignment ToAlignment(Align align) {
  switch (align) {
    case Align::Center:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Left:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

EditBox::EditBox(const ControlLayout& entry, QWidget* parent, EventSink sink)
    : QLineEdit(parent), integerInput_(entry.integerInput), sink_(std::move(sink)) {
  setFrame(entry.border != Border::None);
  setAlignment(ToAlignment(entry.align));
  if (entry.maxBytes > 0) setValidator(new ByteLimitValidator(entry.maxBytes, *this));
  QLineEdit::setText(ToQString(entry.text));
  // What is dragged over a box goes on to the window, which takes folders and
  // pictures; a dropped text would only land in the box unseen by the batch.
  setAcceptDrops(false);
  connect(this, &QLineEdit::textEdited, this, [this] { sink_(Event::TextChanged, 0); });
}

Text EditBox::ReadText() const { return FromQString(text()); }

void EditBox::WriteText(std::string_view text) {
  const QString written = ToQString(text);
  Write(written, static_cast<int>(written.size()));
}

void EditBox::AppendText(std::string_view text) {
  const QString whole = this->text() + ToQString(text);
  Write(whole, static_cast<int>(whole.size()));
}

void EditBox::ReplaceSelection(std::string_view text) {
  const QString inserted = ToQString(text);
  QString whole = this->text();
  int start = cursorPosition();
  int length = 0;
  if (hasSelectedText()) {
    start = selectionStart();
    length = static_cast<int>(selectedText().size());
  }
  whole.replace(start, length, inserted);
  Write(whole, start + static_cast<int>(inserted.size()));
}

void EditBox::Write(const QString& text, int cursor) {
  // setText never validates and never emits textEdited, so the event below is the
  // only one this write raises.
  setText(text);
  setCursorPosition(cursor);
  sink_(Event::TextChanged, 0);
}

void EditBox::keyPressEvent(QKeyEvent* event) {
  sink_(Event::KeyPressed, KeyCodeOf(*event));
  // Shortcuts (select all, copy, paste) are not typed characters.
  const bool typing =
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (integerInput_ && typing) {
    const QString typed = event->text();
    if (typed.size() == 1 && typed[0].isPrint() && !IsIntegerCharacter(typed[0])) {
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void EditBox::inputMethodEvent(QInputMethodEvent* event) {
  if (integerInput_) {
    QString kept;
    for (QChar c : event->commitString()) {
      if (IsIntegerCharacter(c)) kept += c;
    }
    if (kept != event->commitString()) {
      QInputMethodEvent filtered;
      filtered.setCommitString(kept);
      QLineEdit::inputMethodEvent(&filtered);
      return;
    }
  }
  QLineEdit::inputMethodEvent(event);
}

void EditBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A pop-up menu borrows the keyboard without the box really losing it.
  if (event->reason() == Qt::PopupFocusReason) return;
  if (integerInput_) NormaliseInteger();
  sink_(Event::LostFocus, 0);
}

void EditBox::NormaliseInteger() {
  const Text current = ReadText();
  const std::int32_t value = TextToInt(current);
  const Text normal = value == 0 ? Text{} : IntToText(value);
  // The box's text really changes here, so the change is raised like any other; a
  // text that is already in normal form raises nothing.
  if (normal != current) WriteText(normal);
}

}  // namespace bj::ui
