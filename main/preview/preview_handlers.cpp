// What the settings controls and the preview group do when the user touches them.
#include "engine/quality_range.h"
#include "main/preview/preview.h"
#include "main/toolkit/job_settings_controls.h"
#include "main/toolkit/main_window_names.h"

namespace bj::preview {

namespace names = ui::names;

// Only a two-digit quality (10 to 99, the slider's range) moves the slider and
// previews; "7" on the way to "75" and "100" do neither.
void Preview::OnQualityTextChanged() {
  const Text text = toolkit_.GetText(names::kQualityBox);
  if (text.size() != 2) return;
  toolkit_.SetSliderPosition(names::kQualitySlider, TextToInt(text));
  PreviewSample();
}

// The box keeps what the slider can show: an empty or one-digit text becomes the
// default, a number outside 10 to 99 the nearest end. Writing the settled text raises
// the text-changed event, which previews at that quality.
void Preview::OnQualityLostFocus() {
  const Text settled = engine::SettledQualityText(toolkit_.GetText(names::kQualityBox));
  if (settled == toolkit_.GetText(names::kQualityBox)) return;
  toolkit_.SetText(names::kQualityBox, settled);
  toolkit_.SetSliderPosition(names::kQualitySlider,
                             TextToInt(toolkit_.GetText(names::kQualityBox)));
}

void Preview::OnSliderReleased() {
  toolkit_.SetText(names::kQualityBox,
                   IntToText(toolkit_.GetSliderPosition(names::kQualitySlider)));
  const std::int32_t quality = TextToInt(toolkit_.GetText(names::kQualityBox));
  settings_.Update([quality](engine::JobSettings& s) { s.quality = quality; });
  PreviewSample();
}

void Preview::OnResizeClicked() {
  const bool resize = toolkit_.GetChecked(names::kResizeCheckBox) == 1;
  settings_.Update([resize](engine::JobSettings& s) { s.resize = resize; });
  toolkit_.SetEnabled(names::kMaxHeightBox, resize);
  toolkit_.SetEnabled(names::kMaxWidthBox, resize);
  toolkit_.SetEnabled(names::kKeepAspectCheckBox, resize);
  toolkit_.Focus(names::kMaxWidthBox);
  PreviewSample();
}

void Preview::OnKeepAspectClicked() {
  const bool keepAspect = toolkit_.GetChecked(names::kKeepAspectCheckBox) == 1;
  settings_.Update([keepAspect](engine::JobSettings& s) { s.keepAspect = keepAspect; });
  PreviewSample();
}

void Preview::OnPhotoChoiceClicked() {
  const bool keepMetadata = toolkit_.GetChecked(names::kKeepMetadataCheckBox) == 1;
  const bool keepLarger = toolkit_.GetChecked(names::kKeepLargerCheckBox) == 1;
  settings_.Update([keepMetadata, keepLarger](engine::JobSettings& s) {
    s.keepMetadata = keepMetadata;
    s.keepLarger = keepLarger;
  });
  PreviewSample();
}

void Preview::OnMaxSizeTextChanged() { PreviewSample(); }

void Preview::OnSizeLimitChanged() {
  const engine::JobSettings read = ui::ReadJobSettings(toolkit_);
  settings_.Update([&read](engine::JobSettings& s) { s.sizeLimit = read.sizeLimit; });
  PreviewSample();
}

// Asking for a file's preview by hand turns the automatic previews back on, even
// while 选择框1 stays ticked.
void Preview::OnPreviewMenuSelected() {
  noPreview_ = false;
  // The list's own entry for the row, not the path its cell shows: a name that is not
  // UTF-8 is shown readably there, but found only by its own bytes.
  RunPreview(files_.Entry(toolkit_.GetCurrentRow(names::kFileList) + 1).systemPath, true);
}

void Preview::OnNoPreviewClicked() {
  noPreview_ = toolkit_.GetChecked(names::kNoPreviewCheckBox) == 1;
  if (noPreview_) toolkit_.SetVisible(names::kPreviewGroup, false);
}

void Preview::OnCloseLabelReleased() { toolkit_.SetVisible(names::kPreviewGroup, false); }

void AttachPreviewHandlers(ui::Toolkit& toolkit, Preview& preview) {
  using ui::Event;
  toolkit.On(names::kQualityBox, Event::TextChanged,
             [&preview] { preview.OnQualityTextChanged(); });
  toolkit.On(names::kQualityBox, Event::LostFocus, [&preview] { preview.OnQualityLostFocus(); });
  toolkit.On(names::kQualitySlider, Event::LeftButtonReleased,
             [&preview] { preview.OnSliderReleased(); });
  toolkit.On(names::kResizeCheckBox, Event::Clicked, [&preview] { preview.OnResizeClicked(); });
  toolkit.On(names::kKeepAspectCheckBox, Event::Clicked,
             [&preview] { preview.OnKeepAspectClicked(); });
  toolkit.On(names::kKeepMetadataCheckBox, Event::Clicked,
             [&preview] { preview.OnPhotoChoiceClicked(); });
  toolkit.On(names::kKeepLargerCheckBox, Event::Clicked,
             [&preview] { preview.OnPhotoChoiceClicked(); });
  toolkit.On(names::kSizeLimitCheckBox, Event::Clicked, [&preview] { preview.OnSizeLimitChanged(); });
  toolkit.On(names::kSizeLimitBox, Event::TextChanged, [&preview] { preview.OnSizeLimitChanged(); });
  toolkit.On(names::kMaxHeightBox, Event::TextChanged,
             [&preview] { preview.OnMaxSizeTextChanged(); });
  toolkit.On(names::kMaxWidthBox, Event::TextChanged,
             [&preview] { preview.OnMaxSizeTextChanged(); });
  toolkit.On(names::kMenuPreview, Event::Selected, [&preview] { preview.OnPreviewMenuSelected(); });
  toolkit.On(names::kNoPreviewCheckBox, Event::Clicked,
             [&preview] { preview.OnNoPreviewClicked(); });
  toolkit.On(names::kClosePreviewLabel, Event::LeftButtonReleased,
             [&preview] { preview.OnCloseLabelReleased(); });
}

}  // namespace bj::preview
