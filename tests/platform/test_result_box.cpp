/*
 * Exercises the way a result line takes from a worker to the main program: AppendResultLine takes
 * a numbered lock, connects to a numbered box and waits for an acknowledgement, while a
 * ResultBoxListener hands the line to its owner's TaskLoop and answers once the handler is done.
 * ScopedRuntimeDir gives each test its own folder for sockets and locks. RawClient speaks to the
 * socket directly to send what the regular sender would refuse. The loop and whatever the handler
 * uses are declared before the listener, so that they outlive it.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/result_box.h"
#include "platform/result_box_listener.h"
#include "platform/result_box_sender.h"
#include "platform/result_lock.h"
#include "tests/platform/scoped_runtime_dir.h"
#include "tests/platform/task_loop.h"

namespace {

using bj::AppendResultLine;
using bj::AppendStatus;
using bj::ResultBoxListener;
using bj::ResultBoxListenStatus;

// The number ends up in the socket's file name, here "box-4711".
constexpr std::uint32_t kBox = 4711;
constexpr std::int32_t kLock = 99;

// The lines a listener has handed over, in order.
class Lines {
 public:
  // The handler keeps a pointer to this object, so Lines must outlive the listener. It runs on the
  // loop's thread while get() is called from the test's, hence the mutex, and it copies the line
  // because a string_view does not own its bytes.
  ResultBoxListener::LineHandler handler() {
    return [this](std::string_view line) {
      const std::lock_guard<std::mutex> guard(mutex_);
      lines_.emplace_back(line);
    };
  }
  std::vector<std::string> get() {
    const std::lock_guard<std::mutex> guard(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

bool Exists(const std::string& path) {
  // lstat looks at the entry itself, so a link would count as existing even if its target were
  // gone.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// A raw client of the endpoint, to behave as no worker would.
class RawClient {
 public:
  explicit RawClient(std::uint32_t box) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const auto address = bj::ResultBoxAddressOf(box);
    // Stays false both when no address can be formed and when nobody accepts at it, so a test can
    // assert on connected() before it sends.
    connected_ = address && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address->address),
                                      address->length) == 0;
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;
  ~RawClient() { ::close(fd_); }

  bool connected() const { return connected_; }
  void Send(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the whole test program.
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  // Everything the endpoint sends until it closes the connection.
  std::string ReadToEnd() {
    std::string all;
    char chunk[256];
    ssize_t n;
    // recv gives 0 once the peer has closed and -1 on an error; both end the loop with what has
    // arrived so far.
    while ((n = ::recv(fd_, chunk, sizeof chunk, 0)) > 0)
      all.append(chunk, static_cast<std::size_t>(n));
    return all;
  }
  std::string Read(std::size_t count) {
    std::string all;
    char chunk[256];
    while (all.size() < count) {
      const ssize_t n = ::recv(fd_, chunk, count - all.size(), 0);
      if (n <= 0) break;
      all.append(chunk, static_cast<std::size_t>(n));
    }
    return all;
  }

 private:
  int fd_;
  bool connected_ = false;
};

TEST(ResultBox, DeliversALineOnTheOwnersThreadAndAcknowledgesItAfterwards) {
  const ScopedRuntimeDir env;
  TaskLoop loop;
  // Set by the test's thread and read inside the handler on the loop's thread, so it is atomic.
  // The plain variables below are written by the handler and read only after the sender has its
  // acknowledgement.
  std::atomic<bool> senderReturned{false};
  bool onOwnerThread = false;
  bool ackedBeforeHandlerReturned = true;
  bool lockHeldDuringHandler = false;
  std::string received;
  auto started = ResultBoxListener::Listen(kBox, loop.poster(), [&](std::string_view line) {
    received = line;
    onOwnerThread = std::this_thread::get_id() == loop.id();
    // The worker still waits, holding the lock, while the line is being put away.
    lockHeldDuringHandler =
        bj::ResultLock::TryAcquire(kLock).status() == bj::ResultLockStatus::kBusy;
    // Still false when the acknowledgement follows the handler; an answer sent on receipt could
    // let the sender return first and set it.
    ackedBeforeHandlerReturned = senderReturned.load();
  });
  ASSERT_EQ(started.status, ResultBoxListenStatus::kListening);
  EXPECT_TRUE(Exists(env.folder() + "/box-" + std::to_string(kBox)));

  const std::string line = "12\t    处理成功！341 KB";
  const AppendStatus status = AppendResultLine(kBox, kLock, line);
  senderReturned = true;
  EXPECT_EQ(status, AppendStatus::kDelivered);
  EXPECT_EQ(received, line);
  EXPECT_TRUE(onOwnerThread);
  EXPECT_TRUE(lockHeldDuringHandler);
  EXPECT_FALSE(ackedBeforeHandlerReturned);
  // The lock is given back after the acknowledgement.
  EXPECT_TRUE(bj::ResultLock::TryAcquire(kLock).held());
}

TEST(ResultBox, ManySendersAtOnceLoseAndDoubleNothing) {
  const ScopedRuntimeDir env;
  TaskLoop loop;
  Lines lines;
  auto started = ResultBoxListener::Listen(kBox, loop.poster(), lines.handler());
  ASSERT_EQ(started.status, ResultBoxListenStatus::kListening);
  std::vector<std::future<AppendStatus>> senders;
  for (int i = 0; i < 16; ++i) {
    // launch::async gives every sender a thread of its own, so all 16 compete for the same lock
    // and box.
    senders.push_back(std::async(std::launch::async, [i] {
      return AppendResultLine(kBox, kLock, std::to_string(i) + "\tline");
    }));
  }
  for (auto& sender : senders) EXPECT_EQ(sender.get(), AppendStatus::kDelivered);
  auto got = lines.get();
  // The order in which the senders win the lock is open, so both lists are sorted the same way. A
  // lost line would shorten the result and a doubled one would lengthen it, and either breaks the
  // comparison.
  std::sort(got.begin(), got.end());
  std::vector<std::string> expected;
  for (int i = 0; i < 16; ++i) expected.push_back(std::to_string(i) + "\tline");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

TEST(ResultBox, WithoutAListenerTheLineIsDropped) {
  const ScopedRuntimeDir env;
  EXPECT_EQ(AppendResultLine(kBox, kLock, "1\tx"), AppendStatus::kNoEndpoint);
  // A socket file left behind by a main program that died is no endpoint either.
  {
    TaskLoop loop;
    auto started = ResultBoxListener::Listen(kBox, loop.poster(), [](std::string_view) {});
    ASSERT_EQ(started.status, ResultBoxListenStatus::kListening);
  }
  const auto address = bj::ResultBoxAddressOf(kBox);
  ASSERT_TRUE(address);
  const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // bind creates the socket file, and closing the socket does not remove it. With nobody listening
  // behind it, a connection is refused although the path exists. The bind also needs the path to
  // be free, which relies on the listener above having removed its file.
  ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address->address), address->length),
            0);
  ::close(stale);
  EXPECT_EQ(AppendResultLine(kBox, kLock, "1\tx"), AppendStatus::kNoEndpoint);
  // ... and a new listener takes its place.
  TaskLoop loop;
  Lines lines;
  // The leftover file has to be cleared first, since bind fails on a path that exists.
  auto started = ResultBoxListener::Listen(kBox, loop.poster(), lines.handler());
  ASSERT_EQ(started.status, ResultBoxListenStatus::kListening);
  EXPECT_EQ(AppendResultLine(kBox, kLock, "2\ty"), AppendStatus::kDelivered);
  EXPECT_EQ(lines.get(), std::vector<std::string>{"2\ty"});
}

TEST(ResultBox, ASecondListenerOnALiveBoxIsRefusedAndTheFirstKeepsItsFile) {
  const ScopedRuntimeDir env;
  TaskLoop loop;
  Lines lines;
  auto first = ResultBoxListener::Listen(kBox, loop.poster(), lines.handler());
  ASSERT_EQ(first.status, ResultBoxListenStatus::kListening);
  auto second = ResultBoxListener::Listen(kBox, loop.poster(), [](std::string_view) {});
  // A box in use must be told apart from a stale file: replacing a live socket file would cut the
  // first listener off from new senders. The delivery below shows that the path still leads to the
  // first one.
  EXPECT_EQ(second.status, ResultBoxListenStatus::kInUse);
  EXPECT_EQ(second.listener, nullptr);
  EXPECT_EQ(AppendResultLine(kBox, kLock, "3\tz"), AppendStatus::kDelivered);
  EXPECT_EQ(lines.get(), std::vector<std::string>{"3\tz"});
}

TEST(ResultBox, EndingTheListenerRemovesItsSocketFile) {
  const ScopedRuntimeDir env;
  const std::string path = env.folder() + "/box-" + std::to_string(kBox);
  {
    // The loop is declared before the listener and so outlives it, which keeps the poster usable
    // until the listener has ended.
    TaskLoop loop;
    auto started = ResultBoxListener::Listen(kBox, loop.poster(), [](std::string_view) {});
    ASSERT_EQ(started.status, ResultBoxListenStatus::kListening);
    EXPECT_TRUE(Exists(path));
  }
  EXPECT_FALSE(Exists(path));
}

TEST(ResultBox, ListeningNeedsThePrivateRuntimeFolder) {
  const ScopedRuntimeDir env;
  // Mode 0755 lets other users list and enter the folder, and such a folder is refused.
  ASSERT_EQ(::mkdir(env.folder().c_str(), 0755), 0);
  TaskLoop loop;
  auto started = ResultBoxListener::Listen(kBox, loop.poster(), [](std::string_view) {});
  EXPECT_EQ(started.status, ResultBoxListenStatus::kNoRuntimeDir);
  // The sender meets the same refused folder and reports it as having no endpoint.
  EXPECT_EQ(AppendResultLine(kBox, kLock, "1\tx"), AppendStatus::kNoEndpoint);
}

TEST(ResultBox, AnOwnerThatNeverAnswersCostsTheSenderABoundedWait) {
  const ScopedRuntimeDir env;
  // A loop made with false accepts tasks but does not run them, like an owner that hangs.
  TaskLoop stopped(false);
  auto started = ResultBoxListener::Listen(kBox, stopped.poster(), [](std::string_view) {});
  ASSERT_EQ(started.status, ResultBoxListenStatus::kListening);
  // The connection succeeds but no answer comes within 50 ms, so the result is kLost and not
  // kNoEndpoint. The lock must be free afterwards, or one hanging owner would block the other
  // workers.
  EXPECT_EQ(AppendResultLine(kBox, kLock, "1\tx", std::chrono::milliseconds(50)),
            AppendStatus::kLost);
  EXPECT_TRUE(bj::ResultLock::TryAcquire(kLock).held());
}

TEST(ResultBox, EndingTheListenerWhileItsOwnerIsStoppedDropsPendingLines) {
  const ScopedRuntimeDir env;
  TaskLoop stopped(false);
  bool handled = false;
  auto started =
      ResultBoxListener::Listen(kBox, stopped.poster(), [&](std::string_view) { handled = true; });
  ASSERT_EQ(started.status, ResultBoxListenStatus::kListening);
  // The sender blocks until it is answered or cut off, so it needs a thread of its own while this
  // one ends the listener.
  auto sender =
      std::async(std::launch::async, [] { return AppendResultLine(kBox, kLock, "1\tx"); });
  // Waiting for the posted task makes sure that a line is pending when the listener goes; without
  // it the sender might not even have connected yet.
  stopped.AwaitPosted(1);
  started.listener.reset();  // joins its thread although no posted task can run
  EXPECT_EQ(sender.get(), AppendStatus::kLost);
  stopped.RunKept();  // a queue that runs late finds the listener gone
  EXPECT_FALSE(handled);
}

TEST(ResultBox, OneConnectionMayCarrySeveralLinesEachAcknowledged) {
  const ScopedRuntimeDir env;
  TaskLoop loop;
  Lines lines;
  auto started = ResultBoxListener::Listen(kBox, loop.poster(), lines.handler());
  ASSERT_EQ(started.status, ResultBoxListenStatus::kListening);
  RawClient client(kBox);
  ASSERT_TRUE(client.connected());
  // One send carries three lines, each ended by CR LF: "1\ta", "2\tb" and an empty one. The
  // listener has to split the stream by itself, and the empty line counts and is acknowledged like
  // the others.
  client.Send("1\ta\r\n2\tb\r\n\r\n");
  EXPECT_EQ(client.Read(3 * bj::kResultBoxAck.size()), std::string(bj::kResultBoxAck) +
                                                           std::string(bj::kResultBoxAck) +
                                                           std::string(bj::kResultBoxAck));
  EXPECT_EQ(lines.get(), (std::vector<std::string>{"1\ta", "2\tb", ""}));
}

struct BadClientCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const BadClientCase& c, std::ostream* out) { *out << c.name; }

class ResultBoxBadClient : public testing::TestWithParam<BadClientCase> {};

// The silent client connects first and stays open, so a listener that served one connection to its
// end before the next would never reach the bad one. The bad client is cut off without an
// acknowledgement, and its bytes must not reach the handler, not even in part.
TEST_P(ResultBoxBadClient, IsDroppedWithoutAnAnswerAndOthersAreServed) {
  const ScopedRuntimeDir env;
  TaskLoop loop;
  Lines lines;
  auto started = ResultBoxListener::Listen(kBox, loop.poster(), lines.handler());
  ASSERT_EQ(started.status, ResultBoxListenStatus::kListening);
  RawClient silent(kBox);  // connected and never says anything
  RawClient bad(kBox);
  ASSERT_TRUE(bad.connected());
  bad.Send(GetParam().bytes);
  EXPECT_EQ(bad.ReadToEnd(), "");
  EXPECT_EQ(AppendResultLine(kBox, kLock, "5\tok"), AppendStatus::kDelivered);
  EXPECT_EQ(lines.get(), std::vector<std::string>{"5\tok"});
}

// A longest legal line with its CR LF takes kMaxResultLine + 2 bytes. That many bytes without an
// end can no longer become a legal line, so the listener need not wait for more. The case with an
// end is a single character too long.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultBoxBadClient,
    testing::Values(BadClientCase{"BareLineFeed", "1\tx\n"},
                    BadClientCase{"LoneCarriageReturnInside", "1\tx\ry\r\n"},
                    BadClientCase{"ZeroByteInside", std::string("1\t\0x\r\n", 6)},
                    BadClientCase{"TooLongWithoutEnd", std::string(bj::kMaxResultLine + 2, 'a')},
                    BadClientCase{"TooLongWithEnd",
                                  std::string(bj::kMaxResultLine + 1, 'a') + "\r\n"}),
    [](const testing::TestParamInfo<BadClientCase>& param) { return param.param.name; });

TEST(ResultBox, TheLongestLineIsStillTaken) {
  const ScopedRuntimeDir env;
  TaskLoop loop;
  Lines lines;
  auto started = ResultBoxListener::Listen(kBox, loop.poster(), lines.handler());
  ASSERT_EQ(started.status, ResultBoxListenStatus::kListening);
  const std::string longest(bj::kMaxResultLine, 'b');
  EXPECT_EQ(AppendResultLine(kBox, kLock, longest), AppendStatus::kDelivered);
  // One character over the limit is refused by the sender, as is an inner CR LF, which the
  // listener would read as two lines. The final check shows that nothing of either arrived.
  EXPECT_EQ(AppendResultLine(kBox, kLock, longest + "b"), AppendStatus::kBadLine);
  EXPECT_EQ(AppendResultLine(kBox, kLock, "1\ta\r\n2\tb"), AppendStatus::kBadLine);
  EXPECT_EQ(lines.get(), std::vector<std::string>{longest});
}

TEST(ResultBox, ASenderThatVanishesBeforeItsAnswerLeavesTheListenerWorking) {
  const ScopedRuntimeDir env;
  TaskLoop loop;
  Lines lines;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  int calls = 0;
  auto started = ResultBoxListener::Listen(kBox, loop.poster(), [&](std::string_view line) {
    // Only the first call waits, which holds its answer back until the client has gone. The
    // counter needs no lock because the handler runs on the loop's thread alone.
    if (calls++ == 0) released.wait();
    lines.handler()(line);
  });
  ASSERT_EQ(started.status, ResultBoxListenStatus::kListening);
  {
    RawClient gone(kBox);
    gone.Send("1\tfirst\r\n");
    // The client may leave only after its line has been posted; closing earlier would test a
    // connection lost before delivery.
    loop.AwaitPosted(1);
  }
  release.set_value();
  EXPECT_EQ(AppendResultLine(kBox, kLock, "2\tsecond"), AppendStatus::kDelivered);
  // The first line is kept although its sender never saw the answer: an acknowledgement that
  // cannot be sent does not undo the delivery.
  EXPECT_EQ(lines.get(), (std::vector<std::string>{"1\tfirst", "2\tsecond"}));
}

}  // namespace
