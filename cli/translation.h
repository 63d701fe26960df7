// The command line's texts in the user's language, through GNU gettext. Every text is
// written in Chinese, the program's own language, and that Chinese, in the UTF-8 that
// xgettext reads from the source, is gettext's message id. Under a Chinese locale (zh_CN, zh_SG, and zh_TW/
// zh_HK until there is a translation into traditional characters) every text comes
// back byte for byte as written; everywhere else, the C locale included, in English
// from the catalogue batchjpeg-cli (cli/po/en.po).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace bj::cli {

enum class Language { kChinese, kEnglish };

// The language of the user's messages: LANGUAGE's first entry, else the first of
// LC_ALL, LC_MESSAGES and LANG that is set, as gettext reads them; Chinese when it
// starts with "zh".
Language UserLanguage();

// Where the catalogues are: share/locale beside the program's bin folder, which is
// /usr/share/locale for an installed program and the build tree's for a built one.
std::string CatalogueFolder();

// From now on Tr gives texts in language, from the catalogues under catalogueFolder.
// Once, at the start, before any thread.
void UseLanguage(Language language, const std::string& catalogueFolder);

// chinese in the chosen language (as written until UseLanguage), its %1, %2, ... filled
// with fills in turn.
Text Tr(std::string_view chinese, std::initializer_list<std::string_view> fills = {});

// A text of a table, shown through Tr.
constexpr std::string_view TrMark(std::string_view chinese) { return chinese; }

}  // namespace bj::cli
