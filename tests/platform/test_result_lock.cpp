/*
 * Checks that a ResultLock, named by a number, has one holder at a time, whether the rivals are in
 * one thread, in several threads or in separate processes. Acquire waits for the lock, TryAcquire
 * reports kBusy instead, and the guard gives the lock back on Release, at its end or when its
 * process dies. The lock is a file in the private runtime folder, so the last tests cover that
 * folder and a link in the file's place.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/result_lock.h"
#include "tests/platform/scoped_runtime_dir.h"

namespace {

using bj::ResultLock;
using bj::ResultLockStatus;

TEST(ResultLock, ExcludesASecondHolderOfTheSameThreadAndOtherThreads) {
  const ScopedRuntimeDir env;
  ResultLock first = ResultLock::Acquire(7);
  ASSERT_TRUE(first.held());
  // A lock owned by the process as a whole, as fcntl record locks are, would let this second
  // attempt through.
  EXPECT_EQ(ResultLock::TryAcquire(7).status(), ResultLockStatus::kBusy);
  ResultLockStatus fromThread = ResultLockStatus::kHeld;
  std::thread([&] { fromThread = ResultLock::TryAcquire(7).status(); }).join();
  EXPECT_EQ(fromThread, ResultLockStatus::kBusy);
  // Another identifier is another lock.
  EXPECT_TRUE(ResultLock::TryAcquire(8).held());
  EXPECT_TRUE(ResultLock::TryAcquire(-8).held());

  first.Release();
  EXPECT_FALSE(first.held());
  EXPECT_TRUE(ResultLock::TryAcquire(7).held());
}

TEST(ResultLock, TheGuardGivesTheLockBackWhenItEndsOrMoves) {
  const ScopedRuntimeDir env;
  {
    ResultLock held = ResultLock::Acquire(1);
    // Ownership moves with the guard: the emptied one must not release the lock when it ends.
    ResultLock moved = std::move(held);
    EXPECT_FALSE(held.held());
    EXPECT_TRUE(moved.held());
    EXPECT_EQ(ResultLock::TryAcquire(1).status(), ResultLockStatus::kBusy);
  }
  EXPECT_TRUE(ResultLock::TryAcquire(1).held());
}

TEST(ResultLock, AWaitingThreadGetsTheLockOnlyAfterTheHolderIsDone) {
  const ScopedRuntimeDir env;
  ResultLock holder = ResultLock::Acquire(3);
  ASSERT_TRUE(holder.held());
  std::atomic<bool> holderDone{false};
  bool sawHolderDone = false;
  std::thread waiter([&] {
    const ResultLock lock = ResultLock::Acquire(3);
    sawHolderDone = lock.held() && holderDone.load();
  });
  // Set before the release, so a waiter that really waited must see it; the other order would let
  // the waiter run in between and read false.
  holderDone = true;
  holder.Release();
  waiter.join();
  EXPECT_TRUE(sawHolderDone);
}

TEST(ResultLock, TheKernelDropsTheLockOfAHolderThatDies) {
  const ScopedRuntimeDir env;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const ResultLock lock = ResultLock::Acquire(5);
    const char held = lock.held() ? 'y' : 'n';
    // The byte tells the parent that the attempt is over before it tests the lock. The child then
    // sleeps in pause(), so that only its death can end the hold.
    if (::write(ready[1], &held, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(held, 'y');
  EXPECT_EQ(ResultLock::TryAcquire(5).status(), ResultLockStatus::kBusy);
  ::kill(child, SIGKILL);
  int status = 0;
  // kill() returns before the process is gone; once waitpid has collected it, its descriptors are
  // closed and the lock is free.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(ResultLock::TryAcquire(5).held());
}

TEST(ResultLock, LivesInTheRuntimeFolderAndFailsWithoutIt) {
  const ScopedRuntimeDir env;
  {
    const ResultLock lock = ResultLock::Acquire(12);
    ASSERT_TRUE(lock.held());
    struct stat st {};
    ASSERT_EQ(::stat((env.folder() + "/lock-12").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // The lock file is still there, but a folder that others can write to is refused before it is
  // used.
  ASSERT_EQ(::chmod(env.folder().c_str(), 0777), 0);
  EXPECT_EQ(ResultLock::Acquire(12).status(), ResultLockStatus::kNoRuntimeDir);
  EXPECT_EQ(ResultLock::TryAcquire(12).status(), ResultLockStatus::kNoRuntimeDir);
}

TEST(ResultLock, DoesNotFollowALinkPlantedAsTheLockFile) {
  const ScopedRuntimeDir env;
  ASSERT_EQ(::mkdir(env.folder().c_str(), 0700), 0);
  const std::string victim = env.base() + "/victim";
  ASSERT_EQ(::symlink(victim.c_str(), (env.folder() + "/lock-2").c_str()), 0);
  // Opening the file for creation through this dangling link would create "victim" outside the
  // folder, which the next check rules out.
  EXPECT_EQ(ResultLock::Acquire(2).status(), ResultLockStatus::kOpenFailed);
  EXPECT_NE(::access(victim.c_str(), F_OK), 0);
}

}  // namespace
