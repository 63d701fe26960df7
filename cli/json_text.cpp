/*
 * Checks UTF-8 and writes bytes as JSON strings. Both public functions walk the input with
 * Utf8CharLength, whose 0 means that no valid character begins at that byte: IsValidUtf8 stops
 * there, while AppendJsonString writes a replacement and goes on.
 */
#include "cli/json_text.h"

#include <cstdint>
#include <cstdio>

namespace bj::cli {

namespace {

// Length of the valid UTF-8 character at pos, 0 when none begins there (overlong
// forms, surrogates and values past U+10FFFF are not valid).
std::size_t Utf8CharLength(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t low = 0;
  std::uint32_t value = 0;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, low = 0x80, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, low = 0x800, value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, low = 0x10000, value = lead & 0x07;
  } else {
    return 0;
  }
  if (pos + length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: E4 B8 AD goes from 0x4 to 0x138 to 0x4E2D.
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  // E0 80 80 gives 0, below 0x800, and is refused as overlong.
  if (value < low || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t length = Utf8CharLength(bytes, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

void AppendJsonString(std::string& out, std::string_view bytes) {
  out += '"';
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t length = Utf8CharLength(bytes, pos);
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      // Skips one byte only, so a valid character right after it survives: FF 41 becomes U+FFFD
      // and "A", and a cut-off E4 B8 becomes two U+FFFD.
      ++pos;
      continue;
    }
    const char c = bytes[pos];
    if (length > 1) {
      out.append(bytes.substr(pos, length));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      out += escape;
    } else {
      out += c;
    }
    pos += length;
  }
  out += '"';
}

}  // namespace bj::cli
