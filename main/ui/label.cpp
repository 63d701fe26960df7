#include "main/ui/label.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <cmath>

#include "main/toolkit/qt_text.h"

namespace bj::ui {

namespace {

Qt::Alignment Horizontal(Align align) {
  switch (align) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    case Align::Left: break;
  }
  return Qt::AlignLeft;
}

}  // namespace

Label::Label(const ControlLayout& entry, QWidget* parent, EventSink sink)
    : QLabel(parent), text_(entry.text), sink_(std::move(sink)) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  // Vertically centred, so a label's line stands level with the edit box beside it.
  setAlignment(Horizontal(entry.align) | Qt::AlignVCenter);
  // A transparent label paints only its text; whatever lies beneath shows through.
  setAutoFillBackground(entry.kind != ControlKind::TransparentLabel);
  Show();
}

void Label::WriteText(std::string_view text) {
  text_.assign(text);
  Show();
}

void Label::WidenSpaceRunTo(int x) {
  gapEndsAt_ = x;
  Show();
}

void Label::Show() {
  QString shown = ToQString(text_);
  const qsizetype start = shown.indexOf(QStringLiteral("  "));
  if (gapEndsAt_ > 0 && start >= 0) {
    qsizetype end = start;
    while (end < shown.size() && shown[end] == u' ') ++end;
    // The fewest added spaces with which the run reaches gapEndsAt_. Laying the line out
    // after each added space would take dozens of layouts; the width of one space gives
    // the count at once, and a layout or two settle it.
    const qsizetype written = end;
    const QFontMetrics metrics(font());
    const auto reaches = [&](qsizetype length) {
      return metrics.horizontalAdvance(shown.left(length)) >= gapEndsAt_;
    };
    const QFontMetricsF exact(font());
    const qreal space = exact.horizontalAdvance(u' ');
    const qreal missing = gapEndsAt_ - exact.horizontalAdvance(shown.left(end));
    if (space > 0 && missing > 0) {
      const auto more = static_cast<qsizetype>(std::ceil(missing / space));
      shown.insert(end, QString(more, u' '));
      end += more;
    }
    while (end > written && reaches(end - 1)) shown.remove(--end, 1);
    while (!reaches(end)) shown.insert(end++, u' ');
  }
  setText(shown);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) sink_(Event::LeftButtonReleased, 0);
}

}  // namespace bj::ui
