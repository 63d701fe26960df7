#include "platform/md5.h"

#include <openssl/evp.h>

namespace bj {

Text Md5Hex(std::span<const std::uint8_t> data) {
  const EVP_MD* md5 = EVP_md5();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (md5 == nullptr || EVP_Digest(data.data(), data.size(), digest, &length, md5, nullptr) != 1 ||
      length != 16) {
    return {};
  }
  constexpr char kDigits[] = "0123456789ABCDEF";
  Text hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 15]);
  }
  return hex;
}

}  // namespace bj
