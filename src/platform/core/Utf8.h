#pragma once
// UTF-8 as the program accepts it: what is stored, sent or shown must be valid text, since the
// JSON writer and the font renderer refuse anything else.
#include <cstddef>
#include <string_view>

namespace zt {

/// The length (1 to 4) of the valid UTF-8 sequence starting at byte `i` of `text`, or 0 when none
/// starts there: a stray continuation byte, a cut-off sequence, an overlong form, a surrogate or a
/// point past U+10FFFF.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);

/// Whether all of `text` is valid UTF-8.
bool isValidUtf8(std::string_view text);

}  // namespace zt
