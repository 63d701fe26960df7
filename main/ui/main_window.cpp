#include "main/ui/main_window.h"

#include "main/toolkit/main_window_names.h"
#include "main/toolkit/window_text.h"
#include "main/ui/application_font.h"
#include "main/ui/label.h"
#include "main/ui/main_window_layout.h"

namespace bj::ui {

MainWindow::MainWindow(BatchState& batchState) : batchState_(batchState) {
  UseApplicationFont();
  toolkit_.CreateMainWindow(MainWindowLayout());
  const Text zoomTip = WindowText::Tr("单击我可以放大图片查看");
  toolkit_.SetTooltip(names::kSourcePicture, zoomTip);
  toolkit_.SetTooltip(names::kResultPicture, zoomTip);
  toolkit_.SetTooltip(names::kThreadsBox, WindowText::Tr("比较耗CPU，注意控制线程"));
  FitMinimumSizeLabel();
  AttachHandlers();
}

// "只处理图片大小大于        KB的图片" leaves a run of spaces for the minimum-size box
// that lies over the label. Spaces are narrower in this font than the box, so the run
// is shown wider until "KB" starts just right of the box.
void MainWindow::FitMinimumSizeLabel() {
  auto* label = dynamic_cast<Label*>(toolkit_.FindControl("标签7"));
  const QWidget* box = toolkit_.ControlWidget(names::kMinimumSizeBox);
  if (label == nullptr || box == nullptr) return;
  constexpr int kClearance = 3;
  label->WidenSpaceRunTo(box->x() + box->width() + kClearance - label->x());
}

}  // namespace bj::ui
