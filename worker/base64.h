// Base64 as the worker's command line carries it: the standard alphabet with "="
// padding and no line breaks when writing; when reading, the looser forms a person
// or a shell may produce (blanks, full-width blanks, CR LF pairs, a missing padding).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/text.h"

namespace bj::worker {

Text Base64Encode(std::span<const std::uint8_t> bytes);

// Never fails: characters outside the alphabet end the reading of their group of four,
// and the bytes they spoil in the last group are dropped.
Bytes Base64Decode(std::string_view text);

}  // namespace bj::worker
