// Calls from other threads run on the window thread while the caller waits, and the
// window can close while threads are calling without a deadlock or a crash.
#include <atomic>
#include <thread>

#include "tests/ui/toolkit_fixture.h"

namespace bj::ui::testing {
namespace {

using CrossThreadTest = ToolkitTest;

// Runs the window thread's loop until done() holds.
template <class Done>
void PumpUntil(Done done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST_F(CrossThreadTest, TwentyThreadsWritingCellsLoseNoWrite) {
  constexpr int kThreads = 20;
  constexpr int kRowsPerThread = 25;
  for (int row = 0; row < kThreads * kRowsPerThread; ++row) {
    toolkit_.AppendRow("列表", IntToText(row + 1));
  }
  std::atomic<int> finished = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRowsPerThread; ++i) {
        const int row = i * kThreads + t;  // interleaved, so neighbours differ in thread
        toolkit_.SetCell("列表", row, 2, "线程" + IntToText(t));
        toolkit_.SetCell("列表", row, 1, toolkit_.GetCell("列表", row, 0));
      }
      finished.fetch_add(1);
    });
  }
  PumpUntil([&] { return finished.load() == kThreads; });
  for (std::thread& thread : threads) thread.join();
  for (int row = 0; row < kThreads * kRowsPerThread; ++row) {
    ASSERT_EQ(toolkit_.GetCell("列表", row, 2), "线程" + IntToText(row % kThreads)) << row;
    ASSERT_EQ(toolkit_.GetCell("列表", row, 1), IntToText(row + 1)) << row;
  }
}

TEST_F(CrossThreadTest, CallsFromAnotherThreadRunOnTheWindowThread) {
  bool onWindowThread = false;
  toolkit_.On("文字框", Event::TextChanged,
              [&] { onWindowThread = QThread::currentThread() == qApp->thread(); });
  std::atomic<bool> done = false;
  std::thread writer([&] {
    toolkit_.SetText("文字框", "x");
    done = true;
  });
  PumpUntil([&] { return done.load(); });
  writer.join();
  EXPECT_TRUE(onWindowThread);
  EXPECT_EQ(toolkit_.GetText("文字框"), "x");
}

TEST_F(CrossThreadTest, WindowClosingWhileThreadsCallReleasesThemWithEmptyValues) {
  toolkit_.AppendRow("列表", "1");
  constexpr int kThreads = 20;
  std::atomic<bool> stop = false;
  std::atomic<int> callsMade = 0;
  std::atomic<int> emptyAfterClose = 0;
  std::atomic<bool> closed = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!stop) {
        toolkit_.SetCell("列表", 0, 2, IntToText(t));
        const Text cell = toolkit_.GetCell("列表", 0, 0);
        callsMade.fetch_add(1);
        if (closed && cell.empty()) {
          emptyAfterClose.fetch_add(1);
          return;
        }
      }
    });
  }
  PumpUntil([&] { return callsMade.load() >= 200; });
  toolkit_.CloseMainWindow();
  closed = true;
  // The window thread need not run its loop any more: closing released every caller.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(emptyAfterClose.load(), kThreads);
  QCoreApplication::processEvents();  // the closed window's queued calls are dropped
}

TEST_F(CrossThreadTest, CallerBlockedWhileTheWindowThreadIsBusyIsReleasedByClose) {
  toolkit_.SetText("文字框", "有字");
  std::atomic<bool> started = false;
  Text answer = "unset";
  std::thread reader([&] {
    started = true;
    answer = toolkit_.GetText("文字框");
  });
  while (!started) std::this_thread::yield();
  // No event loop runs here: the reader waits (or has not queued yet) until the close.
  toolkit_.CloseMainWindow();
  reader.join();
  EXPECT_EQ(answer, "");
}

}  // namespace
}  // namespace bj::ui::testing
