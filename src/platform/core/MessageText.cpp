/*
 * Makes outside text fit on one line by escaping it byte by byte; both public functions share one
 * helper and differ only in the quotes.
 */
#include "platform/core/MessageText.h"

namespace zt {

namespace {

void appendEscaped(std::string& out, std::string_view text, char quote) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes below
    // 0x20.
    auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\\': out += "\\\\"; continue;
      default: break;
    }
    // A quote of '\0' means none; without that test a zero byte would match it and miss the hex
    // form "\x00".
    if (quote != '\0' && ch == quote) {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += ch;
    }
  }
}

}  // namespace

std::string quotedText(std::string_view text, char quote) {
  std::string out;
  out.reserve(text.size() + 2);
  out += quote;
  appendEscaped(out, text, quote);
  out += quote;
  return out;
}

std::string oneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendEscaped(out, text, '\0');
  return out;
}

}  // namespace zt
