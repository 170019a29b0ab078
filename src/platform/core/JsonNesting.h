#pragma once
// How deep the JSON the game reads may nest. Readers that build or walk a value recurse once per
// level, so a file nested a hundred thousand deep would end the program by a stack overflow
// instead of being refused with its one-line error.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zt {

/// The deepest nesting of arrays and objects any JSON the game reads may have: far above what
/// its own files and its peers write, far below what a recursive reader's stack can take.
inline constexpr int kJsonMaxNesting = 256;

/// The byte offset of the first '[' or '{' outside a string that opens a level beyond
/// `kJsonMaxNesting`, or nothing when `text` stays within it. For a valid JSON text this is exact;
/// for an invalid one it is a guess, which the parser's own error then replaces.
std::optional<size_t> jsonTooDeepAt(std::string_view text);

/// "nests deeper than 256 levels (byte N)": the problem `jsonTooDeepAt` found, for a one-line error.
std::string jsonTooDeepText(size_t offset);

}  // namespace zt
