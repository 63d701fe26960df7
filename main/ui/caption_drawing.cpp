#include "main/ui/caption_drawing.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "main/toolkit/qt_text.h"

namespace bj::ui {

void DrawCaptionOnSurface(imaging::Surface& surface, int x, int y, std::string_view text) {
  if (text.empty()) return;
  // The surface's pixels are 0xFFRRGGBB words: exactly QImage's RGB32, so the painter
  // draws into them in place.
  QImage view(reinterpret_cast<uchar*>(surface.pixels()), surface.width(), surface.height(),
              static_cast<qsizetype>(surface.width()) * 4, QImage::Format_RGB32);
  QPainter painter(&view);
  painter.setFont(QApplication::font());
  painter.setPen(Qt::black);
  painter.setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics metrics(painter.font());
  painter.drawText(x, y + metrics.ascent(), ToQString(text));
}

}  // namespace bj::ui
