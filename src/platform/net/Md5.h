#pragma once
// MD5 digests as text, for check values shared with web services (RFC 1321).
#include <string>
#include <string_view>

namespace zt {

/// Lowercase hexadecimal MD5 of the bytes: always 32 characters, in digest order.
/// MD5 is kept only because a peer's protocol fixes it; never use it to protect anything new.
std::string md5Hex(std::string_view bytes);

}  // namespace zt
