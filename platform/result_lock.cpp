#include "platform/result_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file.h"
#include "platform/runtime_dir.h"

namespace bj {

ResultLock ResultLock::Acquire(std::int32_t id) { return Take(id, true); }

ResultLock ResultLock::TryAcquire(std::int32_t id) { return Take(id, false); }

ResultLock ResultLock::Take(std::int32_t id, bool wait) {
  const RuntimeDir dir = PrivateRuntimeDir();
  if (dir.status != RuntimeDirStatus::kReady) return {ResultLockStatus::kNoRuntimeDir, -1};
  const auto path = SysPath(dir.path + "lock-" + IntToText(id));
  if (!path) return {ResultLockStatus::kOpenFailed, -1};
  const int fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return {ResultLockStatus::kOpenFailed, -1};

  struct flock region {};
  region.l_type = F_WRLCK;
  region.l_whence = SEEK_SET;  // start 0, length 0: the whole file
  int result;
  do {
    result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &region);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const bool busy = !wait && (errno == EAGAIN || errno == EACCES);
    ::close(fd);
    return {busy ? ResultLockStatus::kBusy : ResultLockStatus::kLockFailed, -1};
  }
  return {ResultLockStatus::kHeld, fd};
}

ResultLock::ResultLock(ResultLock&& other) noexcept
    : status_(std::exchange(other.status_, ResultLockStatus::kReleased)),
      fd_(std::exchange(other.fd_, -1)) {}

ResultLock& ResultLock::operator=(ResultLock&& other) noexcept {
  if (this != &other) {
    Release();
    status_ = std::exchange(other.status_, ResultLockStatus::kReleased);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ResultLock::~ResultLock() { Release(); }

void ResultLock::Release() {
  // Closing the only descriptor of the description drops its lock.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (status_ == ResultLockStatus::kHeld) status_ = ResultLockStatus::kReleased;
}

}  // namespace bj
