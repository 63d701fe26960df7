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
#include "main/ui/slider.h"

namespace bj::ui {

namespace {

Control* Make(const ControlSpec& spec, QWidget* parent, EventSink sink) {
  switch (spec.kind) {
    case ControlKind::EditBox:
      if (spec.multiLine) return new MultiLineEditBox(spec, parent, std::move(sink));
      return new EditBox(spec, parent, std::move(sink));
    case ControlKind::Button: return new Button(spec, parent, std::move(sink));
    case ControlKind::CheckBox: return new CheckBox(spec, parent, std::move(sink));
    case ControlKind::Slider: return new Slider(spec, parent, std::move(sink));
    case ControlKind::ListView: return new ListView(spec, parent, std::move(sink));
    case ControlKind::PictureBox: return new PictureBox(spec, parent, std::move(sink));
    case ControlKind::GroupBox: return new GroupBox(spec, parent);
    case ControlKind::Label:
    case ControlKind::TransparentLabel: return new Label(spec, parent, std::move(sink));
    case ControlKind::Canvas: return new Canvas(spec, parent);
  }
  return nullptr;
}

}  // namespace

Control* CreateControl(const ControlSpec& spec, QWidget* parent, EventSink sink) {
  Control* control = Make(spec, parent, std::move(sink));
  if (control == nullptr) return nullptr;
  QWidget* widget = control->Widget();
  ApplyControlStyle(*widget, spec);
  widget->setGeometry(spec.left, spec.top, spec.width, spec.height);
  widget->setEnabled(!spec.disabled);
  widget->setVisible(!spec.hidden);
  return control;
}

}  // namespace bj::ui
