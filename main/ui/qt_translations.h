// Qt's own texts in the user's language: those of the folder chooser (Look in,
// Directory, Choose, Cancel) and of any other dialog Qt draws, from the translations
// Qt ships (Debian qt6-translations-l10n). A language Qt has none for keeps Qt's
// English.
#pragma once

#include <QLocale>
#include <QTranslator>

namespace bj::ui {

class QtTranslations {
 public:
  // After the QApplication: Qt's translations for locale, in use while this lives.
  explicit QtTranslations(const QLocale& locale = QLocale());
  QtTranslations(const QtTranslations&) = delete;
  QtTranslations& operator=(const QtTranslations&) = delete;

 private:
  QTranslator translator_;  // takes itself out of use when it goes
};

}  // namespace bj::ui
