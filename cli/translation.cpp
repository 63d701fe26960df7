#include "cli/translation.h"

#include <libintl.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace bj::cli {

namespace {

constexpr const char* kDomain = "batchjpeg-cli";

std::atomic<bool> inEnglish{false};

const char* FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

}  // namespace

Language UserLanguage() {
  const std::string_view language = FirstSet({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
  return language.starts_with("zh") ? Language::kChinese : Language::kEnglish;
}

std::string CatalogueFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "/usr/share/locale";
  std::string program(path, static_cast<std::size_t>(length));
  const std::string folder = program.substr(0, program.rfind('/'));
  return folder.substr(0, folder.rfind('/')) + "/share/locale";
}

void UseLanguage(Language language, const std::string& catalogueFolder) {
  inEnglish = language == Language::kEnglish;
  if (!inEnglish) return;
  // gettext picks a catalogue by the messages' locale and LANGUAGE, and translates
  // nothing in the C locale; English is a catalogue here, not the texts as written, so
  // it is asked for by name over a locale gettext does not pass by.
  const char* messages = std::setlocale(LC_MESSAGES, "");
  if (messages == nullptr || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0) {
    std::setlocale(LC_MESSAGES, "C.UTF-8");
  }
  setenv("LANGUAGE", "en", 1);
  bindtextdomain(kDomain, catalogueFolder.c_str());
  bind_textdomain_codeset(kDomain, "GB18030");
}

Text Tr(std::string_view chinese, std::initializer_list<std::string_view> fills) {
  if (!inEnglish) return FillPlaces(chinese, fills);
  // The catalogue's ids are UTF-8; gettext gives the English as GB18030, as every text
  // the program holds.
  const std::optional<std::string> key = Utf8FromText(chinese);
  if (!key) return FillPlaces(chinese, fills);
  const char* translated = dgettext(kDomain, key->c_str());
  return translated == key->c_str() ? FillPlaces(chinese, fills) : FillPlaces(translated, fills);
}

}  // namespace bj::cli
