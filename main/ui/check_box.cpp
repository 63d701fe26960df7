#include "main/ui/check_box.h"

#include "main/toolkit/qt_text.h"

namespace bj::ui {

CheckBox::CheckBox(const ControlLayout& entry, QWidget* parent, EventSink sink)
    : QCheckBox(ToQString(entry.text), parent), sink_(std::move(sink)) {
  setChecked(entry.checked);
  // clicked, unlike toggled, comes from the user (mouse or space bar) only.
  connect(this, &QCheckBox::clicked, this, [this] { sink_(Event::Clicked, 0); });
}

Text CheckBox::ReadText() const { return FromQString(text()); }

void CheckBox::WriteText(std::string_view text) { setText(ToQString(text)); }

}  // namespace bj::ui
