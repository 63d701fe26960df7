/*
 * Turns a stored caption back into text: the last nine characters are compared with a slice of the
 * key's MD5 digest, and only on a match is the rest read as hex and unmasked byte by byte.
 */
#include "main/preview/caption.h"

#include <algorithm>

#include "platform/md5.h"

namespace bj::preview {

namespace {

constexpr std::size_t kSuffixLength = 9;
constexpr std::size_t kSuffixStart = 2;  // the digest's characters 3 to 11

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

std::int64_t HexValue(std::string_view digits) {
  std::uint64_t value = 0;
  // "1F" gives 1 * 16 + 15 = 31; the sum is unsigned because signed overflow would be undefined.
  for (const char c : digits) value = value * 16 + static_cast<std::uint64_t>(DigitValue(c));
  return static_cast<std::int64_t>(value);
}

Bytes HexToBytes(std::string_view digits) {
  Bytes bytes;
  bytes.reserve((digits.size() + 1) / 2);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(HexValue(digits.substr(i, 2)) & 0xFF));
  }
  return bytes;
}

Text MakeCaption(std::string_view stored, std::string_view key) {
  // With fewer than nine characters the body length is 0, which keeps substr in range.
  const std::size_t bodyLength = stored.size() - std::min(stored.size(), kSuffixLength);
  const std::string_view suffix = stored.substr(bodyLength);
  const Text digest =
      Md5Hex(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
  const std::string_view expected =
      digest.empty() ? std::string_view() : std::string_view(digest).substr(kSuffixStart, kSuffixLength);
  if (suffix != expected) return {};
  Text caption;
  for (const std::uint8_t byte : HexToBytes(stored.substr(0, bodyLength))) {
    const auto plain = static_cast<char>(byte ^ kCaptionMask);
    // A byte equal to the mask becomes NUL and ends the caption there.
    if (plain == '\0') break;
    caption.push_back(plain);
  }
  return caption;
}

}  // namespace bj::preview
