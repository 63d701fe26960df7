#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/endpoint_claim.h"
#include "platform/file_descriptor.h"
#include "platform/result_box.h"
#include "platform/result_box_listener.h"
#include "platform/result_lock.h"
#include "tests/platform/scoped_runtime_dir.h"
#include "tests/platform/task_loop.h"

namespace {

using bj::EndpointClaim;

std::string LockFile(const ScopedRuntimeDir& env, std::int32_t id) {
  return env.folder() + "/lock-" + std::to_string(id);
}

TEST(EndpointClaim, EveryClaimHoldsANumberOfItsOwnUntilItEnds) {
  const ScopedRuntimeDir env;
  std::vector<EndpointClaim> claims;
  std::set<std::int32_t> ids;
  for (int i = 0; i < 200; ++i) {
    claims.push_back(EndpointClaim::Claim());
    const std::int32_t id = claims.back().id();
    EXPECT_GT(id, 0);
    EXPECT_TRUE(ids.insert(id).second) << id << " was handed out twice";
    EXPECT_TRUE(std::filesystem::exists(LockFile(env, id)));
  }

  const std::int32_t first = claims.front().id();
  claims.front().Release();
  EXPECT_EQ(claims.front().id(), 0);
  EXPECT_FALSE(std::filesystem::exists(LockFile(env, first)));

  // A moved claim keeps its number; the one it left gives nothing back.
  const std::int32_t last = claims.back().id();
  EndpointClaim moved = std::move(claims.back());
  claims.pop_back();
  EXPECT_EQ(moved.id(), last);
  EXPECT_TRUE(std::filesystem::exists(LockFile(env, last)));

  claims.clear();
  moved = EndpointClaim::Claim();
  EXPECT_FALSE(std::filesystem::exists(LockFile(env, last)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.folder()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(EndpointClaim, ARefusedRuntimeFolderGivesNoNumber) {
  const ScopedRuntimeDir env;
  std::filesystem::create_directory(env.folder());
  ASSERT_EQ(::chmod(env.folder().c_str(), 0755), 0);
  const EndpointClaim claim = EndpointClaim::Claim();
  EXPECT_EQ(claim.id(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(env.folder()));
}

// A socket file at box-<id> that nobody listens on: its listener ended without
// removing it.
void LeaveDeadSocket(std::uint32_t id) {
  const auto address = bj::ResultBoxAddressOf(id);
  ASSERT_TRUE(address);
  const bj::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address->address),
                   address->length),
            0);
  ASSERT_EQ(::listen(fd.get(), 1), 0);
}

// A copy of the program killed with SIGKILL after it had claimed its number and was
// listening: its lock file and its socket stay behind. Its number.
std::int32_t KilledCopy() {
  int ready[2];
  if (::pipe(ready) != 0) return 0;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    EndpointClaim claim = EndpointClaim::Claim();
    TaskLoop loop;
    const auto started = bj::ResultBoxListener::Listen(static_cast<std::uint32_t>(claim.id()),
                                                       loop.poster(), [](std::string_view) {});
    const std::int32_t id = started.listener ? claim.id() : 0;
    if (::write(ready[1], &id, sizeof id) != sizeof id) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  std::int32_t id = 0;
  if (::read(ready[0], &id, sizeof id) != sizeof id) id = 0;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return id;
}

// What a copy that ended leaves goes when the next one claims its number; what a live
// copy holds stays, whether a claim of this process (as the window's) or a socket that
// a live listener still answers.
TEST(EndpointClaim, LeftoversOfCopiesThatEndedGoAndThoseOfLiveOnesStay) {
  const ScopedRuntimeDir env;
  const std::int32_t killed = KilledCopy();
  ASSERT_GT(killed, 0);
  const std::set<std::string> killedFiles{"lock-" + std::to_string(killed),
                                          "box-" + std::to_string(killed)};
  ASSERT_EQ(env.EndpointFiles(), killedFiles);
  // A lock file nobody holds, and a socket nobody listens on.
  std::ofstream(env.folder() + "/lock-77");
  LeaveDeadSocket(88);

  const EndpointClaim live = EndpointClaim::Claim();
  ASSERT_GT(live.id(), 0);
  const std::set<std::string> liveFiles{"lock-" + std::to_string(live.id()),
                                        "box-" + std::to_string(live.id())};
  EXPECT_EQ(env.EndpointFiles(), (std::set<std::string>{"lock-" + std::to_string(live.id())}));
  TaskLoop loop;
  const auto listening = bj::ResultBoxListener::Listen(static_cast<std::uint32_t>(live.id()),
                                                       loop.poster(), [](std::string_view) {});
  ASSERT_TRUE(listening.listener);
  // A socket that a live listener without a lock file of its own answers, the result
  // lock of the live copy held by one of its workers, and a name that is not ours.
  const auto otherListener =
      bj::ResultBoxListener::Listen(99, loop.poster(), [](std::string_view) {});
  ASSERT_TRUE(otherListener.listener);
  const bj::ResultLock workerHolds = bj::ResultLock::Acquire(live.id());
  ASSERT_TRUE(workerHolds.held());
  std::ofstream(env.folder() + "/lock-x");
  std::ofstream(env.folder() + "/lock-66");

  EXPECT_EQ(EndpointClaim::RemoveLeftovers(), 1);
  std::set<std::string> staying = liveFiles;
  staying.insert({"box-99", "lock-x"});
  EXPECT_EQ(env.EndpointFiles(), staying);
  // Beside the claim, the live copy's result lock still excludes a second holder.
  EXPECT_EQ(bj::ResultLock::TryAcquire(live.id()).status(), bj::ResultLockStatus::kBusy);
}

}  // namespace
