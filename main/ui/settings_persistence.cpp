/*
 * Carries check box ticks, edit box texts and the main window's size between a Toolkit and an INI
 * file, with the control names as keys. Loading reads the file into a document and applies the
 * values found there; a control without one keeps its state. Saving starts from the document
 * already in the file, overwrites the window's own keys and writes it back. A renamed control
 * therefore no longer finds its stored value.
 */
#include "main/ui/settings_persistence.h"

#include <algorithm>
#include <optional>

#include "engine/settings_file.h"
#include "platform/ini_file.h"

namespace bj::ui {

namespace {

namespace file = engine::settings_file;

// An INI value is one line, so a line break in an edit box travels as this marker.
constexpr std::string_view kLineBreakMarker = "><br><";
constexpr std::string_view kLineBreak = "\r\n";

// For loading only: an empty document has no values to apply, so the controls stay as they are.
// Saving must tell an unreadable file from an empty one and so loads for itself.
IniDocument LoadOrEmpty(std::string_view path) {
  auto document = LoadIniFile(path);
  return document ? std::move(*document) : IniDocument();
}

int ApplyCheckBoxes(Toolkit& toolkit, const IniDocument& document) {
  const auto names = toolkit.FindControls(kKindCheckBox);
  for (const Text& name : names) {
    const Text value = document.Get(file::kCheckBoxSection, name);
    if (!value.empty()) toolkit.SetChecked(name, file::TicksCheckBox(value) ? 1 : 0);
  }
  // Counts the check boxes found, not those changed: five boxes with two stored values give 5.
  return static_cast<int>(names.size());
}

int ApplyEditBoxes(Toolkit& toolkit, const IniDocument& document) {
  const auto names = toolkit.FindControls(kKindEditBox);
  for (const Text& name : names) {
    const Text value = document.Get(file::kEditBoxSection, name);
    // An edit box stored empty looks the same as one never stored; both keep the text already
    // shown.
    if (!value.empty()) toolkit.SetText(name, ReplaceText(value, kLineBreakMarker, kLineBreak));
  }
  return static_cast<int>(names.size());
}

int StoreCheckBoxes(Toolkit& toolkit, IniDocument& document, std::string_view exclusion) {
  const auto names = toolkit.FindControls(kKindCheckBox);
  for (const Text& name : names) {
    // A name is skipped if it occurs anywhere in the exclusion text, even inside a longer name.
    // The document keeps what it had for that key, and the box still counts in the result.
    if (ContainsText(exclusion, name)) continue;
    document.Set(file::kCheckBoxSection, name,
                 toolkit.GetChecked(name) != 0 ? file::kTicked : file::kUnticked);
  }
  return static_cast<int>(names.size());
}

// CR LF is the line break of an edit box; a lone CR or LF is stored the same way
// because it would otherwise end the INI line and cut the value short.
Text EncodeLineBreaks(std::string_view text) {
  // The pair must go first; replacing CR and LF singly would turn one CR LF into two markers. Each
  // kind of break becomes one marker, so a lone LF comes back from loading as CR LF.
  Text encoded = ReplaceText(text, kLineBreak, kLineBreakMarker);
  encoded = ReplaceText(encoded, "\n", kLineBreakMarker);
  return ReplaceText(encoded, "\r", kLineBreakMarker);
}

int StoreEditBoxes(Toolkit& toolkit, IniDocument& document, std::string_view exclusion) {
  const auto names = toolkit.FindControls(kKindEditBox);
  for (const Text& name : names) {
    if (ContainsText(exclusion, name)) continue;
    document.Set(file::kEditBoxSection, name, EncodeLineBreaks(toolkit.GetText(name)));
  }
  return static_cast<int>(names.size());
}

void ApplyWindowSize(Toolkit& toolkit, const IniDocument& document) {
  const Text value = document.Get(kWindowSection, kWindowSizeKey);
  // The parts are views into value, which must therefore outlive them.
  const std::vector<std::string_view> parts = SplitText(value, ",");
  // Anything but two parts, such as "900" or "900,600,1", leaves the window alone.
  if (parts.size() != 2) return;
  int width = TextToInt(parts[0]);
  int height = TextToInt(parts[1]);
  if (width <= 0 || height <= 0) return;
  const Area screen = toolkit.AvailableScreenArea();
  // An area without size gives nothing to fit or centre in, so the stored size is then used as it
  // is and the position is not touched.
  if (screen.width > 0 && screen.height > 0) {
    width = std::min(width, screen.width);
    height = std::min(height, screen.height);
  }
  // Size comes before position, because the centring below reads back the size the window really
  // took, which may differ from the one asked for.
  toolkit.SetWidth(kMainWindow, width);
  toolkit.SetHeight(kMainWindow, height);
  if (screen.width > 0 && screen.height > 0) {
    // On an area 1920 wide starting at 0, a window 1000 wide goes to 920 / 2 = 460. The max keeps
    // a window wider than the area at its left edge instead of beyond it.
    toolkit.SetLeft(kMainWindow,
                    screen.left + std::max(0, screen.width - toolkit.GetWidth(kMainWindow)) / 2);
    toolkit.SetTop(kMainWindow,
                   screen.top + std::max(0, screen.height - toolkit.GetHeight(kMainWindow)) / 2);
  }
}

// A toolkit without a window to measure stores nothing.
void StoreWindowSize(Toolkit& toolkit, IniDocument& document) {
  const int width = toolkit.GetWidth(kMainWindow);
  const int height = toolkit.GetHeight(kMainWindow);
  if (width <= 0 || height <= 0) return;
  document.Set(kWindowSection, kWindowSizeKey, IntToText(width) + "," + IntToText(height));
}

// A file that exists but cannot be read is left alone rather than replaced by one that
// holds only this window's keys.
template <typename Store>
int SaveWith(std::string_view path, Store store) {
  auto document = LoadIniFile(path);
  // If loading failed, the store still runs, on a document that is then thrown away, so the caller
  // gets its count either way. The count does not tell whether a file was written.
  IniDocument unsaved;
  const int count = store(document ? *document : unsaved);
  if (document) SaveIniFile(path, *document);
  return count;
}

}  // namespace

int LoadCheckBoxSettings(Toolkit& toolkit, std::string_view path) {
  return ApplyCheckBoxes(toolkit, LoadOrEmpty(path));
}

int LoadEditBoxSettings(Toolkit& toolkit, std::string_view path) {
  return ApplyEditBoxes(toolkit, LoadOrEmpty(path));
}

int SaveCheckBoxSettings(Toolkit& toolkit, std::string_view path, std::string_view exclusion) {
  return SaveWith(
      path, [&](IniDocument& document) { return StoreCheckBoxes(toolkit, document, exclusion); });
}

int SaveEditBoxSettings(Toolkit& toolkit, std::string_view path, std::string_view exclusion) {
  return SaveWith(
      path, [&](IniDocument& document) { return StoreEditBoxes(toolkit, document, exclusion); });
}

void LoadSettings(Toolkit& toolkit, std::string_view path) {
  const IniDocument document = LoadOrEmpty(path);
  ApplyCheckBoxes(toolkit, document);
  ApplyEditBoxes(toolkit, document);
  ApplyWindowSize(toolkit, document);
}

void SaveSettings(Toolkit& toolkit, std::string_view path) {
  // One load and one save serve all three parts. The count is returned only because SaveWith needs
  // one; it is dropped here.
  SaveWith(path, [&](IniDocument& document) {
    StoreCheckBoxes(toolkit, document, kCheckBoxExclusion);
    const int count = StoreEditBoxes(toolkit, document, kEditBoxExclusion);
    StoreWindowSize(toolkit, document);
    return count;
  });
}

}  // namespace bj::ui
