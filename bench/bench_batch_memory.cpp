// A batch of many small pictures (10,000 by default) through the whole program on
// Qt's offscreen platform, as a user runs it: folders chosen with the folder buttons,
// 2 threads, 开始处理. Reports how the program's memory grows over the batch, as the
// ratio of its size at the end to its size once the first tenth of the files was done
// (flat memory is 1.00), and how many ended workers were left unreaped (zombies) at
// the end. Not a test: nothing is asserted.
//
// usage: bench_batch_memory [files]
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "main/toolkit/main_window_names.h"
#include "main/ui/application.h"
#include "tests/platform/process_watch.h"

namespace {

namespace names = bj::ui::names;
using bj::testing::ResidentKb;
using bj::testing::ZombieChildren;

// Files done so far, from the start button's "总数：T | 成功：S | 失败：F".
int FilesDone(bj::ui::QtToolkit& toolkit) {
  const bj::Text caption = toolkit.GetText(names::kStartButton);
  int total = 0;
  int succeeded = 0;
  int failed = 0;
  // The caption's separators are GB18030 texts; only the numbers are read.
  std::string digits;
  for (const char c : caption) digits += (c >= '0' && c <= '9') ? c : ' ';
  std::istringstream(digits) >> total >> succeeded >> failed;
  return succeeded + failed;
}

// Runs the window thread's loop until done() holds, calling observe between turns.
template <typename Done, typename Observe>
void PumpUntil(Done done, Observe observe) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    observe();
    if (done()) loop.quit();
  });
  check.start(20);
  if (!done()) loop.exec();
}

void Click(bj::ui::QtToolkit& toolkit, std::string_view button) {
  QTest::mouseClick(static_cast<QAbstractButton*>(toolkit.ControlWidget(button)), Qt::LeftButton);
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
  std::string base = (std::filesystem::temp_directory_path() / "bj-bench-memory-XXXXXX").string();
  if (::mkdtemp(base.data()) == nullptr) return 1;
  std::filesystem::create_directories(base + "/run");
  std::filesystem::permissions(base + "/run", std::filesystem::perms::owner_all);
  std::filesystem::create_directories(base + "/config");
  std::filesystem::create_directories(base + "/in");
  std::filesystem::create_directories(base + "/out");
  ::setenv("XDG_RUNTIME_DIR", (base + "/run").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  QImage picture(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) picture.setPixel(x, y, qRgb(x * 16, y * 16, (x ^ y) * 16));
  }
  for (int i = 0; i < files; ++i) {
    if (!picture.save(QString::fromStdString(base + "/in/p" + std::to_string(i) + ".png"))) {
      return 1;
    }
  }

  long atTenthKb = 0;
  long peakKb = 0;
  long endKb = 0;
  int zombies = 0;
  int done = 0;
  const auto begin = std::chrono::steady_clock::now();
  {
    bj::ui::Application app;
    bj::ui::QtToolkit& toolkit = app.toolkit();
    bj::Text answer;
    toolkit.SetFolderChooser([&answer](std::string_view, std::string_view) { return answer; });
    app.Open();
    answer = base + "/out";
    Click(toolkit, names::kSaveFolderButton);
    answer = base + "/in";
    Click(toolkit, names::kPictureFolderButton);
    PumpUntil([&] { return toolkit.IsEnabled(names::kStartButton); }, [] {});
    toolkit.SetText(names::kThreadsBox, "2");

    Click(toolkit, names::kStartButton);
    PumpUntil([&] { return !app.BatchRunning(); },
              [&] {
                const long now = ResidentKb();
                peakKb = std::max(peakKb, now);
                if (atTenthKb == 0 && FilesDone(toolkit) >= files / 10) atTenthKb = now;
              });
    endKb = ResidentKb();
    zombies = static_cast<int>(ZombieChildren().size());
    done = static_cast<int>(std::distance(std::filesystem::directory_iterator(base + "/out"),
                                          std::filesystem::directory_iterator()));
    toolkit.CloseMainWindow();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  const int zombiesAfterClose = static_cast<int>(ZombieChildren().size());
  std::filesystem::remove_all(base);

  std::printf("batch of %d 16x16 PNG files through the window, 2 threads (%.0f s)\n", files,
              seconds);
  std::printf("  outputs written: %d of %d\n", done, files);
  std::printf("  resident: %ld KB after the first tenth, %ld KB at the end, %ld KB at the peak\n",
              atTenthKb, endKb, peakKb);
  std::printf("  growth over the last nine tenths: %ld KB (%.1f bytes per file)\n",
              endKb - atTenthKb, (endKb - atTenthKb) * 1024.0 / std::max(1, files - files / 10));
  std::printf("ratio memory at the end / after the first tenth: %.2f (flat: 1.00)\n",
              atTenthKb > 0 ? static_cast<double>(endKb) / atTenthKb : 0.0);
  std::printf("zombie workers at the end of the batch: %d, after closing: %d (none: 0)\n", zombies,
              zombiesAfterClose);
  return 0;
}
