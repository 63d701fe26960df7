// Label: one line of text, vertically centred, on its own background (the window's
// colour unless the layout gives one); raises left-button-released. A transparent
// label draws its line over whatever lies beneath it.
#pragma once

#include <QLabel>

#include "main/ui/control.h"
#include "main/ui/control_layout.h"

namespace bj::ui {

class Label final : public QLabel, public Control {
  Q_OBJECT

 public:
  Label(const ControlLayout& entry, QWidget* parent, EventSink sink);

  QWidget* Widget() override { return this; }
  Text ReadText() const override { return text_; }
  void WriteText(std::string_view text) override;

  // Shows the first run of several spaces widened so that the text after it starts at
  // least at x (in the label's coordinates): room for a control that lies over the
  // gap. The text read back stays as written.
  void WidenSpaceRunTo(int x);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Show();

  Text text_;
  int gapEndsAt_ = 0;
  EventSink sink_;
};

}  // namespace bj::ui
