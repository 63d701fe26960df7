// Multi-line edit box. It holds its text exactly as written, CR LF pairs included, with
// an insertion point, so lines put in at the insertion point and read back come out
// byte for byte; the view shows the same text with the line ends folded.
#pragma once

#include <QPlainTextEdit>

#include "main/ui/control.h"
#include "main/ui/control_layout.h"

namespace bj::ui {

class MultiLineEditBox final : public QPlainTextEdit, public TextControl {
  Q_OBJECT

 public:
  MultiLineEditBox(const ControlLayout& entry, QWidget* parent, EventSink sink);

  QWidget* Widget() override { return this; }
  Text ReadText() const override { return text_; }
  // The insertion point goes to the start, as after any write of a whole text.
  void WriteText(std::string_view text) override;
  void AppendText(std::string_view text) override;
  // Inserts at the insertion point and leaves it after the inserted text.
  void ReplaceSelection(std::string_view text) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Show();
  void TakeUserEdit();

  Text text_;
  std::size_t insertion_ = 0;  // byte offset into text_, at a character start
  bool showing_ = false;
  EventSink sink_;
};

}  // namespace bj::ui
