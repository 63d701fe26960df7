/*
 * Converts a text to UTF-8 as a whole, and goes byte by byte only when that fails.
 */
#include "cli/terminal_text.h"

namespace bj::cli {

std::string TerminalText(std::string_view text) {
  if (auto utf8 = Utf8FromText(text)) return std::move(*utf8);
  std::string shown;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x80) {
      shown += c;
    } else {
      // One mark per byte, not per character.
      shown += "\xEF\xBF\xBD";
    }
  }
  return shown;
}

}  // namespace bj::cli
