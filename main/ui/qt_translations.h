// The window's language. Qt's own texts (those of the folder chooser: Look in,
// Directory, Choose, Cancel, and of any other dialog Qt draws) come from the
// translations Qt ships (Debian qt6-translations-l10n); a language Qt has none for keeps
// Qt's English. The program's own texts are Chinese under a Chinese locale (zh_CN,
// zh_SG, and zh_TW/zh_HK too until there is a translation into traditional characters)
// and English everywhere else, from the translation built into the program
// (WindowText).
#pragma once

#include <QLocale>
#include <QTranslator>

namespace bj::ui {

// The locale's first language is Chinese; for the system's locale, the first of
// LANGUAGE, else of LC_ALL, LC_MESSAGES and LANG, as Qt reads them.
bool SpeaksChinese(const QLocale& locale);

class QtTranslations {
 public:
  // After the QApplication: the translations for locale (the default locale: the
  // system's unless the program set another), in use while this lives.
  explicit QtTranslations(const QLocale& locale = QLocale());
  QtTranslations(const QtTranslations&) = delete;
  QtTranslations& operator=(const QtTranslations&) = delete;

 private:
  QTranslator qt_;       // each takes itself out of use when it goes
  QTranslator program_;
};

}  // namespace bj::ui
