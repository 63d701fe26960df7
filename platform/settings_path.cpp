#include "platform/settings_path.h"

#include <cstdlib>
#include <string>

namespace bj {

namespace {

constexpr std::string_view kFileInFolder = "/batchjpeg/tavrel.ini";

// A folder from the environment as a program text, without its trailing slashes (the
// root folder then becomes the empty text, so the file lands at "/batchjpeg/...").
std::optional<Text> AbsoluteFolder(const char* value) {
  if (value == nullptr || value[0] != '/') return std::nullopt;
  auto folder = TextFromUtf8(value);
  if (!folder) return std::nullopt;
  while (!folder->empty() && folder->back() == '/') folder->pop_back();
  return folder;
}

}  // namespace

Text SettingsFilePathFor(const char* xdgConfigHome, const char* home) {
  if (const auto config = AbsoluteFolder(xdgConfigHome)) return *config + Text(kFileInFolder);
  if (const auto homeFolder = AbsoluteFolder(home)) {
    return *homeFolder + "/.config" + Text(kFileInFolder);
  }
  return {};
}

Text SettingsFilePath() {
  return SettingsFilePathFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace bj
