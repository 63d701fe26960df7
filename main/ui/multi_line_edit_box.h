// Multi-line edit box. It holds its text exactly as written, CR LF pairs included, with
// an insertion point, so lines put in at the insertion point and read back come out
// byte for byte; the view shows the same text with the line ends folded. The view, a
// text editor, is made when the box first comes into sight and brought up to date only
// while it can be seen: a box kept hidden (as the window's result box is) never builds
// an editor nor lays out its text, neither at its creation nor at each write.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include "main/ui/control.h"
#include "main/ui/control_layout.h"

namespace bj::ui {

class MultiLineEditBox final : public QWidget, public TextControl {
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
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The editor that shows the text; it tells the box of keys and of losing the focus.
  class View final : public QPlainTextEdit {
   public:
    View(MultiLineEditBox& box, Border border);

   protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

   private:
    MultiLineEditBox& box_;
  };

  // Shows text_ now when the box can be seen, or when it next comes into sight.
  void ShowText();
  void TakeUserEdit();

  Text text_;
  std::size_t insertion_ = 0;  // byte offset into text_, at a character start
  Border border_;
  View* view_ = nullptr;  // a child, made on first showing
  bool showing_ = false;
  bool viewBehind_ = true;  // the view does not show text_ yet
  EventSink sink_;
};

}  // namespace bj::ui
