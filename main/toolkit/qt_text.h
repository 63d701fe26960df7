// The one place where program texts (GB18030) and Qt strings meet. Inline, so that the
// preview, which links Qt's core alone, shows its texts through the same two steps.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/text.h"

namespace bj::ui {

// A text that is not valid GB18030 shows as the empty string rather than as garbage.
inline QString ToQString(std::string_view text) {
  if (text.empty()) return {};
  const std::optional<std::string> utf8 = Utf8FromText(text);
  if (!utf8) return {};
  return QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
}

inline Text FromQString(const QString& string) {
  if (string.isEmpty()) return {};
  const QByteArray utf8 = string.toUtf8();
  return TextFromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())))
      .value_or(Text{});
}

}  // namespace bj::ui
