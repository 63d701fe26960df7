#include "main/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace bj::ui {

QtTranslations::QtTranslations(const QLocale& locale) {
  // qtbase_zh_CN.qm and so on, found by the locale's languages in order of preference.
  if (translator_.load(locale, "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&translator_);
  }
}

}  // namespace bj::ui
