#include "platform/result_box_listener.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/result_box.h"

namespace bj {

// What the I/O thread shares with the tasks it posts. Tasks may outlive the listener
// in the owner's queue, so they hold this, never the listener.
struct ResultBoxListener::Shared {
  explicit Shared(LineHandler handler) : onLine(std::move(handler)) {}
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  void Wake() const { ::eventfd_write(wakeFd.get(), 1); }

  const LineHandler onLine;
  FileDescriptor wakeFd;
  std::atomic<bool> open{true};  // false once the listener is being destroyed
  std::mutex mutex;
  std::vector<std::uint64_t> answered;  // clients whose line the owner has taken
};

namespace {

// More workers than this at once wait in the socket's backlog until others leave,
// which also keeps the thread clear of running out of descriptors.
constexpr std::size_t kMaxClients = 256;

struct Client {
  FileDescriptor fd;
  std::uint64_t serial;
  std::string buffer;
  bool waiting = false;  // a line of it is with the owner; read nothing more until then
};

enum class LineState { kIncomplete, kReady, kBroken };

// A line is complete at its first LF, which must follow a CR; the line itself holds no
// CR, LF or zero byte and is not longer than kMaxResultLine.
LineState TakeLine(std::string& buffer, std::string& line) {
  const auto lf = buffer.find('\n');
  if (lf == std::string::npos) {
    return buffer.size() > kMaxResultLine + 1 ? LineState::kBroken : LineState::kIncomplete;
  }
  if (lf == 0 || buffer[lf - 1] != '\r' || lf - 1 > kMaxResultLine) return LineState::kBroken;
  line.assign(buffer, 0, lf - 1);
  if (line.find_first_of(std::string_view("\r\0", 2)) != std::string::npos) {
    return LineState::kBroken;
  }
  buffer.erase(0, lf + 1);
  return LineState::kReady;
}

class IoLoop {
 public:
  IoLoop(std::shared_ptr<ResultBoxListener::Shared> shared, FileDescriptor listenFd,
         ResultBoxListener::Post post)
      : shared_(std::move(shared)), listenFd_(std::move(listenFd)), post_(std::move(post)) {}
  IoLoop(const IoLoop&) = delete;
  IoLoop& operator=(const IoLoop&) = delete;

  void Run() {
    std::vector<pollfd> fds;
    std::vector<std::uint64_t> serials;  // the client behind fds[i + 2]
    while (shared_->open.load()) {
      fds.clear();
      serials.clear();
      fds.push_back({shared_->wakeFd.get(), POLLIN, 0});
      const bool accepting = clients_.size() < kMaxClients && !acceptStalled_;
      fds.push_back({listenFd_.get(), static_cast<short>(accepting ? POLLIN : 0), 0});
      for (const Client& client : clients_) {
        fds.push_back({client.fd.get(), static_cast<short>(client.waiting ? 0 : POLLIN), 0});
        serials.push_back(client.serial);
      }
      if (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents != 0) {
        eventfd_t ignored;
        ::eventfd_read(shared_->wakeFd.get(), &ignored);
        if (!shared_->open.load()) return;
        Acknowledge();
      }
      for (std::size_t i = 2; i < fds.size(); ++i) {
        if (fds[i].revents != 0) Serve(serials[i - 2], fds[i].revents);
      }
      if (fds[1].revents != 0) Accept();
    }
  }

 private:
  Client* Find(std::uint64_t serial) {
    for (Client& client : clients_) {
      if (client.serial == serial) return &client;
    }
    return nullptr;
  }

  void Drop(std::uint64_t serial) {
    for (auto it = clients_.begin(); it != clients_.end(); ++it) {
      if (it->serial == serial) {
        clients_.erase(it);
        acceptStalled_ = false;
        return;
      }
    }
  }

  void Accept() {
    for (;;) {
      if (clients_.size() >= kMaxClients) return;
      FileDescriptor fd(::accept4(listenFd_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (!fd.valid()) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        // Out of descriptors: wait for a client to leave instead of spinning.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          acceptStalled_ = true;
        }
        return;
      }
      ucred peer{};
      socklen_t length = sizeof peer;
      if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
          peer.uid != ::geteuid()) {
        continue;
      }
      clients_.push_back({std::move(fd), nextSerial_++, {}, false});
    }
  }

  void Serve(std::uint64_t serial, short revents) {
    Client* client = Find(serial);
    if (client == nullptr) return;
    if (client->waiting) {
      // Only a hang-up or an error can be reported here. The line stays with the
      // owner; the acknowledgement will find the client gone.
      if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) Drop(serial);
      return;
    }
    char chunk[4096];
    const ssize_t n = ::recv(client->fd.get(), chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
      Drop(serial);
      return;
    }
    client->buffer.append(chunk, static_cast<std::size_t>(n));
    HandOver(*client);
  }

