#include "main/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace bj::ui {

bool SpeaksChinese(const QLocale& locale) {
  const QStringList languages = locale.uiLanguages();
  return !languages.isEmpty() && languages.first().startsWith(QLatin1String("zh"));
}

QtTranslations::QtTranslations(const QLocale& locale) {
  // qtbase_zh_CN.qm and so on, found by the locale's languages in order of preference.
  if (qt_.load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qt_);
  }
  if (!SpeaksChinese(locale) && program_.load(QStringLiteral(":/i18n/batchjpeg_en.qm"))) {
    QCoreApplication::installTranslator(&program_);
  }
}

}  // namespace bj::ui
