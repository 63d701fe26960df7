/*
 * Sends one line to the listening program over a Unix stream socket and reports how that ended.
 * The connection is made before the result lock is asked for, so a worker that finds no listener
 * never queues for the lock. The lock is then held through the send and the wait for the reply.
 */
#include "platform/result_box_sender.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/result_box.h"
#include "platform/result_lock.h"

namespace bj {

namespace {

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // The socket may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
    // peer into a failed send instead of a SIGPIPE that would end the worker.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool AwaitAck(int fd, std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  // One deadline for the whole reply, so interrupted calls or a reply that trickles in cannot
  // stretch the wait.
  const auto deadline = Clock::now() + wait;
  std::string received;
  while (received.size() < kResultBoxAck.size()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd pfd{fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char chunk[16];
    // Asking for just the missing bytes means the loop ends at exactly the length to compare.
    const ssize_t n = ::recv(fd, chunk, kResultBoxAck.size() - received.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    received.append(chunk, static_cast<std::size_t>(n));
  }
  return received == kResultBoxAck;
}

}  // namespace

AppendStatus AppendResultLine(std::uint32_t resultBox, std::int32_t resultLock,
                              std::string_view line, std::chrono::milliseconds ackWait) {
  // The explicit length 3 keeps the zero byte in the set; a plain C string would end before it.
  if (line.size() > kMaxResultLine ||
      line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
    return AppendStatus::kBadLine;
  }
  const auto address = ResultBoxAddressOf(resultBox);
  if (!address) return AppendStatus::kNoEndpoint;
  const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.valid()) return AppendStatus::kNoEndpoint;
  // Bounds the connect (a full backlog makes it wait) and the send alike.
  timeval bound{};
  // 1500 ms become 1 second and 500 * 1000 = 500000 microseconds.
  bound.tv_sec = static_cast<time_t>(ackWait.count() / 1000);
  bound.tv_usec = static_cast<suseconds_t>(ackWait.count() % 1000 * 1000);
  ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address->address),
                address->length) != 0) {
    return AppendStatus::kNoEndpoint;
  }

  const ResultLock lock = ResultLock::Acquire(resultLock);
  if (!lock.held()) return AppendStatus::kNoLock;
  std::string message(line);
  message += "\r\n";
  if (!SendAll(socket.get(), message) || !AwaitAck(socket.get(), ackWait)) {
    return AppendStatus::kLost;
  }
  return AppendStatus::kDelivered;
}

}  // namespace bj
