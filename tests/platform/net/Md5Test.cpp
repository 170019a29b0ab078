#include "platform/net/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Md5Case {
  std::string input;
  std::string digest;
};

// The test suite of RFC 1321, appendix A.5.
const Md5Case kRfc1321Cases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, Rfc1321TestSuite) {
  for (const auto& c : kRfc1321Cases) {
    EXPECT_EQ(zt::md5Hex(c.input), c.digest) << "input \"" << c.input << "\"";
  }
}

TEST(Md5, HashesEveryByteIncludingNulAndHighBytes) {
  // A string_view over embedded NUL and non-ASCII bytes must be hashed whole, not up to the NUL.
  const std::string bytes("a\0b\xff", 4);
  EXPECT_EQ(zt::md5Hex(bytes), "0dd4df5b5be53b9566c53387ec9a7bac");
  EXPECT_NE(zt::md5Hex(bytes), zt::md5Hex("a"));
}

TEST(Md5, KeepsLeadingZeroDigits) {
  // The digest of "363" begins with the byte 0x00: each byte must still give two digits.
  EXPECT_EQ(zt::md5Hex("363"), "00411460f7c92d2124a67ea0f4cb5f85");
}

}  // namespace
