/*
 * Runs whole-file operations by direct system calls on the converted path, or through InputFile
 * and ReplacementFile. No state is kept between calls; failure comes back as false, -1 or an empty
 * optional.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_descriptor.h"
#include "platform/input_file.h"
#include "platform/replacement_file.h"

namespace bj {

std::optional<std::string> SysPath(std::string_view path) { return Utf8FromText(path); }

std::optional<Bytes> ReadFile(std::string_view path) { return InputFile::Open(path).ReadAll(); }

bool WriteFile(std::string_view path, std::span<const std::uint8_t> bytes) {
  const auto sys = SysPath(path);
  if (!sys || sys->empty()) return false;
  // O_TRUNC drops the old content at once, so a write that fails later leaves a partial file.
  FileDescriptor fd(::open(sys->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  return fd.valid() && fd.WriteAll(bytes) && fd.Close();
}

bool WriteFileAtomic(std::string_view path, std::span<const std::uint8_t> bytes, mode_t mode,
                     bool durable) {
  ReplacementFile file = ReplacementFile::Create(path, mode);
  return file.Write(bytes) && file.Commit(durable);
}

// The source is read whole into memory before the target is replaced, so both may name the same
// file.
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

// unlink removes a link itself, so a dangling link goes although PathExists, which follows links,
// reports nothing there.
bool RemoveFile(std::string_view path) {
  const auto sys = SysPath(path);
  return sys && !sys->empty() && ::unlink(sys->c_str()) == 0;
}

}  // namespace bj
