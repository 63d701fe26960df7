/*
 * Converts by way of UTF-8 in both directions. A failed conversion gives an empty result, which
 * callers cannot tell from a text that was empty.
 */
#include "main/ui/qt_text.h"

#include <QByteArray>

namespace bj::ui {

QString ToQString(std::string_view text) {
  if (text.empty()) return {};
  const std::optional<std::string> utf8 = Utf8FromText(text);
  if (!utf8) return {};
  return QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
}

Text FromQString(const QString& string) {
  if (string.isEmpty()) return {};
  const QByteArray utf8 = string.toUtf8();
  return TextFromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())))
      .value_or(Text{});
}

}  // namespace bj::ui
