/*
 * Uses an edit box's text as the store for result lines: each change reads the whole text, edits a
 * copy and writes it back. Calls must stay on the window thread, or a line appended in between
 * would be lost.
 */
#include "main/ui/window_result_box.h"

#include "main/toolkit/main_window_names.h"

namespace bj::ui {

void WindowResultBox::Append(std::string_view line) {
  Text entry(line);
  entry += "\r\n";
  toolkit_.ReplaceSelection(names::kResultBox, entry);
}

std::optional<worker::ResultLine> WindowResultBox::TakeLine(std::int32_t row) {
  Text box = toolkit_.GetText(names::kResultBox);
  std::optional<worker::ResultLine> taken;
  // The box is rewritten only when the text changed.
  if (engine::TakeLineFromText(box, row, taken)) toolkit_.SetText(names::kResultBox, box);
  return taken;
}

void WindowResultBox::RemoveRowLines(std::int32_t row) {
  Text box = toolkit_.GetText(names::kResultBox);
  if (engine::RemoveRowLinesFromText(box, row)) toolkit_.SetText(names::kResultBox, box);
}

}  // namespace bj::ui
