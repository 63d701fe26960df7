/*
 * Create opens an unnamed file or a named temporary beside the target, Write appends to it, and
 * Commit gives it a name if it has none and renames it over the target. The first errno stays in
 * error_ and makes the later steps skip their work. A non-empty temporary_ stands for a name on
 * disk that this object must still remove, which the destructor does when Commit was never
 * reached.
 */
#include "platform/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "platform/file.h"

namespace bj {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;

// "a/b.png" gives "a", "b.png" gives "." and "/b.png" gives "/", where cutting at the slash would
// leave an empty name.
std::string FolderOf(std::string_view target) {
  const auto slash = target.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? "/" : std::string(target.substr(0, slash));
}

// The hidden name the temporaries of the target start with: "." + its name + ".tmp".
std::string TemporaryPrefix(std::string_view target) {
  const auto slash = target.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? target : target.substr(slash + 1);
  return "." + std::string(name) + std::string(kTemporaryMark);
}

// For "a/b.png" this is "a/.b.png.tmp" and 16 hexadecimal digits. It stays in the target's folder
// because rename cannot cross file systems. Each thread has its own generator, so no lock is
// needed.
std::string TemporarySibling(const std::string& target) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char digits[kTemporaryDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
  const auto slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  return folder + TemporaryPrefix(target) + digits;
}

// Accepts just the form that TemporarySibling writes, with its exact length and lower-case digits,
// so ".b.png.tmp.old" is not taken for a temporary of "b.png".
bool IsTemporaryOf(std::string_view entry, std::string_view prefix) {
  if (entry.size() != prefix.size() + kTemporaryDigits || !entry.starts_with(prefix)) return false;
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// How an unnamed file is reached to give it a name.
std::string ProcPath(const FileDescriptor& fd) {
  return "/proc/self/fd/" + std::to_string(fd.get());
}

// An unnamed file in the target's folder, where the file system offers them and /proc
// is there to link one; otherwise none.
FileDescriptor OpenUnnamed(const std::string& target, mode_t mode) {
  FileDescriptor fd(::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
  if (fd.valid() && ::access(ProcPath(fd).c_str(), F_OK) != 0) fd.Close();
  return fd;
}

}  // namespace

ReplacementFile ReplacementFile::Create(std::string_view path, mode_t mode) {
  auto sys = SysPath(path);
  if (!sys || sys->empty()) return ReplacementFile({}, {}, FileDescriptor(), mode, EILSEQ);
  if (FileDescriptor unnamed = OpenUnnamed(*sys, mode); unnamed.valid()) {
    return ReplacementFile(std::move(*sys), {}, std::move(unnamed), mode, 0);
  }
  std::string temporary = TemporarySibling(*sys);
  FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  // The temporary name is not handed over here: O_EXCL also fails when the name already exists,
  // and the destructor would then unlink a file that is not ours.
  if (!fd.valid()) return ReplacementFile(std::move(*sys), {}, FileDescriptor(), mode, errno);
  return ReplacementFile(std::move(*sys), std::move(temporary), std::move(fd), mode, 0);
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})),
      fd_(std::move(other.fd_)),
      mode_(other.mode_),
      error_(other.error_),
      times_(other.times_) {}

ReplacementFile::~ReplacementFile() {
  fd_.Close();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void ReplacementFile::Fail(int error) {
  if (error_ == 0) error_ = error;
}

bool ReplacementFile::Write(std::span<const std::uint8_t> bytes) {
  if (error_ != 0) return false;
  if (fd_.WriteAll(bytes)) return true;
  Fail(errno);
  return false;
}

bool ReplacementFile::Commit(bool durable) {
  // The umask has already cut the mode given to open: 0644 under a umask of 077 made a 0600 file.
  // This sets the full mode.
  if (error_ == 0 && ::fchmod(fd_.get(), mode_) != 0) Fail(errno);
  if (error_ == 0 && times_) {
    const timespec times[2] = {times_->accessed, times_->modified};
    // The dates are a courtesy to the reader: an output without them is still whole.
    [[maybe_unused]] const int kept = ::futimens(fd_.get(), times);
  }
  if (error_ == 0 && durable && ::fsync(fd_.get()) != 0) Fail(errno);
  // An unnamed file gets its temporary name only now, whole, the moment before the
  // rename: a process that dies while writing leaves nothing behind.
  if (error_ == 0 && fd_.valid() && temporary_.empty()) {
    std::string temporary = TemporarySibling(target_);
    // The /proc entry is a symbolic link; AT_SYMLINK_FOLLOW links the open file behind it instead
    // of the entry itself.
    if (::linkat(AT_FDCWD, ProcPath(fd_).c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) ==
        0) {
      temporary_ = std::move(temporary);
    } else {
      Fail(errno);
    }
  }
  // Closing comes before the rename because it can still report a failed write, and the target
  // must not be replaced then.
  if (fd_.valid() && !fd_.Close()) Fail(errno);
  if (error_ == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno);
  if (error_ != 0) {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  return true;
}

void RemoveAbandonedTemporaries(std::string_view targetSystemPath) {
  const std::string folder = FolderOf(targetSystemPath);
  const std::string prefix = TemporaryPrefix(targetSystemPath);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsTemporaryOf(entry->d_name, prefix)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace bj
