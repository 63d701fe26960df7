#include "cli/job_choices.h"

#include <unistd.h>

#include "engine/settings_file.h"
#include "platform/file.h"
#include "platform/ini_file.h"
#include "cli/translation.h"

namespace bj::cli {

namespace {

constexpr std::int32_t kDefaultQuality = 60;

std::int32_t ProcessorCount() {
  const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
  return processors > 0 ? static_cast<std::int32_t>(processors) : 1;
}

engine::JobSettings DefaultJobSettings() {
  engine::JobSettings settings;
  settings.quality = kDefaultQuality;
  settings.keepAspect = true;
  settings.minimumSize = 1;
  settings.keepLarger = true;
  settings.keepDates = true;
  return settings;
}

// base with every option that line gives put over it.
engine::JobSettings ApplyOptions(engine::JobSettings base, const CommandLine& line) {
  if (line.quality) base.quality = *line.quality;
  if (line.targetSize) base.sizeLimit = *line.targetSize;
  if (line.maxWidth) {
    base.resize = true;
    base.maxWidth = *line.maxWidth;
    base.keepAspect = !line.maxHeight;
  }
  if (line.maxHeight) base.maxHeight = *line.maxHeight;
  if (line.minSizeKb) base.minimumSize = *line.minSizeKb;
  base.sizeFilterOn = base.minimumSize >= 2;
  if (line.keepMetadata) base.keepMetadata = true;
  // --keep-larger keeps the larger re-encoded file, not the original.
  if (line.keepLarger) base.keepLarger = false;
  if (line.newDates) base.keepDates = false;
  return base;
}

// The settings the window saved in the file at path; a file that does not exist, or no
// path, is a window that never saved any: its defaults, and a notice that says so.
std::variant<engine::settings_file::SavedSettings, SettingsFileError> ReadWindowSettings(
    std::string_view path, Text& notice) {
  IniDocument document;
  if (path.empty()) {
    notice = Tr("找不到设置文件的位置（HOME 与 XDG_CONFIG_HOME 均不可用），使用窗口程序的默认设置");
  } else {
    auto loaded = LoadIniFile(path);
    if (!loaded) return SettingsFileError{Tr("无法读取设置文件 %1", {path})};
    if (!PathExists(path)) {
      notice = Tr("设置文件 %1 不存在（窗口程序还没有保存过设置），使用窗口程序的默认设置", {path});
    }
    document = std::move(*loaded);
  }
  return engine::settings_file::ReadSavedSettings(document);
}

}  // namespace

std::variant<JobChoices, SettingsFileError> ChooseJob(const CommandLine& line,
                                                      std::string_view settingsPath) {
  JobChoices choices{.settings = DefaultJobSettings(), .threadCount = ProcessorCount()};
  if (line.savedSettings) {
    const auto saved = ReadWindowSettings(settingsPath, choices.notice);
    if (const auto* error = std::get_if<SettingsFileError>(&saved)) return *error;
    const auto& settings = std::get<engine::settings_file::SavedSettings>(saved);
    choices.settings = settings.job;
    choices.threadCount = settings.threadCount;
  }
  choices.settings = ApplyOptions(choices.settings, line);
  if (line.jobs) choices.threadCount = *line.jobs;
  return choices;
}

}  // namespace bj::cli
