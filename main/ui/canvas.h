// Canvas: shows a drawing surface's pixels as they stand. The surface belongs to
// whoever draws on it; the canvas only looks.
#pragma once

#include <QWidget>

#include "imaging/draw/surface.h"
#include "main/ui/control.h"
#include "main/ui/control_layout.h"

namespace bj::ui {

class Canvas final : public QWidget, public Control {
  Q_OBJECT

 public:
  Canvas(const ControlLayout& entry, QWidget* parent);

  QWidget* Widget() override { return this; }
  // Null detaches; the surface must outlive its attachment.
  void Attach(imaging::Surface* surface);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  imaging::Surface* surface_ = nullptr;
};

}  // namespace bj::ui
