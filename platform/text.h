// Texts: every text the program holds is a GB18030 byte string.
// Scanning steps over multi-byte characters whole, so a trail byte that happens to
// equal '|', '\\' or '\t' is never taken for that character.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace bj {

using Text = std::string;                 // GB18030 bytes
using Bytes = std::vector<std::uint8_t>;  // length-counted bytes

// Length of the step that starts at pos: 2 for a lead byte 0x81-0xFE followed by
// another byte, else 1. (A four-byte GB18030 sequence is two such steps.)
std::size_t CharStep(std::string_view s, std::size_t pos);

// First position >= from, at a character start, where needle begins; npos if none.
std::size_t FindText(std::string_view haystack, std::string_view needle, std::size_t from = 0);
bool ContainsText(std::string_view haystack, std::string_view needle);

// Splits at sep (tested only at character starts). An empty piece in front of a
// separator is kept; an empty piece after the last separator is dropped; an empty
// text gives no pieces. The pieces point into s, so s must outlive them.
std::vector<std::string_view> SplitText(std::string_view s, std::string_view sep);
// A temporary text would be gone before its pieces are read: such a call does not compile.
template <typename Temporary>
  requires(std::same_as<std::remove_cvref_t<Temporary>, Text> &&
           !std::is_lvalue_reference_v<Temporary>)
std::vector<std::string_view> SplitText(Temporary&& s, std::string_view sep) = delete;

// Replaces every occurrence of from (at character starts, left to right) by to.
Text ReplaceText(std::string_view s, std::string_view from, std::string_view to);

// A translated text's places filled: each %1 to %9 (at character starts) that has a
// fill is replaced by it, in one pass, so that a fill's own "%2" stays as it is.
Text FillPlaces(std::string_view text, std::initializer_list<std::string_view> fills);

// The text-to-integer rule: full-width digits, signs and the full-width space read as
// ASCII; leading white space skipped; optional sign; digits up to the first non-digit.
// No number gives 0; values beyond the 32-bit range clamp to it.
std::int32_t TextToInt(std::string_view s);

// Signed decimal, no leading zeros.
Text IntToText(std::int64_t value);

// Conversion at the two edges (file system and Qt). Empty optional when the input is
// not valid in its encoding.
std::optional<std::string> Utf8FromText(std::string_view text);
std::optional<Text> TextFromUtf8(std::string_view utf8);

}  // namespace bj
