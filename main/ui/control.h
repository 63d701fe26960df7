// What every control of a form offers the toolkit. Properties that only some kinds
// have (rows, pictures, ticks) are reached by the concrete classes; the defaults here
// are the empty values that an operation gives on a control without that property.
#pragma once

#include <functional>
#include <string_view>

#include "main/toolkit/toolkit.h"
#include "platform/text.h"

class QWidget;

namespace bj::ui {

// Raises an event of the control that owns it; detail is the key code of a key press.
using EventSink = std::function<void(Event event, int detail)>;

class Control {
 public:
  virtual ~Control() = default;
  virtual QWidget* Widget() = 0;
  // Text or caption; empty for controls without one.
  virtual Text ReadText() const { return {}; }
  virtual void WriteText(std::string_view /*text*/) {}
};

// Edit boxes, single- or multi-line.
class TextControl : public Control {
 public:
  virtual void AppendText(std::string_view text) = 0;
  virtual void ReplaceSelection(std::string_view text) = 0;
};

}  // namespace bj::ui
