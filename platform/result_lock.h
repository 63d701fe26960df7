// The result lock: one lock, named by a number, that the main program and every
// worker take around each change of the result box. It is an open-file-description
// lock on the file lock-<id> in the private runtime folder, so
//  - it excludes other processes and also other threads of this process (every
//    acquisition opens the file anew and so has a description of its own), and
//  - the kernel drops it when its holder dies: a killed worker blocks nobody.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "platform/file_descriptor.h"

namespace bj {

// The lock file's bytes: byte 0 is the result lock; byte 1 is held by the main program
// that claimed the number for as long as it runs (endpoint_claim.h), so a lock file
// whose byte 1 nobody holds was left by a copy that has ended.
inline constexpr off_t kResultLockByte = 0;
inline constexpr off_t kClaimHolderByte = 1;

enum class ResultLockStatus {
  kHeld,
  kBusy,          // TryAcquire only: someone else holds it
  kNoRuntimeDir,  // the private runtime folder is missing or refused
  kOpenFailed,    // the lock file cannot be created or opened
  kLockFailed,    // the kernel refused the lock
  kReleased,      // given back (or moved to another guard)
};

class ResultLock {
 public:
  // Waits for as long as another holder keeps the lock.
  static ResultLock Acquire(std::int32_t id);
  // Returns at once: kBusy when someone else holds it.
  static ResultLock TryAcquire(std::int32_t id);

  ResultLock(ResultLock&& other) noexcept;
  ResultLock& operator=(ResultLock&& other) noexcept;
  ResultLock(const ResultLock&) = delete;
  ResultLock& operator=(const ResultLock&) = delete;
  ~ResultLock();

  ResultLockStatus status() const { return status_; }
  bool held() const { return status_ == ResultLockStatus::kHeld; }
  // Gives the lock back before the guard ends.
  void Release();

 private:
  ResultLock(ResultLockStatus status, FileDescriptor fd) : status_(status), fd_(std::move(fd)) {}
  static ResultLock Take(std::int32_t id, bool wait);

  ResultLockStatus status_;
  FileDescriptor fd_;
};

}  // namespace bj
