// Keeps a user from typing an edit box's text beyond a length in GB18030 bytes, the
// measure the program's texts use. Edits that shorten a text already over the limit
// (written by the program, which the limit does not bind) stay allowed.
#pragma once

#include <QValidator>

class QLineEdit;

namespace bj::ui {

class ByteLimitValidator final : public QValidator {
  Q_OBJECT

 public:
  ByteLimitValidator(int maxBytes, QLineEdit& edit);
  State validate(QString& input, int& position) const override;

 private:
  std::size_t maxBytes_;
  // Length of the text as it stood before the edit being validated: the line edit
  // already holds the edited text when it asks.
  std::size_t acceptedBytes_ = 0;
};

}  // namespace bj::ui