  // Passes the client's next whole line to the owner, if it has one.
  void HandOver(Client& client) {
    std::string line;
    switch (TakeLine(client.buffer, line)) {
      case LineState::kIncomplete:
        return;
      case LineState::kBroken:
        Drop(client.serial);
        return;
      case LineState::kReady:
        break;
    }
    client.waiting = true;
    post_([shared = shared_, serial = client.serial, line = std::move(line)] {
      if (!shared->open.load()) return;
      shared->onLine(line);
      {
        const std::lock_guard<std::mutex> guard(shared->mutex);
        shared->answered.push_back(serial);
      }
      shared->Wake();
    });
  }

  void Acknowledge() {
    std::vector<std::uint64_t> answered;
    {
      const std::lock_guard<std::mutex> guard(shared_->mutex);
      answered.swap(shared_->answered);
    }
    for (const std::uint64_t serial : answered) {
      Client* client = Find(serial);
      if (client == nullptr) continue;
      const ssize_t sent = ::send(client->fd.get(), kResultBoxAck.data(), kResultBoxAck.size(),
                                  MSG_DONTWAIT | MSG_NOSIGNAL);
      if (sent != static_cast<ssize_t>(kResultBoxAck.size())) {
        Drop(serial);
        continue;
      }
      client->waiting = false;
      HandOver(*client);
    }
  }

  std::shared_ptr<ResultBoxListener::Shared> shared_;
  FileDescriptor listenFd_;
  ResultBoxListener::Post post_;
  std::vector<Client> clients_;
  std::uint64_t nextSerial_ = 1;
  bool acceptStalled_ = false;
};

// Binds the socket file; a file left by a listener that died is replaced, a live one
// is not.
ResultBoxListenStatus Bind(const FileDescriptor& fd, const ResultBoxAddress& address) {
  const auto* raw = reinterpret_cast<const sockaddr*>(&address.address);
  if (::bind(fd.get(), raw, address.length) == 0) return ResultBoxListenStatus::kListening;
  if (errno != EADDRINUSE) return ResultBoxListenStatus::kSocketFailed;
  if (!NobodyListensAt(address)) return ResultBoxListenStatus::kInUse;
  ::unlink(address.path.c_str());
  return ::bind(fd.get(), raw, address.length) == 0 ? ResultBoxListenStatus::kListening
                                                    : ResultBoxListenStatus::kSocketFailed;
}

}  // namespace

ResultBoxListener::Started ResultBoxListener::Listen(std::uint32_t id, Post post,
                                                     LineHandler onLine) {
  const auto address = ResultBoxAddressOf(id);
  if (!address) return {ResultBoxListenStatus::kNoRuntimeDir, nullptr};
  auto shared = std::make_shared<Shared>(std::move(onLine));
  shared->wakeFd = FileDescriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!shared->wakeFd.valid()) return {ResultBoxListenStatus::kSocketFailed, nullptr};
  FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return {ResultBoxListenStatus::kSocketFailed, nullptr};
  const ResultBoxListenStatus bound = Bind(fd, *address);
  struct stat st {};
  if (bound != ResultBoxListenStatus::kListening) return {bound, nullptr};
  if (::listen(fd.get(), SOMAXCONN) != 0 || ::stat(address->path.c_str(), &st) != 0) {
    ::unlink(address->path.c_str());
    return {ResultBoxListenStatus::kSocketFailed, nullptr};
  }
  std::unique_ptr<ResultBoxListener> listener(
      new ResultBoxListener(std::move(shared), st.st_dev, st.st_ino, address->path));
  auto loop = std::make_shared<IoLoop>(listener->shared_, std::move(fd), std::move(post));
  try {
    listener->thread_ = std::thread([loop = std::move(loop)] { loop->Run(); });
  } catch (const std::system_error&) {
    return {ResultBoxListenStatus::kSocketFailed, nullptr};
  }
  return {ResultBoxListenStatus::kListening, std::move(listener)};
}

ResultBoxListener::ResultBoxListener(std::shared_ptr<Shared> shared, dev_t device, ino_t inode,
                                     std::string socketPath)
    : shared_(std::move(shared)),
      socketPath_(std::move(socketPath)),
      device_(device),
      inode_(inode) {}

ResultBoxListener::~ResultBoxListener() {
  shared_->open.store(false);
  shared_->Wake();
  if (thread_.joinable()) thread_.join();
  // Remove the socket file only while it is still ours.
  struct stat st {};
  if (::lstat(socketPath_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) {
    ::unlink(socketPath_.c_str());
  }
}

}  // namespace bj
