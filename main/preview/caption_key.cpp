/*
 * Makes one lookup for the caption key; an empty answer, whatever its cause, selects the built-in
 * key.
 */
#include "main/preview/caption_key.h"

#include "main/preview/caption.h"
#include "platform/ini_file.h"

namespace bj::preview {

Text ReadCaptionKey(std::string_view settingsPath) {
  Text key = ReadIniValue(settingsPath, kCaptionKeySection, kCaptionKeyName);
  if (key.empty()) key = Text(kCaptionKey);
  return key;
}

}  // namespace bj::preview
