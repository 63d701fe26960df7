/*
 * Gathers the form's values into a local JobSettings, then passes them to the store in a single
 * Replace.
 */
#include "main/batch/job_settings.h"

#include "main/ui/toolkit.h"

namespace bj::batch {

void ReadJobSettings(ui::Toolkit& toolkit, JobSettingsStore& store) {
  JobSettings read;
  read.pictureFolder = toolkit.GetText("编辑框图片目录");
  read.saveFolder = toolkit.GetText("编辑框保存目录");
  // Only state 1 counts as ticked; any other result reads as off.
  read.resize = toolkit.GetChecked("选择框修改尺寸") == 1;
  read.keepAspect = toolkit.GetChecked("选择框保持宽高比例") == 1;
  // Also decides sizeFilterOn below: 1 leaves it false, 2 makes it true.
  read.minimumSize = TextToInt(toolkit.GetText("编辑框文件大小"));
  read.quality = TextToInt(toolkit.GetText("编辑框图像质量"));
  // The form's default minimum of 1 KB means "skip nothing".
  read.sizeFilterOn = read.minimumSize >= 2;
  read.maxHeight = TextToInt(toolkit.GetText("编辑框最大高度"));
  read.maxWidth = TextToInt(toolkit.GetText("编辑框最大宽度"));
  store.Replace(std::move(read));
}

}  // namespace bj::batch
