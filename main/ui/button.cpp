/*
 * Passes the layout's caption to Qt and forwards each clicked signal to the sink.
 */
#include "main/ui/button.h"

#include "main/toolkit/qt_text.h"

namespace bj::ui {

Button::Button(const ControlLayout& entry, QWidget* parent, EventSink sink)
    : QPushButton(ToQString(entry.text), parent), sink_(std::move(sink)) {
  // Keeps Enter in a dialog from pressing this button by auto-default.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] { sink_(Event::Clicked, 0); });
}

Text Button::ReadText() const { return FromQString(text()); }

void Button::WriteText(std::string_view text) { setText(ToQString(text)); }

}  // namespace bj::ui
