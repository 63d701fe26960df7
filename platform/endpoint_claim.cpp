#include "platform/endpoint_claim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <utility>

#include "platform/file.h"
#include "platform/file_descriptor.h"
#include "platform/result_box.h"
#include "platform/runtime_dir.h"

namespace bj {

namespace {

// Numbers taken by earlier runs that ended without giving theirs back are skipped; a
// handful of draws from 2^31 always finds a free one unless something is wrong.
constexpr int kDraws = 16;

std::optional<std::string> LockFileOf(std::int32_t id) {
  const RuntimeDir dir = PrivateRuntimeDir();
  if (dir.status != RuntimeDirStatus::kReady) return std::nullopt;
  return SysPath(dir.path + "lock-" + IntToText(id));
}

bool TryClaim(std::int32_t id) {
  const std::optional<std::string> lockFile = LockFileOf(id);
  const std::optional<ResultBoxAddress> box = ResultBoxAddressOf(static_cast<std::uint32_t>(id));
  if (!lockFile || !box) return false;
  const FileDescriptor created(
      ::open(lockFile->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!created.valid()) return false;
  // A socket without its lock file: a copy that ended without tidying up, or one that
  // names its endpoint some other way. Either way the number is not ours to take.
  struct stat status {};
  if (::lstat(box->path.c_str(), &status) == 0) {
    ::unlink(lockFile->c_str());
    return false;
  }
  return true;
}

}  // namespace

EndpointClaim EndpointClaim::Claim() {
  std::random_device entropy;
  std::uniform_int_distribution<std::int32_t> numbers(1, INT32_MAX);
  for (int draw = 0; draw < kDraws; ++draw) {
    const std::int32_t id = numbers(entropy);
    if (TryClaim(id)) return EndpointClaim(id);
  }
  return EndpointClaim(0);
}

EndpointClaim::EndpointClaim(EndpointClaim&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

EndpointClaim& EndpointClaim::operator=(EndpointClaim&& other) noexcept {
  if (this != &other) {
    Release();
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

EndpointClaim::~EndpointClaim() { Release(); }

void EndpointClaim::Release() {
  if (id_ == 0) return;
  if (const std::optional<std::string> lockFile = LockFileOf(std::exchange(id_, 0))) {
    ::unlink(lockFile->c_str());
  }
}

}  // namespace bj
