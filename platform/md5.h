// MD5 digests as the preview's caption check writes them.
#pragma once

#include <cstdint>
#include <span>

#include "platform/text.h"

namespace bj {

// The digest as 32 upper-case hexadecimal digits; empty when the digest cannot be made
// (for instance an OpenSSL configured to refuse MD5).
Text Md5Hex(std::span<const std::uint8_t> data);

}  // namespace bj
