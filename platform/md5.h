// MD5 digests as the preview's caption check writes them.
#pragma once

#include <cstdint>
#include <span>

#include "platform/text.h"

namespace bj {

// The digest as 32 upper-case hexadecimal digits (libmd's MD5: a small library that
// costs the program's start nothing, where a general cryptography library's loading
// alone would take milliseconds).
Text Md5Hex(std::span<const std::uint8_t> data);

}  // namespace bj
