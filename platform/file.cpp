#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace bj {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string TemporarySibling(const std::string& target) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".tmp%016llx", static_cast<unsigned long long>(random()));
  const auto slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name + suffix;
}

}  // namespace

std::optional<std::string> SysPath(std::string_view path) { return Utf8FromText(path); }

std::optional<Bytes> ReadFile(std::string_view path) {
  const auto sys = SysPath(path);
  if (!sys || sys->empty()) return std::nullopt;
  FileDescriptor fd(::open(sys->c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  Bytes bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

bool WriteFile(std::string_view path, std::span<const std::uint8_t> bytes) {
  const auto sys = SysPath(path);
  if (!sys || sys->empty()) return false;
  FileDescriptor fd(::open(sys->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) return false;
  return WriteAll(fd.get(), bytes) && fd.Close();
}

bool WriteFileAtomic(std::string_view path, std::span<const std::uint8_t> bytes, mode_t mode,
                     bool durable) {
  const auto sys = SysPath(path);
  if (!sys || sys->empty()) return false;
  const std::string temporary = TemporarySibling(*sys);
  FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (fd.get() < 0) return false;
  const bool written = WriteAll(fd.get(), bytes) && ::fchmod(fd.get(), mode) == 0 &&
                       (!durable || ::fsync(fd.get()) == 0) && fd.Close();
  if (!written || ::rename(temporary.c_str(), sys->c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool CopyFile(std::string_view from, std::string_view to) {
  const auto bytes = ReadFile(from);
  return bytes && WriteFileAtomic(to, *bytes);
}

std::int64_t FileSize(std::string_view path) {
  const auto sys = SysPath(path);
  struct stat st {};
  if (!sys || sys->empty() || ::stat(sys->c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool PathExists(std::string_view path) {
  const auto sys = SysPath(path);
  struct stat st {};
  return sys && !sys->empty() && ::stat(sys->c_str(), &st) == 0;
}

bool RemoveFile(std::string_view path) {
  const auto sys = SysPath(path);
  return sys && !sys->empty() && ::unlink(sys->c_str()) == 0;
}

}  // namespace bj
