/*
 * Searches, splits, fills and converts program texts, which are held as GB18030 bytes. Scanning
 * steps by whole characters, because the second byte of a two-byte character can equal an ASCII
 * character and a plain byte search would match inside it. Conversion to and from UTF-8 goes
 * through iconv and yields no value when the input is malformed.
 */
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <limits>
#include <memory>

namespace bj {

// pos must lie inside s. A lead byte at the very end counts as one byte, so stepping cannot pass
// the end. A four-byte character such as 81 30 81 30 is walked as two steps of 2.
std::size_t CharStep(std::string_view s, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (lead >= 0x81 && lead <= 0xFE && pos + 1 < s.size()) return 2;
  return 1;
}

namespace {

// The search proper; start must be a character start. Splitting and replacing resume
// right after a match, which is a character start too, so they never rescan the text
// from its beginning.
std::size_t FindFromCharStart(std::string_view haystack, std::string_view needle,
                              std::size_t start) {
  // An empty needle must count as not found: the split and replace loops advance by its length and
  // would never end.
  if (needle.empty()) return std::string_view::npos;
  for (std::size_t pos = start; pos < haystack.size(); pos += CharStep(haystack, pos)) {
    // In the bytes 81 7C a search for '|' (7C) finds nothing, since pos goes from 0 straight to 2.
    if (haystack.compare(pos, needle.size(), needle) == 0) return pos;
  }
  return std::string_view::npos;
}

}  // namespace

std::size_t FindText(std::string_view haystack, std::string_view needle, std::size_t from) {
  std::size_t pos = 0;
  while (pos < from && pos < haystack.size()) pos += CharStep(haystack, pos);
  return FindFromCharStart(haystack, needle, pos);
}

bool ContainsText(std::string_view haystack, std::string_view needle) {
  return FindText(haystack, needle) != std::string_view::npos;
}

// The pieces point into s, which must outlive them.
std::vector<std::string_view> SplitText(std::string_view s, std::string_view sep) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t at = FindFromCharStart(s, sep, 0); at != std::string_view::npos;
       at = FindFromCharStart(s, sep, start)) {
    pieces.push_back(s.substr(start, at - start));
    start = at + sep.size();
  }
  // "a|b|" split at "|" gives a and b with no empty piece at the end, while "a||b" keeps the empty
  // one in the middle.
  if (start < s.size()) pieces.push_back(s.substr(start));
  return pieces;
}

Text ReplaceText(std::string_view s, std::string_view from, std::string_view to) {
  Text out;
  out.reserve(s.size());
  std::size_t start = 0;
  for (std::size_t at = FindFromCharStart(s, from, 0); at != std::string_view::npos;
       at = FindFromCharStart(s, from, start)) {
    out.append(s.substr(start, at - start));
    // The search goes on in s, so inserted text is never replaced again: a to aa turns aba into
    // aabaa.
    out.append(to);
    start = at + from.size();
  }
  out.append(s.substr(start));
  return out;
}

namespace {

// Full-width forms read as their ASCII counterparts: digits A3B0-A3B9, '+' A3AB,
// '-' A3AD, and the full-width space A1A1.
Text NormaliseFullWidth(std::string_view s) {
  Text out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t step = CharStep(s, i);
    if (step == 2) {
      const auto a = static_cast<unsigned char>(s[i]);
      const auto b = static_cast<unsigned char>(s[i + 1]);
      if (a == 0xA3 && b >= 0xB0 && b <= 0xB9) {
        out.push_back(static_cast<char>('0' + (b - 0xB0)));
      } else if (a == 0xA3 && b == 0xAB) {
        out.push_back('+');
      } else if (a == 0xA3 && b == 0xAD) {
        out.push_back('-');
      } else if (a == 0xA1 && b == 0xA1) {
        out.push_back(' ');
      } else {
        out.append(s.substr(i, 2));
      }
    } else {
      out.push_back(s[i]);
    }
    i += step;
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

Text FillPlaces(std::string_view text, std::initializer_list<std::string_view> fills) {
  Text out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t step = CharStep(text, pos);
    const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
    // With two fills, %3 is copied as it stands, and %10 is place 1 followed by a 0. Fills go
    // straight to the output, so a %2 inside a fill stays.
    if (text[pos] == '%' && next >= '1' && static_cast<std::size_t>(next - '1') < fills.size()) {
      out += fills.begin()[next - '1'];
      pos += 2;
      continue;
    }
    out.append(text.substr(pos, step));
    pos += step;
  }
  return out;
}

std::int32_t TextToInt(std::string_view raw) {
  const Text s = NormaliseFullWidth(raw);
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // 2147483648, one above the largest result, so that negation can still reach the smallest,
  // -2147483648.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  // Stops at the first character that is no digit: 12px gives 12, and a text without digits gives
  // 0.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    if (value > kLimit) value = kLimit;  // saturate; the clamp below finishes the job
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

Text IntToText(std::int64_t value) { return std::to_string(value); }

namespace {

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle OpenConverter(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return IconvHandle(cd);
}

std::optional<std::string> Convert(const IconvHandle& handle, std::string_view in) {
  if (!handle) return std::nullopt;
  auto cd = static_cast<iconv_t>(handle.get());
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset shift state
  std::string out(in.size() * 2 + 16, '\0');
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  std::size_t used = 0;
  while (inLeft > 0) {
    char* outPtr = out.data() + used;
    std::size_t outLeft = out.size() - used;
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    used = out.size() - outLeft;
    if (rc != static_cast<std::size_t>(-1)) break;
    if (errno != E2BIG) return std::nullopt;  // invalid or incomplete sequence
    // iconv has moved inPtr past what it converted, and used counts what it wrote, so the next
    // round continues from there. outPtr is taken anew because the resize may move the buffer.
    out.resize(out.size() * 2);
  }
  out.resize(used);
  return out;
}

}  // namespace

std::optional<std::string> Utf8FromText(std::string_view text) {
  // A converter carries state and must not be used by two threads at once, so each thread opens
  // its own and keeps it.
  thread_local const IconvHandle handle = OpenConverter("UTF-8", "GB18030");
  return Convert(handle, text);
}

std::optional<Text> TextFromUtf8(std::string_view utf8) {
  thread_local const IconvHandle handle = OpenConverter("GB18030", "UTF-8");
  return Convert(handle, utf8);
}

}  // namespace bj
