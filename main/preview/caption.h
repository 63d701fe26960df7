// The caption the preview writes onto each redrawn picture. The program keeps it only
// in stored form: every byte combined with kCaptionMask and written as two hexadecimal
// digits, followed by a 9-character check that must agree with the MD5 digest of the
// caption key; when it does not, there is no caption.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace bj::preview {

// "【预览】 图片批量压缩效果示意，仅供参考" (39 GB18030 bytes) in stored form.
inline constexpr std::string_view kStoredCaption =
    "CAD5BFCFABABCAD44BA6D7ADC7AE91AAD4BAD2A09EBBCCD290A1D5B989C8C7D69DD2C2D9A5D4D7"
    "7A3CC6DA2";
inline constexpr std::string_view kCaptionKey = "5820379146";
inline constexpr std::uint8_t kCaptionMask = 0x6B;

// The caption text, or empty when the check suffix of stored does not agree with key.
Text MakeCaption(std::string_view stored, std::string_view key);

// Two digits per byte, the high half first; a last lone digit makes a byte of its own.
Bytes HexToBytes(std::string_view digits);

// The digits' value in base 16, either letter case; a character that is no hexadecimal
// digit counts as 0. Wraps rather than overflows on texts longer than 16 digits.
std::int64_t HexValue(std::string_view digits);

}  // namespace bj::preview
