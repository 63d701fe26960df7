/*
 * Turns stored control texts into the settings a batch runs with. ReadSavedSettings wraps the
 * document in two lookups, one for edit boxes and one for check boxes, which fill in defaults for
 * empty values. JobSettingsFrom asks such lookups by key and does the conversion, so it never sees
 * where the values come from. The two default tables serve ReadSavedSettings alone.
 */
#include "engine/settings_file.h"

#include <algorithm>
#include <limits>

#include "engine/quality_range.h"

namespace bj::engine::settings_file {

namespace {

struct EditBoxDefault {
  std::string_view key;
  std::string_view text;
};

struct CheckBoxDefault {
  std::string_view key;
  bool ticked;
};

constexpr EditBoxDefault kEditBoxDefaults[] = {
    {kQualityKey, kDefaultQuality},         {kMaxWidthKey, kDefaultMaxWidth},
    {kMaxHeightKey, kDefaultMaxHeight},     {kMinimumSizeKey, kDefaultMinimumSize},
    {kThreadsKey, kDefaultThreads},         {kSizeLimitKbKey, kDefaultSizeLimitKb},
};
constexpr CheckBoxDefault kCheckBoxDefaults[] = {
    {kResizeKey, kDefaultResize},
    {kKeepAspectKey, kDefaultKeepAspect},
    {kKeepMetadataKey, kDefaultKeepMetadata},
    {kKeepLargerKey, kDefaultKeepLarger},
    {kSizeLimitKey, kDefaultSizeLimit},
    {kKeepDatesKey, kDefaultKeepDates},
};

Text DefaultText(std::string_view key) {
  for (const EditBoxDefault& box : kEditBoxDefaults) {
    if (box.key == key) return Text(box.text);
  }
  return {};
}

// A key absent from the table reads as unticked; kIncludeSubfoldersKey is such a key, and its own
// default is false too.
bool DefaultTicked(std::string_view key) {
  for (const CheckBoxDefault& box : kCheckBoxDefaults) {
    if (box.key == key) return box.ticked;
  }
  return false;
}

}  // namespace

bool TicksCheckBox(std::string_view stored) { return stored != kUnticked; }

JobSettings JobSettingsFrom(const EditBoxText& text, const CheckBoxTicked& ticked) {
  JobSettings settings;
  settings.resize = ticked(kResizeKey);
  settings.keepAspect = ticked(kKeepAspectKey);
  settings.minimumSize = TextToInt(text(kMinimumSizeKey));
  // The default minimum of 1 KB means "skip nothing".
  settings.sizeFilterOn = settings.minimumSize >= 2;
  settings.quality = TextToInt(text(kQualityKey));
  settings.maxHeight = TextToInt(text(kMaxHeightKey));
  settings.maxWidth = TextToInt(text(kMaxWidthKey));
  settings.keepMetadata = ticked(kKeepMetadataKey);
  settings.keepLarger = ticked(kKeepLargerKey);
  if (ticked(kSizeLimitKey)) {
    // Multiplied in 64 bits, as 2097152 KB is 2147483648 bytes, one more than an int32 holds; the
    // clamp makes that 2147483647. A negative entry becomes 0.
    const std::int64_t bytes = std::int64_t{TextToInt(text(kSizeLimitKbKey))} * 1024;
    settings.sizeLimit = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(bytes, 0, std::numeric_limits<std::int32_t>::max()));
  }
  settings.keepDates = ticked(kKeepDatesKey);
  return settings;
}

SavedSettings ReadSavedSettings(const IniDocument& document) {
  const EditBoxText text = [&](std::string_view key) {
    Text stored = document.Get(kEditBoxSection, key);
    if (stored.empty()) return DefaultText(key);
    return key == kQualityKey ? SettledQualityText(stored) : stored;
  };
  const CheckBoxTicked ticked = [&](std::string_view key) {
    // The empty check has to come first: TicksCheckBox counts an empty text as ticked, which would
    // turn on resizing, off by default, for a file without that key.
    const Text stored = document.Get(kCheckBoxSection, key);
    return stored.empty() ? DefaultTicked(key) : TicksCheckBox(stored);
  };
  return {.job = JobSettingsFrom(text, ticked), .threadCount = TextToInt(text(kThreadsKey))};
}

}  // namespace bj::engine::settings_file
