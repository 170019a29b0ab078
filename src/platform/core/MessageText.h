#pragma once
// Names and texts from outside the program (scene files, command lines, requests) put into a
// one-line message: a line feed or a stray quote inside them must not end or forge the line.
#include <string>
#include <string_view>

namespace zt {

/// `text` between `quote` characters, with the quote, the backslash and every control byte
/// written as an escape ("\n", "\t", "\r", "\\", "\'" or "\xNN"); other bytes stay as they are.
std::string quotedText(std::string_view text, char quote = '\'');

/// `text` with only its control bytes and backslashes escaped as `quoted` does, without quotes:
/// for file paths and library messages, which are shown bare.
std::string oneLine(std::string_view text);

}  // namespace zt
