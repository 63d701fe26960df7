// One preview of the sample photograph with resizing on (maximum width 600, aspect
// kept, quality 60), through the real main window on Qt's offscreen platform, against
// the baseline of converting the same photograph once at the same quality: one full
// decode and one encode. The preview must stay within 1.5 times that baseline. Also
// reports the longest keystroke in the width box, the time the window is blocked.
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/file_list.h"
#include "engine/job_settings.h"
#include "imaging/convert/convert.h"
#include "main/preview/caption.h"
#include "main/preview/preview.h"
#include "main/preview/sample_photo.h"
#include "main/ui/batch_state.h"
#include "main/ui/caption_drawing.h"
#include "main/ui/main_window.h"
#include "platform/file.h"
#include "platform/runtime_dir.h"

namespace {

constexpr int kRounds = 15;
constexpr double kBudgetRatio = 1.5;

template <typename Work>
double MedianMs(Work work) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    QElapsedTimer clock;
    clock.start();
    work();
    times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string base = (std::filesystem::temp_directory_path() / "bj-bench-preview-XXXXXX").string();
  if (::mkdtemp(base.data()) == nullptr) return 1;
  ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  QApplication application(argc, argv);

  const bj::Text folder = bj::PrivateRuntimeDir().path;
  if (folder.empty()) return 1;
  bj::ui::BatchState batchState;
  bj::ui::MainWindow window(batchState);
  bj::ui::QtToolkit& toolkit = window.toolkit();
  bj::engine::JobSettingsStore settings;
  const bj::engine::FileList files;
  bj::preview::Preview preview(toolkit, settings, files, folder, bj::Text(bj::preview::kCaptionKey),
                               bj::ui::DrawCaptionOnSurface);
  bj::preview::AttachPreviewHandlers(toolkit, preview);
  window.Open();
  toolkit.SetChecked("选择框修改尺寸", 1);
  toolkit.SetChecked("选择框保持宽高比例", 1);

  const bj::Text sample = folder + "bench-sample.jpg";
  const bj::Text converted = folder + "bench-converted.jpg";
  if (!bj::WriteFile(sample, bj::preview::SamplePhoto())) return 1;

  const double baselineMs =
      MedianMs([&] { bj::imaging::ConvertToJpeg(sample, converted, false, 60, true, 0); });
  const double previewMs = MedianMs([&] { preview.RunPreview({}, false); });
  const bj::Bytes sampleBytes(bj::preview::SamplePhoto().begin(), bj::preview::SamplePhoto().end());
  const double boxMs = MedianMs([&] { toolkit.SetPicture("图片框1", sampleBytes); });

  // Typing a width digit by digit: each keystroke runs one whole preview.
  QWidget* widthBox = toolkit.ControlWidget("编辑框最大宽度");
  double longestKeyMs = 0;
  for (const char* width : {"640", "480", "800"}) {
    toolkit.SetText("编辑框最大宽度", "");
    for (const char* key = width; *key != '\0'; ++key) {
      QElapsedTimer clock;
      clock.start();
      QTest::keyClick(widthBox, *key);
      longestKeyMs = std::max(longestKeyMs, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
  }

  const double ratio = previewMs / baselineMs;
  std::printf("baseline: convert the sample once at quality 60 (decode + encode): %.1f ms\n",
              baselineMs);
  std::printf("preview of the sample, resized to width 600, quality 60:          %.1f ms\n",
              previewMs);
  std::printf("  of which showing the sample in its picture box:                %.1f ms\n", boxMs);
  std::printf("ratio preview / baseline: %.2f (budget %.2f) %s\n", ratio, kBudgetRatio,
              ratio <= kBudgetRatio ? "PASS" : "FAIL");
  std::printf("longest keystroke in the width box: %.1f ms (%.2f x baseline)\n", longestKeyMs,
              longestKeyMs / baselineMs);

  toolkit.CloseMainWindow();
  std::filesystem::remove_all(base);
  return ratio <= kBudgetRatio ? 0 : 1;
}
