#include "main/ui/popup_menu.h"

#include "main/toolkit/qt_text.h"
#include "main/toolkit/window_text.h"

namespace bj::ui {

PopupMenu::PopupMenu(const MenuLayout& entry, QWidget* parent,
                     std::function<void(const Text&)> chosen)
    : QMenu(parent) {
  for (const MenuItemSpec& itemSpec : entry.items) {
    if (itemSpec.text.empty()) {
      addSeparator();
      continue;
    }
    QAction* action = addAction(ToQString(WindowText::Tr(itemSpec.text)));
    // Every item can carry a mark; a checkable action would also flip its own mark
    // when chosen, which is the handlers' decision, so the flip is undone below.
    action->setCheckable(true);
    action->setChecked(itemSpec.checked);
    action->setEnabled(!itemSpec.disabled);
    Text text(itemSpec.text);
    connect(action, &QAction::triggered, this, [action, text, chosen](bool checked) {
      action->setChecked(!checked);
      chosen(text);
    });
    items_.emplace_back(std::move(text), action);
  }
}

QAction* PopupMenu::Item(std::string_view text) const {
  for (const auto& [itemText, action] : items_) {
    if (itemText == text) return action;
  }
  return nullptr;
}

}  // namespace bj::ui
