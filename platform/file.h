// Whole-file operations on paths given as program texts (GB18030). The path is turned
// into the file system's UTF-8 form here; a path that cannot be represented fails
// like a missing file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/text.h"

namespace bj {

// The file system's form of a program path; empty optional when not representable.
std::optional<std::string> SysPath(std::string_view path);

// Whole content; empty optional when the file cannot be opened or read, or is not a
// regular file (see InputFile).
std::optional<Bytes> ReadFile(std::string_view path);

// Creates or empties the file, then writes the bytes. False on any failure.
bool WriteFile(std::string_view path, std::span<const std::uint8_t> bytes);

// Writes through a temporary file in the same folder, then renames it over the
// target: readers see the old file or the whole new one, never a part. With durable,
// the data reaches the disk before the rename (for files that must survive a crash).
bool WriteFileAtomic(std::string_view path, std::span<const std::uint8_t> bytes, mode_t mode = 0644,
                     bool durable = false);

// Byte-for-byte copy replacing the target (through a temporary file and a rename).
bool CopyFile(std::string_view from, std::string_view to);

// Size in bytes; -1 when the file does not exist or cannot be examined.
std::int64_t FileSize(std::string_view path);

// Whether anything exists at the path.
bool PathExists(std::string_view path);

bool RemoveFile(std::string_view path);

}  // namespace bj
