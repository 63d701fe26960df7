// JSON strings for the JSON Lines output. Every string written is valid JSON whatever
// bytes it is given: a byte that begins no valid UTF-8 character becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace bj::cli {

bool IsValidUtf8(std::string_view bytes);

// Appends bytes as a quoted JSON string.
void AppendJsonString(std::string& out, std::string_view bytes);

}  // namespace bj::cli
