// Filling the real main window's list from a folder of 10,000 pictures, on Qt's
// offscreen platform. Reports the filling time against the 3 s budget and against
// appending the same rows one marshalled call per cell (the way the list was filled
// before rows went to the window in batches), the longest time the window thread
// went without running its event loop, and the memory after repeated fillings.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "engine/file_list.h"
#include "engine/job_settings.h"
#include "main/ui/batch_state.h"
#include "main/ui/folder_choosers.h"
#include "main/ui/main_window.h"
#include "tests/platform/process_watch.h"

namespace {

using bj::testing::ResidentKb;

constexpr int kFiles = 10000;
constexpr double kBudgetMs = 3000;
constexpr double kStallBudgetMs = 100;

struct Run {
  double totalMs = 0;
  double longestStallMs = 0;
};

// Spins the window thread's event loop until done() holds, measuring the longest gap
// between two ticks of a 10 ms timer: how long the window stayed unresponsive.
template <typename Done>
Run Measure(Done done) {
  QElapsedTimer clock;
  clock.start();
  qint64 lastTick = 0;
  qint64 longest = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - lastTick);
    lastTick = now;
  });
  ticker.start(10);
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  Run run;
  run.totalMs = clock.nsecsElapsed() / 1e6;
  longest = std::max(longest, clock.nsecsElapsed() - lastTick);
  // The timer's own 10 ms period is not a stall.
  run.longestStallMs = std::max(0.0, longest / 1e6 - 10);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_list_XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/IMG_%05d.%s", i, i % 4 == 0 ? "png" : "jpg");
    const int fd = ::open((folder + name).c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) ::close(fd);
  }

  bj::ui::BatchState state;
  bj::ui::MainWindow window(state);
  window.Open();
  bj::ui::QtToolkit& toolkit = window.toolkit();
  const bj::Text folderText = bj::TextFromUtf8(folder).value_or(bj::Text());
  toolkit.SetFolderChooser([&](std::string_view, std::string_view) { return folderText; });
  bj::engine::JobSettingsStore settings;
  bj::engine::FileList files;
  std::optional<bj::ui::FolderChoosers> choosers;
  choosers.emplace(toolkit, settings, files);

  // Baseline: rows sent one marshalled call per cell from another thread. Measured on
  // the first rows only (a full list this way takes minutes) and scaled to the whole.
  constexpr int kBaselineRows = 1000;
  toolkit.DeleteAllRows("超级列表框1");
  std::atomic<bool> baselineDone{false};
  std::thread baselineThread([&] {
    for (int r = 1; r <= kBaselineRows; ++r) {
      const int index = toolkit.AppendRow("超级列表框1", std::to_string(r));
      toolkit.SetCell("超级列表框1", index, 1, folderText + "/IMG_00000.jpg");
    }
    baselineDone = true;
  });
  Run baseline = Measure([&] { return baselineDone.load(); });
  baselineThread.join();
  baseline.totalMs *= static_cast<double>(kFiles) / kBaselineRows;
  toolkit.DeleteAllRows("超级列表框1");

  Run fill;
  long residentAfter[3] = {};
  for (int round = 0; round < 3; ++round) {
    choosers->ChoosePictureFolder();
    const Run run = Measure([&] { return !choosers->IsFilling(); });
    if (round == 0) fill = run;
    fill.longestStallMs = std::max(fill.longestStallMs, run.longestStallMs);
    residentAfter[round] = ResidentKb();
    if (toolkit.RowCount("超级列表框1") != kFiles || files.Count() != kFiles) {
      std::fprintf(stderr, "list holds %d rows and %d files, not %d\n",
                   toolkit.RowCount("超级列表框1"), files.Count(), kFiles);
      return 1;
    }
  }

  std::printf("list fill of %d files through the real window (offscreen)\n", kFiles);
  std::printf("  fill:              %8.1f ms   %.3f x the %.0f ms budget\n", fill.totalMs,
              fill.totalMs / kBudgetMs, kBudgetMs);
  std::printf("  row-by-row calls:  %8.1f ms   (scaled from %d rows) fill is %.1f x faster\n",
              baseline.totalMs, kBaselineRows, baseline.totalMs / fill.totalMs);
  std::printf("  longest stall:     %8.1f ms   %.3f x the %.0f ms budget (row-by-row: %.1f ms)\n",
              fill.longestStallMs, fill.longestStallMs / kStallBudgetMs, kStallBudgetMs,
              baseline.longestStallMs);
  std::printf("  resident after fillings 1, 2, 3: %ld, %ld, %ld KB (third / first %.3f)\n",
              residentAfter[0], residentAfter[1], residentAfter[2],
              static_cast<double>(residentAfter[2]) / residentAfter[0]);

  toolkit.CloseMainWindow();
  choosers.reset();
  std::filesystem::remove_all(folder);
  return 0;
}
