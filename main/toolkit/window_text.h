// The window's texts in the user's language. Every text the window shows is written in
// Chinese, the program's own language, and passes through WindowText::Tr where it is
// shown: under a Chinese locale it comes back byte for byte as written, elsewhere as the
// English of the program's translation (main/ui/translations/batchjpeg_en.ts, loaded by
// QtTranslations). The key is the Chinese text as lupdate reads it from the UTF-8
// source; lupdate takes Tr for tr and Mark for QT_TR_NOOP (main/ui/CMakeLists.txt), and
// calling them through the class keeps every text in this class's one context.
#pragma once

#include <QCoreApplication>
#include <initializer_list>
#include <string_view>

#include "main/toolkit/qt_text.h"
#include "platform/text.h"

// In the global namespace: lupdate then names the one context "WindowText" wherever
// a call stands, in a function or in a table at namespace level.
class WindowText {
 public:
  static constexpr const char* kContext = "WindowText";
  // The texts of the worker's status table (worker::kResultStatuses, marked ResultText
  // for lupdate too) have the context of the namespace that table stands in.
  static constexpr const char* kStatusContext = "bj::worker";

  // chinese in the window's language, its %1, %2, ... filled with fills in turn.
  static bj::Text Tr(std::string_view chinese, std::initializer_list<std::string_view> fills = {}) {
    return Translate(kContext, chinese, fills);
  }

  // A text of a table, shown through Tr.
  static constexpr std::string_view Mark(std::string_view chinese) { return chinese; }

  // A text of the worker's status table (a failure's reason, or the note of a success
  // that kept its original) in the window's language.
  static bj::Text TrStatus(std::string_view chinese) {
    return Translate(kStatusContext, chinese, {});
  }

 private:
  static bj::Text Translate(const char* context, std::string_view chinese,
                            std::initializer_list<std::string_view> fills) {
    const QString key = bj::ui::ToQString(chinese);
    const QString shown = QCoreApplication::translate(context, key.toUtf8().constData());
    return bj::FillPlaces(shown == key ? bj::Text(chinese) : bj::ui::FromQString(shown), fills);
  }
};
