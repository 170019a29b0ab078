/*
 * Walks a name one UTF-8 sequence at a time, decodes each to its code point and refuses the name
 * at the first broken, control or text-direction character.
 */
#include "score-server/PlayerName.h"

#include "platform/core/Utf8.h"

#include <cstdint>

namespace scoreserver {

namespace {

// The code point of the valid sequence of `length` bytes at `text[i]`.
std::uint32_t codePointAt(std::string_view text, std::size_t i, std::size_t length) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i + k])); };
  // The lead byte gives its low bits and each following byte six more: C3 A9 becomes 3 << 6 |
  // 0x29, which is E9.
  switch (length) {
    case 1: return byte(0);
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
  }
}

bool isControl(std::uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool isBidiFormatting(std::uint32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

}  // namespace

bool isAcceptableName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = zt::utf8SequenceLength(name, i);
    // A length of zero has to end the loop here, as i would never advance.
    if (length == 0) return false;
    const std::uint32_t c = codePointAt(name, i, length);
    if (isControl(c) || isBidiFormatting(c)) return false;
    i += length;
  }
  return true;
}

}  // namespace scoreserver
