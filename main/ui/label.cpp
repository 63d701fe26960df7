#include "main/ui/label.h"

#include <QFontMetrics>
#include <QMouseEvent>

#include "main/ui/qt_text.h"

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
    const QFontMetrics metrics(font());
    while (metrics.horizontalAdvance(shown.left(end)) < gapEndsAt_) {
      shown.insert(end, u' ');
      ++end;
    }
  }
  setText(shown);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) sink_(Event::LeftButtonReleased, 0);
}

}  // namespace bj::ui
