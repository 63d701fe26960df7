// The window's result box: the workers' lines are kept in the hidden edit box 编辑框2,
// which is stored with the settings, so lines come back at the next start.
#pragma once

#include "engine/result_box.h"
#include "main/toolkit/toolkit.h"

namespace bj::ui {

class WindowResultBox : public engine::ResultBox {
 public:
  explicit WindowResultBox(Toolkit& toolkit) : toolkit_(toolkit) {}

  // On the window thread. The line goes in where the box's insertion point is, as
  // every worker's line always has.
  void Append(std::string_view line) override;
  std::optional<worker::ResultLine> TakeLine(std::int32_t row) override;
  void RemoveRowLines(std::int32_t row) override;

 private:
  Toolkit& toolkit_;
};

}  // namespace bj::ui
