// Filling the real main window's list from a folder of 10,000 pictures, on Qt's
// offscreen platform. Reports the filling time against the 3 s budget and against
// appending the same rows one marshalled call per cell (the way the list was filled
// before rows went to the window in batches), the longest time the window thread
// went without running its event loop, and the memory after repeated fillings.
// Then a photo tree of 20,000 pictures (10 years of 10 events, 200 pictures each),
// listed with 包含子文件夹 ticked, against a flat folder of the same count.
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
#include <vector>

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
constexpr int kTreeYears = 10;
constexpr int kTreeEvents = 10;
constexpr int kTreePicturesPerEvent = 200;
constexpr int kTreeFiles = kTreeYears * kTreeEvents * kTreePicturesPerEvent;
constexpr int kTreeRounds = 5;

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

void MakeEmptyFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd >= 0) ::close(fd);
}

// One filling of the folder the chooser answers with, in ms; ends the benchmark when the
// list does not hold the expected rows.
double FillMs(bj::ui::FolderChoosers& choosers, bj::ui::QtToolkit& toolkit, int expected) {
  choosers.ChoosePictureFolder();
  const double ms = Measure([&] { return !choosers.IsFilling(); }).totalMs;
  if (toolkit.RowCount("超级列表框1") != expected) {
    std::fprintf(stderr, "list holds %d rows, not %d\n", toolkit.RowCount("超级列表框1"),
                 expected);
    std::exit(1);
  }
  return ms;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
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

  // The tree against a flat folder of as many pictures, each filled the same way.
  const std::string flat = folder + "/flat";
  const std::string tree = folder + "/tree";
  std::filesystem::create_directories(flat);
  for (int i = 0; i < kTreeFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/IMG_%05d.jpg", i);
    MakeEmptyFile(flat + name);
  }
  for (int year = 0; year < kTreeYears; ++year) {
    for (int event = 0; event < kTreeEvents; ++event) {
      const std::string eventFolder =
          tree + "/" + std::to_string(2015 + year) + "/event_" + std::to_string(event);
      std::filesystem::create_directories(eventFolder);
      for (int i = 0; i < kTreePicturesPerEvent; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/IMG_%04d.jpg", i);
        MakeEmptyFile(eventFolder + name);
      }
    }
  }
  const bj::Text flatText = bj::TextFromUtf8(flat).value_or(bj::Text());
  const bj::Text treeText = bj::TextFromUtf8(tree).value_or(bj::Text());
  // The two take turns, so that neither has the machine's quieter moments to itself.
  std::vector<double> flatTimes;
  std::vector<double> treeTimes;
  for (int round = 0; round < kTreeRounds; ++round) {
    toolkit.SetFolderChooser([&](std::string_view, std::string_view) { return flatText; });
    toolkit.SetChecked("选择框包含子文件夹", 0);
    flatTimes.push_back(FillMs(*choosers, toolkit, kTreeFiles));
    toolkit.SetFolderChooser([&](std::string_view, std::string_view) { return treeText; });
    toolkit.SetChecked("选择框包含子文件夹", 1);
    treeTimes.push_back(FillMs(*choosers, toolkit, kTreeFiles));
  }
  const double flatMs = Median(flatTimes);
  const double treeMs = Median(treeTimes);
  std::printf("list fill of %d pictures, median of %d rounds\n", kTreeFiles, kTreeRounds);
  std::printf("  flat folder:       %8.1f ms\n", flatMs);
  std::printf("  tree of %d folders: %6.1f ms   %.3f x the flat folder\n",
              kTreeYears * (kTreeEvents + 1), treeMs, treeMs / flatMs);

  toolkit.CloseMainWindow();
  choosers.reset();
  std::filesystem::remove_all(folder);
  return 0;
}
