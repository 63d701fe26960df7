/*
 * Judges each edit by its encoded length, against both the limit and the length last accepted.
 */
#include "main/ui/byte_limit_validator.h"

#include <QLineEdit>

#include "main/toolkit/qt_text.h"

namespace bj::ui {

ByteLimitValidator::ByteLimitValidator(int maxBytes, QLineEdit& edit)
    : QValidator(&edit), maxBytes_(static_cast<std::size_t>(maxBytes)) {
  acceptedBytes_ = FromQString(edit.text()).size();
  connect(&edit, &QLineEdit::textChanged, this,
          [this](const QString& text) { acceptedBytes_ = FromQString(text).size(); });
}

QValidator::State ByteLimitValidator::validate(QString& input, int& /*position*/) const {
  const std::size_t length = FromQString(input).size();
  // With a limit of 10 and 14 bytes present, 13 passes but 15 is refused.
  if (length <= maxBytes_ || length <= acceptedBytes_) return Acceptable;
  return Invalid;
}

}  // namespace bj::ui
