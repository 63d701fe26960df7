/*
 * Sets the application-wide default font: the Chinese face first, then two fallbacks in order, at
 * a fixed pixel size.
 */
#include "main/ui/application_font.h"

#include <QApplication>
#include <QFont>

namespace bj::ui {

void UseApplicationFont() {
  QFont font = QApplication::font();
  font.setFamilies({QString::fromLatin1(kChineseFontFamily), QStringLiteral("Noto Sans CJK SC"),
                    font.family()});
  font.setPixelSize(kApplicationFontPixels);
  QApplication::setFont(font);
}

}  // namespace bj::ui
