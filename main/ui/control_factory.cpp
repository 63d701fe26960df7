/*
 * Turns a layout entry into a live control in two steps: the kind picks the concrete class, then
 * the settings shared by all kinds are applied through its widget. The sink is moved into the
 * constructors that take one; group boxes, canvases and progress bars are built without it.
 */
#include "main/ui/control_factory.h"

#include "main/ui/button.h"
#include "main/ui/canvas.h"
#include "main/ui/check_box.h"
#include "main/ui/control_style.h"
#include "main/ui/edit_box.h"
#include "main/ui/group_box.h"
#include "main/ui/label.h"
#include "main/ui/list_view.h"
#include "main/ui/multi_line_edit_box.h"
#include "main/ui/picture_box.h"
#include "main/ui/progress_bar.h"
#include "main/ui/slider.h"

namespace bj::ui {

namespace {

Control* Make(const ControlLayout& entry, QWidget* parent, EventSink sink) {
  switch (entry.kind) {
    case ControlKind::EditBox:
      if (entry.multiLine) return new MultiLineEditBox(entry, parent, std::move(sink));
      return new EditBox(entry, parent, std::move(sink));
    case ControlKind::Button: return new Button(entry, parent, std::move(sink));
    case ControlKind::CheckBox: return new CheckBox(entry, parent, std::move(sink));
    case ControlKind::Slider: return new Slider(entry, parent, std::move(sink));
    case ControlKind::ListView: return new ListView(entry, parent, std::move(sink));
    case ControlKind::PictureBox: return new PictureBox(entry, parent, std::move(sink));
    case ControlKind::GroupBox: return new GroupBox(entry, parent);
    case ControlKind::Label:
    // Both label kinds share one class, which receives the whole entry and with it the kind.
    case ControlKind::TransparentLabel: return new Label(entry, parent, std::move(sink));
    case ControlKind::Canvas: return new Canvas(entry, parent);
    case ControlKind::ProgressBar: return new ProgressBar(entry, parent);
  }
  // Reached only by a kind value outside the enumerators; CreateControl hands the null on to its
  // caller.
  return nullptr;
}

}  // namespace

Control* CreateControl(const ControlLayout& entry, QWidget* parent, EventSink sink) {
  Control* control = Make(entry, parent, std::move(sink));
  if (control == nullptr) return nullptr;
  QWidget* widget = control->Widget();
  ApplyControlStyle(*widget, entry);
  // Qt reads these coordinates relative to parent, so an entry inside a container counts from that
  // container's corner.
  widget->setGeometry(entry.left, entry.top, entry.width, entry.height);
  widget->setEnabled(!entry.disabled);
  widget->setVisible(!entry.hidden);
  return control;
}

}  // namespace bj::ui
