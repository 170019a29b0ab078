#include "platform/net/Md5.h"

#include <md5.h>

#include <cstdint>

namespace zt {

std::string md5Hex(std::string_view bytes) {
  // BSD's libmd, the same code on the desktop and in the browser, so a check value made on one is
  // the value the other makes.
  MD5_CTX context;
  MD5Init(&context);
  MD5Update(&context, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  uint8_t digest[MD5_DIGEST_LENGTH];
  MD5Final(digest, &context);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * MD5_DIGEST_LENGTH);
  for (uint8_t byte : digest) {
    hex.push_back(kHex[byte >> 4]);
    hex.push_back(kHex[byte & 0x0F]);
  }
  return hex;
}

}  // namespace zt
