// Single-line edit box. Every write of its text by the program raises text-changed
// exactly once, also when the text stays the same; a user's edits raise it as usual.
// In integer input mode typed printable characters other than "-" and the digits are
// ignored, and on losing focus the text becomes the decimal value it holds (0 giving
// the empty text) before the lost-focus event is raised.
#pragma once

#include <QLineEdit>

#include "main/ui/control.h"
#include "main/ui/control_layout.h"

namespace bj::ui {

class EditBox final : public QLineEdit, public TextControl {
  Q_OBJECT

 public:
  EditBox(const ControlLayout& entry, QWidget* parent, EventSink sink);

  QWidget* Widget() override { return this; }
  Text ReadText() const override;
  void WriteText(std::string_view text) override;
  void AppendText(std::string_view text) override;
  void ReplaceSelection(std::string_view text) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The program's own write: no user-edit signal, one text-changed event.
  void Write(const QString& text, int cursor);
  void NormaliseInteger();

  bool integerInput_;
  EventSink sink_;
};

}  // namespace bj::ui
