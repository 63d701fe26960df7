#include "platform/file_names.h"

namespace bj {

namespace {

// U+FFFD REPLACEMENT CHARACTER in GB18030.
constexpr std::string_view kReplacement = "\x84\x31\xA4\x37";

bool InRange(unsigned char c, unsigned char low, unsigned char high) {
  return c >= low && c <= high;
}

// The length of the GB18030 character that its shape says begins at pos: 1, 2 or 4;
// 0 when no character can begin there. The codec still decides whether it is one.
std::size_t Gb18030Length(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) {
    return pos + i < s.size() ? static_cast<unsigned char>(s[pos + i]) : 0;
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  if (!InRange(lead, 0x81, 0xFE)) return 0;
  const unsigned char second = byte(1);
  if (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE)) return 2;
  if (InRange(second, 0x30, 0x39) && InRange(byte(2), 0x81, 0xFE) && InRange(byte(3), 0x30, 0x39)) {
    return 4;
  }
  return 0;
}

}  // namespace

Text ReadableFileName(std::string_view systemName) {
  if (std::optional<Text> text = TextFromUtf8(systemName)) return std::move(*text);
  if (Utf8FromText(systemName)) return Text(systemName);
  Text readable;
  for (std::size_t pos = 0; pos < systemName.size();) {
    const std::size_t length = Gb18030Length(systemName, pos);
    if (length > 0 && Utf8FromText(systemName.substr(pos, length))) {
      readable.append(systemName.substr(pos, length));
      pos += length;
    } else {
      readable.append(kReplacement);
      ++pos;
    }
  }
  return readable;
}

}  // namespace bj
