// A regular file opened for reading front to back. It is opened non-blocking and
// examined before the first byte is read, so a pipe, a device or a socket under a
// picture's name is refused at once instead of leaving its reader waiting for data
// that never comes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/text.h"

namespace bj {

class InputFile {
 public:
  enum class Status {
    kOpen,
    kMissing,     // nothing at the path (or a link to nothing)
    kNotRegular,  // a folder, a pipe, a device or a socket
    kUnreadable,  // it is there but cannot be opened: permission, a loop of links...
  };

  // The path is a program text (GB18030); one that cannot be represented is missing.
  static InputFile Open(std::string_view path);
  // The same for a path in the file system's own bytes (system_paths.h).
  static InputFile OpenSystem(const std::string& systemPath);

  Status status() const { return status_; }
  // The size when the file was opened.
  std::int64_t size() const { return size_; }

  // Fills the buffer from where the last read ended, short only at the end of the
  // file: the count of bytes read (0 at the end), or -1 on a read error.
  std::int64_t Read(std::span<std::uint8_t> buffer);
  // Everything from where the last read ended; empty optional unless open, or on a
  // read error.
  std::optional<Bytes> ReadAll();

 private:
  InputFile(Status status, FileDescriptor fd, std::int64_t size)
      : status_(status), fd_(std::move(fd)), size_(size) {}

  Status status_;
  FileDescriptor fd_;
  std::int64_t size_;
};

}  // namespace bj
