#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/file.h"

namespace bj {

namespace {

InputFile::Status StatusOfOpenError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return InputFile::Status::kMissing;
    case ENXIO:  // a socket
    case ENODEV:
    case EISDIR:
      return InputFile::Status::kNotRegular;
    default:
      return InputFile::Status::kUnreadable;
  }
}

}  // namespace

InputFile InputFile::Open(std::string_view path) {
  const auto sys = SysPath(path);
  if (!sys) return InputFile(Status::kMissing, FileDescriptor(), 0);
  return OpenSystem(*sys);
}

InputFile InputFile::OpenSystem(const std::string& systemPath) {
  if (systemPath.empty()) return InputFile(Status::kMissing, FileDescriptor(), 0);
  // A first look by name, so that a device is not even opened: opening one can act on
  // the hardware behind it.
  struct stat named {};
  if (::stat(systemPath.c_str(), &named) != 0) {
    return InputFile(StatusOfOpenError(errno), FileDescriptor(), 0);
  }
  if (!S_ISREG(named.st_mode)) return InputFile(Status::kNotRegular, FileDescriptor(), 0);

  // The name may have been given to something else since; what is open decides.
  FileDescriptor fd(::open(systemPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return InputFile(StatusOfOpenError(errno), FileDescriptor(), 0);
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0) return InputFile(Status::kUnreadable, FileDescriptor(), 0);
  if (!S_ISREG(opened.st_mode)) return InputFile(Status::kNotRegular, FileDescriptor(), 0);
  // A regular file blocks only as long as the disk takes; some network and user-space
  // file systems would answer a non-blocking read with "try again" instead.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return InputFile(Status::kUnreadable, FileDescriptor(), 0);
  }
  return InputFile(Status::kOpen, std::move(fd), static_cast<std::int64_t>(opened.st_size));
}

std::optional<Bytes> InputFile::ReadAll() {
  if (status_ != Status::kOpen) return std::nullopt;
  Bytes bytes;
  if (size_ > 0) bytes.reserve(static_cast<std::size_t>(size_));
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const std::int64_t n = Read(buffer);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

std::int64_t InputFile::Read(std::span<std::uint8_t> buffer) {
  if (!fd_.valid()) return -1;
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::read(fd_.get(), buffer.data() + done, buffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace bj
