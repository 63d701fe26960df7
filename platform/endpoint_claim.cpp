#include "platform/endpoint_claim.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file.h"
#include "platform/result_box.h"
#include "platform/result_lock.h"
#include "platform/runtime_dir.h"

namespace bj {

namespace {

// Numbers taken by live copies are skipped; a handful of draws from 2^31 always finds
// a free one unless something is wrong.
constexpr int kDraws = 16;

constexpr std::string_view kLockPrefix = "lock-";
constexpr std::string_view kBoxPrefix = "box-";

std::optional<std::string> LockFileOf(std::int32_t id) {
  const RuntimeDir dir = PrivateRuntimeDir();
  if (dir.status != RuntimeDirStatus::kReady) return std::nullopt;
  return SysPath(dir.path + Text(kLockPrefix) + IntToText(id));
}

// Takes the claim's byte of the lock file without waiting; false when another holds it.
bool LockClaimByte(const FileDescriptor& fd) {
  struct flock region {};
  region.l_type = F_WRLCK;
  region.l_whence = SEEK_SET;
  region.l_start = kClaimHolderByte;
  region.l_len = 1;
  int result;
  do {
    result = ::fcntl(fd.get(), F_OFD_SETLK, &region);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// Whether the path still names the file open as fd (nobody removed or replaced it).
bool StillNames(const std::string& path, const FileDescriptor& fd) {
  struct stat named {};
  struct stat open {};
  return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd.get(), &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// The number after prefix in a name such as "lock-123"; empty for any other name.
std::optional<std::int32_t> NumberAfter(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  std::int32_t id = 0;
  if (digits.empty() || digits.front() < '1' || digits.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

// The numbers that have a lock file or a socket in the folder.
std::set<std::int32_t> NumbersIn(const std::string& folder) {
  std::set<std::int32_t> ids;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return ids;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (auto id = NumberAfter(name, kLockPrefix)) ids.insert(*id);
    if (auto id = NumberAfter(name, kBoxPrefix)) ids.insert(*id);
  }
  ::closedir(dir);
  return ids;
}

// Removes the socket of id when no one listens on it.
int RemoveDeadSocket(std::int32_t id) {
  const std::optional<ResultBoxAddress> box = ResultBoxAddressOf(static_cast<std::uint32_t>(id));
  if (!box || !NobodyListensAt(*box)) return 0;
  return ::unlink(box->path.c_str()) == 0 ? 1 : 0;
}

// The files of number id, unless the copy that claimed it still runs.
int RemoveIfEnded(const std::string& folder, std::int32_t id) {
  const std::string lockPath = folder + std::string(kLockPrefix) + std::to_string(id);
  const FileDescriptor lockFile(::open(lockPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
  if (!lockFile.valid()) {
    // No lock file (or not one of ours to open): only a socket nobody listens on goes.
    return errno == ENOENT ? RemoveDeadSocket(id) : 0;
  }
  // Held by a live claimant: all of this number stays. Taken here, it keeps a new
  // claimant from taking the file while it goes.
  if (!LockClaimByte(lockFile) || !StillNames(lockPath, lockFile)) return 0;
  // The socket first: a claimant that finds the number free finds no socket either.
  const int removed = RemoveDeadSocket(id);
  return removed + (::unlink(lockPath.c_str()) == 0 ? 1 : 0);
}

}  // namespace

int EndpointClaim::RemoveLeftovers() {
  const RuntimeDir dir = PrivateRuntimeDir();
  if (dir.status != RuntimeDirStatus::kReady) return 0;
  const std::optional<std::string> folder = SysPath(dir.path);
  if (!folder) return 0;
  int removed = 0;
  for (const std::int32_t id : NumbersIn(*folder)) removed += RemoveIfEnded(*folder, id);
  return removed;
}

EndpointClaim EndpointClaim::Claim() {
  RemoveLeftovers();
  std::random_device entropy;
  std::uniform_int_distribution<std::int32_t> numbers(1, INT32_MAX);
  for (int draw = 0; draw < kDraws; ++draw) {
    const std::int32_t id = numbers(entropy);
    const std::optional<std::string> lockPath = LockFileOf(id);
    const std::optional<ResultBoxAddress> box = ResultBoxAddressOf(static_cast<std::uint32_t>(id));
    if (!lockPath || !box) continue;
    FileDescriptor created(
        ::open(lockPath->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!created.valid()) continue;
    // Another copy clearing leftovers may have taken the new file for one and removed
    // it before its byte was ours; the number is then given up, the file being gone.
    if (!LockClaimByte(created) || !StillNames(*lockPath, created)) continue;
    // A socket without its lock file: one that names its endpoint some other way. The
    // number is not ours to take.
    struct stat status {};
    if (::lstat(box->path.c_str(), &status) == 0) {
      ::unlink(lockPath->c_str());
      continue;
    }
    return EndpointClaim(id, std::move(created));
  }
  return EndpointClaim(0, FileDescriptor());
}

EndpointClaim::EndpointClaim(EndpointClaim&& other) noexcept
    : id_(std::exchange(other.id_, 0)), lockFile_(std::move(other.lockFile_)) {}

EndpointClaim& EndpointClaim::operator=(EndpointClaim&& other) noexcept {
  if (this != &other) {
    Release();
    id_ = std::exchange(other.id_, 0);
    lockFile_ = std::move(other.lockFile_);
  }
  return *this;
}

EndpointClaim::~EndpointClaim() { Release(); }

void EndpointClaim::Release() {
  if (id_ == 0) return;
  // Removed while its byte is still held, so that no one clearing leftovers meets it
  // half given back.
  if (const std::optional<std::string> lockFile = LockFileOf(std::exchange(id_, 0))) {
    ::unlink(lockFile->c_str());
  }
  lockFile_.Close();
}

}  // namespace bj
