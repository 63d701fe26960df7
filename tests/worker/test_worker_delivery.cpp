// How workers hand their lines to a main program that edits its result box under the
// same result lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "platform/result_lock.h"
#include "tests/imaging/picture_writers.h"
#include "tests/worker/worker_harness.h"

namespace {

using namespace worker_harness;
using bj::ResultLock;

// How many processes wait in the kernel for the lock file at `path` (the "->" entries
// of /proc/locks that name its inode).
int WaitersFor(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  int waiters = 0;
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) ++waiters;
  }
  return waiters;
}

class WorkerDelivery : public WorkerTest {
 protected:
  // Runs a task on the owner's thread, as the main program edits its box on the window
  // thread, and waits for it.
  template <typename F>
  void OnOwnerThread(F task) {
    std::promise<void> done;
    loop_.Post([&] {
      task();
      done.set_value();
    });
    done.get_future().wait();
  }
};

TEST_F(WorkerDelivery, TwoWorkersAppendingDuringAReadEditWriteLoseAndDoubleNothing) {
  WriteBytes(in_ + "a.png", picture_writers::MakePng(40, 30, 3));
  WriteBytes(in_ + "b.png", picture_writers::MakePng(30, 40, 3));
  OnOwnerThread([&] {
    const std::lock_guard<std::mutex> guard(mutex_);
    box_ = "3\told line\r\n5\tkeep\r\n";
  });

  ResultLock lock = ResultLock::Acquire(kLock);
  ASSERT_TRUE(lock.held());
  auto first = Job(in_ + "a.png");
  first.row = 1;
  auto second = Job(in_ + "b.png");
  second.row = 2;
  bj::ChildProcess one = Start(first);
  bj::ChildProcess two = Start(second);
  ASSERT_TRUE(one.started());
  ASSERT_TRUE(two.started());
  // Both workers have converted and now wait for the lock that this test holds.
  const std::string lockFile = env_.folder() + "/lock-" + std::to_string(kLock);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (WaitersFor(lockFile) < 2 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(WaitersFor(lockFile), 2);

  // The main program consumes row 3's line: read, edit, write back, each a separate
  // step on the owner's thread, with the workers free to run in between.
  std::string read;
  OnOwnerThread([&] {
    const std::lock_guard<std::mutex> guard(mutex_);
    read = box_;
  });
  const std::string edited = read.substr(read.find("5\t"));
  OnOwnerThread([&] {
    const std::lock_guard<std::mutex> guard(mutex_);
    box_ = edited;
  });
  lock.Release();

  EXPECT_EQ(one.Wait(), 0);
  EXPECT_EQ(two.Wait(), 0);
  const std::string box = Box();
  const std::string line1 = "1\t    处理成功！0 KB\r\n";
  const std::string line2 = "2\t    处理成功！0 KB\r\n";
  EXPECT_TRUE(box == "5\tkeep\r\n" + line1 + line2 || box == "5\tkeep\r\n" + line2 + line1) << box;
}

TEST_F(WorkerDelivery, AWorkerKilledWhileHoldingTheLockBlocksNoOne) {
  WriteBytes(in_ + "a.png", picture_writers::MakePng(40, 30, 3));
  std::promise<bj::ChildProcess*> started;
  std::shared_future<bj::ChildProcess*> victim = started.get_future().share();
  std::promise<void> handled;
  bool first = true;
  bool lockWasHeld = false;
  bool lockFreeAfterKill = false;
  std::optional<int> victimEnd;
  onLine_ = [&](std::string_view) {
    if (!std::exchange(first, false)) return;
    // The worker holds the lock until this line is acknowledged; it dies first.
    lockWasHeld = ResultLock::TryAcquire(kLock).status() == bj::ResultLockStatus::kBusy;
    victim.get()->Kill(SIGKILL);
    victimEnd = victim.get()->Wait();
    lockFreeAfterKill = ResultLock::TryAcquire(kLock).held();
    handled.set_value();
  };
  bj::ChildProcess child = Start(Job(in_ + "a.png"));
  ASSERT_TRUE(child.started());
  started.set_value(&child);
  ASSERT_EQ(handled.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
  EXPECT_TRUE(lockWasHeld);
  EXPECT_EQ(victimEnd, 128 + SIGKILL);
  EXPECT_TRUE(lockFreeAfterKill);

  // The next worker delivers as if nothing had happened.
  auto next = Job(in_ + "a.png");
  next.row = 9;
  EXPECT_EQ(Run(next), 0);
  EXPECT_NE(Box().find("9\t    处理成功！0 KB\r\n"), std::string::npos);
}

}  // namespace
