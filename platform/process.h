// Child processes: a program started with its own argument vector (no shell between,
// so nothing in an argument can change what runs), watched through a pidfd so that a
// wait with a time limit wakes the moment the child ends, and always reaped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/text.h"

namespace bj {

enum class SpawnStatus {
  kStarted,
  kBadPath,  // the program path or an argument cannot be given to the system
  kFailed,   // the system refused to start the program (missing, not executable, no resources)
};

class ChildProcess {
 public:
  // Starts program with argv {program, arguments...}; the child gets this process's
  // environment with each "NAME=value" of `environment` set in it (in place of NAME's
  // own value), default signal handling, an empty signal mask and a process group of its
  // own (a Ctrl-C at the terminal does not reach it). The environment's
  // texts are the system's own bytes, passed as they are.
  static ChildProcess Spawn(std::string_view program, std::span<const Text> arguments,
                            std::span<const std::string> environment = {});

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running is waited for: no child is ever left a zombie. Kill it first
  // when it must not be waited for.
  ~ChildProcess();

  SpawnStatus status() const { return status_; }
  bool started() const { return status_ == SpawnStatus::kStarted; }
  pid_t pid() const { return pid_; }

  // The exit status once the child has ended (reaping it), without waiting: its exit
  // code, or 128 + the signal that ended it. Empty while it runs or when none started.
  std::optional<int> TryWait();
  // The same, waiting at most `limit` for the end.
  std::optional<int> Wait(std::chrono::milliseconds limit);
  // Waits as long as it takes.
  std::optional<int> Wait();
  // Sends the signal; false when the child has already been reaped or none started.
  bool Kill(int signal);
  // Lets go of a child that may still run, without waiting: this process will not reap
  // it. Only for a process about to end, whose children then pass to init.
  void Disown();

 private:
  ChildProcess(SpawnStatus status, pid_t pid, FileDescriptor pidfd)
      : status_(status), pid_(pid), pidfd_(std::move(pidfd)) {}
  void Reset();

  SpawnStatus status_;
  pid_t pid_;
  FileDescriptor pidfd_;  // open until the child is reaped
  std::optional<int> exitStatus_;
};

}  // namespace bj
