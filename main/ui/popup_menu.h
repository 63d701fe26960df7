// A pop-up menu whose items are addressed by their texts, each with a checked and a
// disabled mark. Choosing an item raises its selected event through the sink.
#pragma once

#include <QMenu>
#include <functional>
#include <span>
#include <string_view>

#include "platform/text.h"

namespace bj::ui {

struct MenuItemSpec {
  std::string_view text{};  // empty: a separator
  bool checked = false;
  bool disabled = false;
};

struct MenuLayout {
  std::string_view name{};
  std::span<const MenuItemSpec> items{};
};

class PopupMenu final : public QMenu {
  Q_OBJECT

 public:
  // chosen is called with the item's text.
  PopupMenu(const MenuLayout& entry, QWidget* parent, std::function<void(const Text&)> chosen);

  // Null when no item has that text.
  QAction* Item(std::string_view text) const;

 private:
  std::vector<std::pair<Text, QAction*>> items_;
};

}  // namespace bj::ui
