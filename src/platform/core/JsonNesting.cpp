/*
 * Scans the text once, without recursion, counting open brackets outside strings, and words the
 * offset found as an error.
 */
#include "platform/core/JsonNesting.h"

#include <string>

namespace zt {

std::optional<size_t> jsonTooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character cannot end the string
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With 256 levels open, the next opener makes depth 257 and its own offset is returned.
      if (++depth > kJsonMaxNesting) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

std::string jsonTooDeepText(size_t offset) {
  return "nests deeper than " + std::to_string(kJsonMaxNesting) + " levels (byte " + std::to_string(offset) + ")";
}

}  // namespace zt
