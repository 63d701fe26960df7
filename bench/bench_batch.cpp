// The batch engine's own cost per file: a batch of small pictures (64 x 64 PNG) run
// through the real main window on Qt's offscreen platform with 2 threads, against the
// same worker converting the same files with the same settings two at a time from a
// shell loop (xargs -P 2), delivering its lines to a listening result box. Both run
// alternately in one run; the verdict is the ratio of their total times. Also reports
// how much the program grew over the batches.
//
// usage: bench_batch [files] [rounds]
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/file_list.h"
#include "engine/job_settings.h"
#include "main/toolkit/main_window_names.h"
#include "main/ui/batch_state.h"
#include "main/ui/main_window.h"
#include "main/ui/window_batch.h"
#include "main/ui/window_thread_post.h"
#include "tests/platform/process_watch.h"
#include "tests/platform/task_loop.h"
#include "worker/job_protocol.h"

namespace {

using bj::testing::ResidentKb;

namespace names = bj::ui::names;

constexpr std::uint32_t kEngineBox = 91;
constexpr std::uint32_t kShellBox = 92;
constexpr std::int32_t kLock = 93;
constexpr double kLimit = 1.5;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One batch through the window, as a user starts it; its wall time, or a negative
// value when not every file succeeded.
double RunEngine(bj::ui::MainWindow& window, bj::ui::WindowBatch& engine, bj::ui::BatchState& state,
                 int files) {
  auto* start = static_cast<QAbstractButton*>(window.toolkit().ControlWidget(names::kStartButton));
  const auto begin = Clock::now();
  QTest::mouseClick(start, Qt::LeftButton);
  // The window thread sleeps in its loop between events, as it does for a user.
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (!engine.Busy()) loop.quit();
  });
  check.start(5);
  loop.exec();
  const double seconds = SecondsSince(begin);
  return state.successCount.load() == files ? seconds : -1;
}

double RunShell(const std::string& worker, const std::string& jobsFile, std::atomic<int>& delivered,
                int files) {
  delivered = 0;
  const std::string command = "xargs -P 2 -n 1 '" + worker + "' < '" + jobsFile + "'";
  const auto begin = Clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  const double seconds = SecondsSince(begin);
  return delivered == files ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 300;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::string worker = BATCHJPEG_BINARY_DIR "/worker/Vashtorin";

  std::string base = (std::filesystem::temp_directory_path() / "bj-bench-batch-XXXXXX").string();
  if (::mkdtemp(base.data()) == nullptr) return 1;
  ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  std::filesystem::create_directories(base + "/in");
  std::filesystem::create_directories(base + "/engine");
  std::filesystem::create_directories(base + "/shell");
  QImage picture(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
  }
  std::vector<bj::Text> paths;
  for (int i = 0; i < files; ++i) {
    paths.push_back(base + "/in/p" + std::to_string(i) + ".png");
    if (!picture.save(QString::fromStdString(paths.back()))) return 1;
  }

  // The shell loop's jobs: the settings the window holds below.
  {
    std::ofstream jobs(base + "/jobs");
    for (int i = 0; i < files; ++i) {
      bj::worker::JobParameters job;
      job.row = i + 1;
      job.keepAspect = true;
      job.quality = 60;
      job.maxHeight = 600;
      job.maxWidth = 600;
      job.saveFolder = base + "/shell/";
      job.resultBox = kShellBox;
      job.sourcePath = paths[static_cast<std::size_t>(i)];
      job.resultLock = kLock;
      jobs << bj::worker::EncodeJob(job).value_or("") << "\n";
    }
  }
  TaskLoop loop;
  std::atomic<int> delivered{0};
  auto shellBox = bj::ResultBoxListener::Listen(kShellBox, loop.poster(),
                                                [&](std::string_view) { ++delivered; });
  if (!shellBox.listener) return 1;

  bj::engine::JobSettingsStore settings;
  bj::engine::FileList fileList;
  bj::ui::BatchState state;
  bj::ui::MainWindow window(state);
  bj::ui::WindowThreadPost post;
  window.Open();
  bj::ui::WindowBatch engine(window.toolkit(), settings, fileList, state, window.AutoScrollFlag(),
                             worker, kLock, kEngineBox, post.Poster());
  engine.Attach();
  std::vector<bj::engine::ListedFile> listed;
  for (const bj::Text& path : paths) listed.push_back({path, path});
  fileList.Assign(std::move(listed));
  std::vector<std::vector<bj::Text>> rows;
  for (int i = 0; i < files; ++i)
    rows.push_back({bj::IntToText(i + 1), paths[static_cast<std::size_t>(i)]});
  window.toolkit().AppendRows(names::kFileList, rows);
  window.toolkit().SetEnabled(names::kStartButton, true);
  window.toolkit().SetText(names::kSaveFolderBox, base + "/engine/");
  window.toolkit().SetText(names::kThreadsBox, "2");

  double engineTotal = 0;
  double shellTotal = 0;
  long firstBatchKb = 0;
  for (int round = 0; round < rounds; ++round) {
    // Alternate which goes first so neither always finds the caches warmer.
    double engineSeconds = 0;
    double shellSeconds = 0;
    if (round % 2 == 0) {
      engineSeconds = RunEngine(window, engine, state, files);
      shellSeconds = RunShell(worker, base + "/jobs", delivered, files);
    } else {
      shellSeconds = RunShell(worker, base + "/jobs", delivered, files);
      engineSeconds = RunEngine(window, engine, state, files);
    }
    if (engineSeconds < 0 || shellSeconds < 0) {
      std::fprintf(stderr, "round %d: a file failed (engine %d of %d done, shell %d delivered)\n",
                   round + 1, state.successCount.load(), files, delivered.load());
      return 1;
    }
    if (round == 0) firstBatchKb = ResidentKb();
    engineTotal += engineSeconds;
    shellTotal += shellSeconds;
  }
  const long grownKb = ResidentKb() - firstBatchKb;
  window.toolkit().CloseMainWindow();
  engine.Stop();
  shellBox.listener.reset();
  loop.Stop();
  std::filesystem::remove_all(base);

  const double ratio = engineTotal / shellTotal;
  std::printf("batch of %d 64x64 PNG files, 2 threads, %d rounds\n", files, rounds);
  std::printf("  engine through the window: %.3f s per batch (%.2f ms per file)\n",
              engineTotal / rounds, engineTotal / rounds / files * 1000);
  std::printf("  xargs -P 2 of the worker:  %.3f s per batch (%.2f ms per file)\n",
              shellTotal / rounds, shellTotal / rounds / files * 1000);
  std::printf("  growth after the first batch: %ld KB\n", grownKb);
  // The dispatcher starts at most one job per 10 ms, whatever the workers take.
  std::printf("  of which the 10 ms start spacing alone is at least %.3f s per batch\n",
              files * 0.010);
  std::printf("ratio engine / shell loop: %.2f (limit %.1f) %s\n", ratio, kLimit,
              ratio <= kLimit ? "PASS" : "FAIL");
  return ratio <= kLimit ? 0 : 2;
}
