#include "worker/base64.h"

#include <array>

namespace bj::worker {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kNotInAlphabet = -1;

constexpr std::array<int, 256> MakeIndex() {
  std::array<int, 256> index{};
  index.fill(kNotInAlphabet);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    index[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  }
  return index;
}

constexpr std::array<int, 256> kIndex = MakeIndex();

}  // namespace

Text Base64Encode(std::span<const std::uint8_t> bytes) {
  Text out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const unsigned b0 = bytes[i];
    const unsigned b1 = left > 1 ? bytes[i + 1] : 0;
    const unsigned b2 = left > 2 ? bytes[i + 2] : 0;
    out.push_back(kAlphabet[b0 >> 2]);
    out.push_back(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
    out.push_back(left > 1 ? kAlphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=');
    out.push_back(left > 2 ? kAlphabet[b2 & 63] : '=');
  }
  return out;
}

Bytes Base64Decode(std::string_view raw) {
  const Text text = ReplaceText(ReplaceText(ReplaceText(raw, " ", ""), "　", ""), "\r\n", "");
  Bytes out;
  out.reserve((text.size() + 3) / 4 * 3);
  // A group that stops early keeps the previous group's values in its later
  // positions; they only shape bytes that are dropped (or, before the last group,
  // bytes of a text that was no encoded job anyway).
  std::array<unsigned, 4> values{};
  int stoppedAt = 4;  // position (0-based) where the last group's reading stopped
  for (std::size_t group = 0; group < text.size(); group += 4) {
    stoppedAt = 4;
    for (int j = 0; j < 4; ++j) {
      const std::size_t at = group + static_cast<std::size_t>(j);
      const auto byte = at < text.size() ? static_cast<unsigned char>(text[at]) : 'A';
      if (kIndex[byte] == kNotInAlphabet) {
        values[static_cast<std::size_t>(j)] = byte;
        stoppedAt = j;
        break;
      }
      values[static_cast<std::size_t>(j)] = static_cast<unsigned>(kIndex[byte]);
    }
    const auto [p, q, r, s] = values;
    out.push_back(static_cast<std::uint8_t>((p << 2) | (q >> 4)));
    out.push_back(static_cast<std::uint8_t>((q << 4) | (r >> 2)));
    out.push_back(static_cast<std::uint8_t>((r << 6) | s));
  }
  // One padding character leaves two bytes of the last group, two leave one. A group
  // that stops at its first or second character gives no byte at all, rather than
  // eating into the group before it.
  if (!out.empty() && stoppedAt < 4) {
    const std::size_t drop = stoppedAt < 2 ? 3 : static_cast<std::size_t>(4 - stoppedAt);
    out.resize(out.size() - drop);
  }
  return out;
}

}  // namespace bj::worker
