// The key that unlocks the preview's caption. The program carries a default; a user or
// an administrator may replace it in the settings file, under [预览] 标题密钥=...,
// which the program reads at start-up and never writes.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace bj::preview {

inline constexpr std::string_view kCaptionKeySection = "预览";
inline constexpr std::string_view kCaptionKeyName = "标题密钥";

// The key from the settings file at settingsPath; the built-in key when the file, the
// section or the key is missing or the value is empty.
Text ReadCaptionKey(std::string_view settingsPath);

}  // namespace bj::preview
