// Property operations of the toolkit: texts, visibility, geometry, slider, ticks,
// pictures and menu marks. Each runs on the window thread (see CallGate).
#include <QAction>
#include <algorithm>

#include "main/toolkit/qt_text.h"
#include "main/ui/check_box.h"
#include "main/ui/picture_box.h"
#include "main/ui/progress_bar.h"
#include "main/ui/qt_toolkit.h"
#include "main/ui/slider.h"

namespace bj::ui {

// Windows are looked up before controls, so a window's name wins over a control's; for a window
// the text is its title. The setter and the geometry calls below follow the same order.
Text QtToolkit::GetText(std::string_view control) {
  // The return type is spelled out because the bare {} at the end gives the lambda nothing to
  // deduce it from.
  return gate_.Call([&]() -> Text {
    if (Form* form = FindForm(control)) return FromQString(form->windowTitle());
    if (Control* found = FindControl(control)) return found->ReadText();
    return {};
  });
}

void QtToolkit::SetText(std::string_view control, std::string_view text) {
  gate_.Call([&] {
    if (Form* form = FindForm(control)) {
      form->setWindowTitle(ToQString(text));
    } else if (Control* found = FindControl(control)) {
      found->WriteText(text);
    }
  });
}

// Visible and enabled are the control's own states, whatever its container's.
bool QtToolkit::IsVisible(std::string_view control) {
  return gate_.Call([&] {
    QWidget* widget = FindWidget(control);
    // isVisible() would also be false while a container or the window is hidden. isHidden() lets a
    // check box in a hidden group still read as visible. An unknown name reads as not visible.
    return widget != nullptr && !widget->isHidden();
  });
}

void QtToolkit::SetVisible(std::string_view control, bool visible) {
  gate_.Call([&] {
    if (QWidget* widget = FindWidget(control)) widget->setVisible(visible);
  });
}

bool QtToolkit::IsEnabled(std::string_view control) {
  return gate_.Call([&] {
    QWidget* widget = FindWidget(control);
    return widget != nullptr && !widget->testAttribute(Qt::WA_Disabled);
  });
}

void QtToolkit::SetEnabled(std::string_view control, bool enabled) {
  gate_.Call([&] {
    if (QWidget* widget = FindWidget(control)) widget->setEnabled(enabled);
  });
}

// A window answers with its outer edge, a control with its offset inside its parent widget, so the
// two are not in the same coordinates. An unknown name gives 0, which a caller cannot tell from a
// real position of 0.
int QtToolkit::GetLeft(std::string_view control) {
  return gate_.Call([&] {
    if (Form* form = FindForm(control)) return form->OuterLeft();
    QWidget* widget = ControlWidget(control);
    return widget == nullptr ? 0 : widget->x();
  });
}

int QtToolkit::GetTop(std::string_view control) {
  return gate_.Call([&] {
    if (Form* form = FindForm(control)) return form->OuterTop();
    QWidget* widget = ControlWidget(control);
    return widget == nullptr ? 0 : widget->y();
  });
}

// For a window this is the outer width, the same measure SetWidth takes, so a value read here can
// be stored and set again later.
int QtToolkit::GetWidth(std::string_view control) {
  return gate_.Call([&] {
    if (Form* form = FindForm(control)) return form->OuterWidth();
    QWidget* widget = ControlWidget(control);
    return widget == nullptr ? 0 : widget->width();
  });
}

int QtToolkit::GetHeight(std::string_view control) {
  return gate_.Call([&] {
    if (Form* form = FindForm(control)) return form->OuterHeight();
    QWidget* widget = ControlWidget(control);
    return widget == nullptr ? 0 : widget->height();
  });
}

void QtToolkit::SetLeft(std::string_view control, int value) {
  gate_.Call([&] {
    if (Form* form = FindForm(control)) {
      form->SetOuterLeft(value);
    } else if (QWidget* widget = ControlWidget(control)) {
      // move() sets both coordinates, so the present y is passed back to change only x.
      widget->move(value, widget->y());
    }
  });
}

void QtToolkit::SetTop(std::string_view control, int value) {
  gate_.Call([&] {
    if (Form* form = FindForm(control)) {
      form->SetOuterTop(value);
    } else if (QWidget* widget = ControlWidget(control)) {
      widget->move(widget->x(), value);
    }
  });
}

void QtToolkit::SetWidth(std::string_view control, int value) {
  gate_.Call([&] {
    if (Form* form = FindForm(control)) {
      form->SetOuterWidth(value);
    } else if (QWidget* widget = ControlWidget(control)) {
      // A negative width becomes 0, so -20 asks for 0; Qt still holds the result within the
      // widget's own minimum and maximum size. A window's value goes to the form as it came.
      widget->resize(std::max(0, value), widget->height());
    }
  });
}

void QtToolkit::SetHeight(std::string_view control, int value) {
  gate_.Call([&] {
    if (Form* form = FindForm(control)) {
      form->SetOuterHeight(value);
    } else if (QWidget* widget = ControlWidget(control)) {
      widget->resize(widget->width(), std::max(0, value));
    }
  });
}

int QtToolkit::GetSliderPosition(std::string_view control) {
  return gate_.Call([&] {
    const Slider* slider = FindAs<Slider>(control);
    return slider == nullptr ? 0 : slider->value();
  });
}

void QtToolkit::SetSliderPosition(std::string_view control, int position) {
  gate_.Call([&] {
    if (Slider* slider = FindAs<Slider>(control)) slider->setValue(position);
  });
}

// A negative maximum counts as 0 and the value is held between 0 and the maximum: 12 of 10 sets
// 10, and 3 of -1 sets 0 in the range 0 to 0.
void QtToolkit::SetProgress(std::string_view control, int value, int maximum) {
  gate_.Call([&] {
    if (auto* bar = FindAs<ProgressBar>(control)) {
      // The range goes first so that the value is set against the new limits and not those of the
      // previous call.
      bar->setRange(0, std::max(maximum, 0));
      // std::clamp is undefined when its upper bound is below its lower one, so the maximum must
      // be raised to 0 here as well.
      bar->setValue(std::clamp(value, 0, std::max(maximum, 0)));
    }
  });
}

int QtToolkit::GetChecked(std::string_view control) {
  return gate_.Call([&] {
    const CheckBox* box = FindAs<CheckBox>(control);
    // The && binds tighter than the ?:, so a name that is no check box gives 0, the same as an
    // unticked one.
    return box != nullptr && box->isChecked() ? 1 : 0;
  });
}

void QtToolkit::SetChecked(std::string_view control, int value) {
  gate_.Call([&] {
    // Only exactly 1 ticks the box; 0, 2 and -1 all clear it.
    if (CheckBox* box = FindAs<CheckBox>(control)) box->setChecked(value == 1);
  });
}

Bytes QtToolkit::GetPicture(std::string_view control) {
  return gate_.Call([&]() -> Bytes {
    // The second window's picture is held by the form and not by a PictureBox, so its name is
    // tested before the control lookup. With no second window open the answer is empty.
    if (control == kSecondWindow) return second_ ? second_->Picture() : Bytes{};
    const PictureBox* box = FindAs<PictureBox>(control);
    return box == nullptr ? Bytes{} : box->Picture();
  });
}

void QtToolkit::SetPicture(std::string_view control, const Bytes& imageFile) {
  gate_.Call([&] {
    if (control == kSecondWindow) {
      // With no second window open the picture is dropped, not kept for the next one, so the
      // window must be loaded before its picture is set.
      if (second_) second_->SetPicture(imageFile);
    } else if (PictureBox* box = FindAs<PictureBox>(control)) {
      box->SetPicture(imageFile);
    }
  });
}

// Searches the menus in the order they are held and stops at the first match, so where two menus
// share an item name, only the first one's item is read or changed.
QAction* QtToolkit::FindMenuItem(std::string_view item) const {
  for (const auto& [name, menu] : menus_) {
    // The QPointer turns null when Qt deletes the menu, while its entry stays in the list.
    if (!menu) continue;
    if (QAction* action = menu->Item(item)) return action;
  }
  return nullptr;
}

bool QtToolkit::IsMenuChecked(std::string_view item) {
  return gate_.Call([&] {
    const QAction* action = FindMenuItem(item);
    // An unknown item reads as unchecked, and in IsMenuDisabled as not disabled, so false does not
    // prove that the item exists.
    return action != nullptr && action->isChecked();
  });
}

void QtToolkit::SetMenuChecked(std::string_view item, bool checked) {
  gate_.Call([&] {
    if (QAction* action = FindMenuItem(item)) action->setChecked(checked);
  });
}

bool QtToolkit::IsMenuDisabled(std::string_view item) {
  return gate_.Call([&] {
    const QAction* action = FindMenuItem(item);
    return action != nullptr && !action->isEnabled();
  });
}

void QtToolkit::SetMenuDisabled(std::string_view item, bool disabled) {
  gate_.Call([&] {
    // The toolkit speaks of disabled and Qt of enabled, hence the negation here and in the getter.
    if (QAction* action = FindMenuItem(item)) action->setEnabled(!disabled);
  });
}

}  // namespace bj::ui
