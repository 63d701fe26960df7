/*
 * Takes an exclusive kernel lock on one byte of a file and ties it to the life of a guard object.
 * Take does the work for both ways of acquiring, and each failure comes back as a guard with its
 * status and an empty descriptor. Callers must therefore check held() before they change what the
 * lock protects.
 */
#include "platform/result_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "platform/file.h"
#include "platform/runtime_dir.h"

namespace bj {

ResultLock ResultLock::Acquire(std::int32_t id) { return Take(id, true); }

ResultLock ResultLock::TryAcquire(std::int32_t id) { return Take(id, false); }

ResultLock ResultLock::Take(std::int32_t id, bool wait) {
  const RuntimeDir dir = PrivateRuntimeDir();
  if (dir.status != RuntimeDirStatus::kReady)
    return {ResultLockStatus::kNoRuntimeDir, FileDescriptor()};
  const auto path = SysPath(dir.path + "lock-" + IntToText(id));
  if (!path) return {ResultLockStatus::kOpenFailed, FileDescriptor()};
  FileDescriptor fd(::open(path->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return {ResultLockStatus::kOpenFailed, FileDescriptor()};

  // The braces also zero l_pid, which open-file-description locks require to be 0.
  struct flock region {};
  region.l_type = F_WRLCK;
  region.l_whence = SEEK_SET;
  region.l_start = kResultLockByte;
  region.l_len = 1;
  int result;
  do {
    result = ::fcntl(fd.get(), wait ? F_OFD_SETLKW : F_OFD_SETLK, &region);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    // Only the call that does not wait meets another holder as an error; the waiting one sleeps
    // until the lock is free.
    const bool busy = !wait && (errno == EAGAIN || errno == EACCES);
    return {busy ? ResultLockStatus::kBusy : ResultLockStatus::kLockFailed, FileDescriptor()};
  }
  return {ResultLockStatus::kHeld, std::move(fd)};
}

ResultLock::ResultLock(ResultLock&& other) noexcept
    : status_(std::exchange(other.status_, ResultLockStatus::kReleased)),
      fd_(std::move(other.fd_)) {}

ResultLock& ResultLock::operator=(ResultLock&& other) noexcept {
  if (this != &other) {
    Release();
    status_ = std::exchange(other.status_, ResultLockStatus::kReleased);
    fd_ = std::move(other.fd_);
  }
  return *this;
}

ResultLock::~ResultLock() { Release(); }

void ResultLock::Release() {
  // Closing the only descriptor of the description drops its lock.
  fd_.Close();
  // A failure status stays as it is, so the reason can still be read afterwards.
  if (status_ == ResultLockStatus::kHeld) status_ = ResultLockStatus::kReleased;
}

}  // namespace bj
