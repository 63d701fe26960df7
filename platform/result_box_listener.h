// The listening half of the result box endpoint, owned by the main program's window.
// An I/O thread of its own accepts the workers and reads their lines without ever
// blocking on a slow or silent one; each whole line is handed to the owner's event
// thread through `post`, and the worker gets its acknowledgement only after the line
// handler has returned there. Ending the listener removes the socket file; lines still
// on their way are then dropped unacknowledged, even when the owner's loop has
// already stopped and will never run what was posted.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace bj {

enum class ResultBoxListenStatus {
  kListening,
  kNoRuntimeDir,  // the private runtime folder is refused, or the path is too long
  kInUse,         // another live listener has this identifier
  kSocketFailed,  // the socket cannot be made, bound or put to listen
};

class ResultBoxListener {
 public:
  using Task = std::function<void()>;
  // Runs a task on the owner's event thread (a queued call into the window's thread).
  using Post = std::function<void(Task)>;
  // Receives one line without its CR LF, on the owner's event thread.
  using LineHandler = std::function<void(std::string_view line)>;

  struct Started;
  static Started Listen(std::uint32_t id, Post post, LineHandler onLine);

  ResultBoxListener(const ResultBoxListener&) = delete;
  ResultBoxListener& operator=(const ResultBoxListener&) = delete;
  // Destroy it on the owner's event thread, or once that thread no longer runs tasks.
  ~ResultBoxListener();

  struct Shared;

 private:
  ResultBoxListener(std::shared_ptr<Shared> shared, dev_t device, ino_t inode,
                    std::string socketPath);

  std::shared_ptr<Shared> shared_;
  std::string socketPath_;
  dev_t device_;
  ino_t inode_;
  std::thread thread_;
};

struct ResultBoxListener::Started {
  ResultBoxListenStatus status = ResultBoxListenStatus::kSocketFailed;
  std::unique_ptr<ResultBoxListener> listener;  // set exactly when status is kListening
};

}  // namespace bj
