#include "main/ui/control_style.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QWidget>

#include "main/toolkit/qt_text.h"

namespace bj::ui {

namespace {

QColor ToColor(const Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

}  // namespace

void ApplyControlStyle(QWidget& widget, const ControlLayout& entry) {
  QFont font = QApplication::font();
  if (entry.fontPixels > 0) font.setPixelSize(entry.fontPixels);
  if (entry.bold) font.setBold(true);
  if (!entry.fontFace.empty()) {
    // A face the machine lacks falls back to the application face, which has the
    // glyphs for every Chinese text of the program.
    font.setFamilies({ToQString(entry.fontFace), QApplication::font().family()});
  }
  widget.setFont(font);

  QPalette palette = widget.palette();
  if (entry.textColour) {
    const QColor colour = ToColor(*entry.textColour);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      palette.setColor(group, QPalette::WindowText, colour);
      palette.setColor(group, QPalette::ButtonText, colour);
      palette.setColor(group, QPalette::Text, colour);
    }
  }
  if (entry.backColour) {
    palette.setColor(QPalette::Window, ToColor(*entry.backColour));
    widget.setAutoFillBackground(true);
  }
  widget.setPalette(palette);
}

}  // namespace bj::ui
