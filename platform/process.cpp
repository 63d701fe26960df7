#include "platform/process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"

extern char** environ;

namespace bj {

namespace {

int ExitStatusOf(int status) {
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

class SpawnAttributes {
 public:
  SpawnAttributes() {
    ready_ = ::posix_spawnattr_init(&attr_) == 0;
    if (!ready_) return;
    // The child must not inherit a signal mask or ignored signals from whatever
    // thread of ours starts it.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // A Ctrl-C typed at a terminal goes to its whole foreground process group. A child
    // in ours would die of it mid-file, leaving its unfinished temporary output behind;
    // in a group of its own it finishes its file however this program is asked to end.
    ready_ = ::posix_spawnattr_setsigmask(&attr_, &none) == 0 &&
             ::posix_spawnattr_setsigdefault(&attr_, &all) == 0 &&
             ::posix_spawnattr_setpgroup(&attr_, 0) == 0 &&
             ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                    POSIX_SPAWN_SETPGROUP) == 0;
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attr_); }
  bool ready() const { return ready_; }
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
  bool ready_;
};

// Whether the environment entry `entry` ("NAME=value") sets a name that one of `changes`
// sets too.
bool Replaced(std::string_view entry, std::span<const std::string> changes) {
  const std::string_view name = entry.substr(0, entry.find('='));
  for (const std::string& change : changes) {
    if (std::string_view(change).substr(0, change.find('=')) == name) return true;
  }
  return false;
}

}  // namespace

ChildProcess ChildProcess::Spawn(std::string_view program, std::span<const Text> arguments,
                                 std::span<const std::string> environment) {
  std::vector<std::string> strings;
  strings.reserve(arguments.size() + 1);
  auto path = SysPath(program);
  if (!path || path->empty()) return {SpawnStatus::kBadPath, -1, FileDescriptor()};
  strings.push_back(std::move(*path));
  for (const Text& argument : arguments) {
    auto sys = SysPath(argument);
    if (!sys || sys->find('\0') != std::string::npos)
      return {SpawnStatus::kBadPath, -1, FileDescriptor()};
    strings.push_back(std::move(*sys));
  }
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  std::vector<std::string> changes(environment.begin(), environment.end());
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!Replaced(*entry, changes)) envp.push_back(*entry);
  }
  for (std::string& change : changes) envp.push_back(change.data());
  envp.push_back(nullptr);

  const SpawnAttributes attributes;
  if (!attributes.ready()) return {SpawnStatus::kFailed, -1, FileDescriptor()};
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], nullptr, attributes.get(), argv.data(), envp.data()) != 0) {
    return {SpawnStatus::kFailed, -1, FileDescriptor()};
  }
  // Through syscall(): this C library declares the pidfd calls without C linkage.
  FileDescriptor pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (!pidfd.valid()) {
    // Without a pidfd the child could not be waited for with a limit; do not leave it.
    ::kill(pid, SIGKILL);
    int ignored;
    while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
    return {SpawnStatus::kFailed, -1, FileDescriptor()};
  }
  return {SpawnStatus::kStarted, pid, std::move(pidfd)};
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : status_(other.status_),
      pid_(std::exchange(other.pid_, -1)),
      pidfd_(std::move(other.pidfd_)),
      exitStatus_(other.exitStatus_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Reset();
    status_ = other.status_;
    pid_ = std::exchange(other.pid_, -1);
    pidfd_ = std::move(other.pidfd_);
    exitStatus_ = other.exitStatus_;
  }
  return *this;
}

ChildProcess::~ChildProcess() { Reset(); }

void ChildProcess::Reset() {
  if (pidfd_.valid()) Wait();
}

std::optional<int> ChildProcess::TryWait() {
  if (exitStatus_ || !pidfd_.valid()) return exitStatus_;
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(pid_, &status, WNOHANG);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == 0) return std::nullopt;
  // reaped < 0 means someone else reaped it: it has ended all the same.
  exitStatus_ = reaped == pid_ ? ExitStatusOf(status) : -1;
  pidfd_.Close();
  return exitStatus_;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  while (pidfd_.valid()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd pfd{pidfd_.get(), POLLIN, 0};
    const int ready = ::poll(&pfd, 1, left > 0 ? static_cast<int>(left) : 0);
    if (ready < 0 && errno == EINTR) continue;
    return TryWait();
  }
  return exitStatus_;
}

std::optional<int> ChildProcess::Wait() {
  if (exitStatus_ || !pidfd_.valid()) return exitStatus_;
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(pid_, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  exitStatus_ = reaped == pid_ ? ExitStatusOf(status) : -1;
  pidfd_.Close();
  return exitStatus_;
}

void ChildProcess::Disown() { pidfd_.Close(); }

bool ChildProcess::Kill(int signal) {
  if (!pidfd_.valid() || exitStatus_) return false;
  return ::syscall(SYS_pidfd_send_signal, pidfd_.get(), signal, nullptr, 0) == 0;
}

}  // namespace bj
