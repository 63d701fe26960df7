/*
 * Hashes the whole input in one pass and writes each digest byte high nibble first, so 0x3A
 * becomes the characters 3 and A.
 */
#include "platform/md5.h"

#include <md5.h>

namespace bj {

Text Md5Hex(std::span<const std::uint8_t> data) {
  MD5_CTX context;
  MD5Init(&context);
  MD5Update(&context, data.data(), data.size());
  std::uint8_t digest[MD5_DIGEST_LENGTH];
  MD5Final(digest, &context);
  constexpr char kDigits[] = "0123456789ABCDEF";
  Text hex;
  hex.reserve(2 * MD5_DIGEST_LENGTH);
  for (const std::uint8_t byte : digest) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 15]);
  }
  return hex;
}

}  // namespace bj
