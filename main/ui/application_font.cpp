#include "main/ui/application_font.h"

#include <QApplication>
#include <QFont>

namespace bj::ui {

void UseApplicationFont() {
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                    font.family()});
  font.setPixelSize(kApplicationFontPixels);
  QApplication::setFont(font);
}

}  // namespace bj::ui
