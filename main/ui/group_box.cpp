#include "main/ui/group_box.h"

#include "main/toolkit/qt_text.h"

namespace bj::ui {

GroupBox::GroupBox(const ControlLayout& entry, QWidget* parent)
    : QGroupBox(ToQString(entry.text), parent) {
  setAlignment(Qt::AlignHCenter);
  // Opaque even without a colour of its own: the groups lie over the list view.
  setAutoFillBackground(true);
}

Text GroupBox::ReadText() const { return FromQString(title()); }

void GroupBox::WriteText(std::string_view text) { setTitle(ToQString(text)); }

}  // namespace bj::ui
