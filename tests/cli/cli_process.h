// The real batchjpeg-cli as a test runs it: its own argument vector, a few environment
// variables on top of the test's, and its standard output and error read through pipes
// as it writes them, so a test can wait for a line before it acts.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bj::testing {

inline std::string CliPath() { return std::string(BATCHJPEG_BINARY_DIR) + "/cli/batchjpeg-cli"; }

class CliProcess {
 public:
  explicit CliProcess(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {}) {
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<std::string> strings{CliPath()};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    for (char** e = environ; *e != nullptr; ++e) variables.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& s : variables) envp.push_back(s.data());
    envp.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    out_ = outPipe[0];
    err_ = errPipe[0];
  }
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;
  ~CliProcess() {
    if (pid_ > 0 && !status_) Finish();
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Sends the signal and waits until the program has taken it: a second signal of the
  // same kind sent while the first is still pending would merge into it.
  void Signal(int signal) const {
    ::kill(pid_, signal);
    while (Pending(signal)) std::this_thread::yield();
  }

  // Waits for the next whole line on standard output; empty once the output has ended.
  std::optional<std::string> ReadLine() {
    for (;;) {
      const auto end = out.find('\n', taken_);
      if (end != std::string::npos) {
        std::string line = out.substr(taken_, end - taken_);
        taken_ = end + 1;
        return line;
      }
      if (!Pump()) return std::nullopt;
    }
  }

  // Reads both outputs to their end and waits for the exit status (128 + signal when a
  // signal ended it).
  int Finish() {
    while (Pump()) {
    }
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    status_ = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    return *status_;
  }

  std::string out;
  std::string err;

 private:
  // Reads what is there on either pipe, waiting for something; false when both ended.
  bool Pump() {
    pollfd watched[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (out_ < 0 && err_ < 0) return false;
    if (::poll(watched, 2, -1) < 0) return errno == EINTR;
    ReadFrom(out_, out, watched[0].revents);
    ReadFrom(err_, err, watched[1].revents);
    return true;
  }
  static void ReadFrom(int& fd, std::string& into, short events) {
    if (fd < 0 || events == 0) return;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
    } else {
      ::close(fd);
      fd = -1;
    }
  }

  // Whether the signal waits for the process (false once it has ended): the shared
  // pending set in /proc, a hexadecimal mask with the bit of signal n at n - 1.
  bool Pending(int signal) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("ShdPnd:", 0) != 0) continue;
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return (mask >> (signal - 1) & 1) != 0;
    }
    return false;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::size_t taken_ = 0;
  std::optional<int> status_;
};

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

inline CliRun RunCli(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment = {}) {
  CliProcess cli(arguments, environment);
  const int status = cli.Finish();
  return {status, cli.out, cli.err};
}

}  // namespace bj::testing
