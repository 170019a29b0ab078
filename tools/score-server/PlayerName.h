#pragma once
// Which player names the service stores. The list is served as text with tabs and line feeds
// between fields, and whatever a name holds reaches every reader of the list.
#include <cstddef>
#include <string_view>

namespace scoreserver {

/// Longest accepted player name, in bytes of its UTF-8 text.
inline constexpr std::size_t kMaxNameBytes = 64;

/// Whether `name` may be stored: 1 to kMaxNameBytes bytes of UTF-8 text without control
/// characters (C0, DEL and C1, which could forge rows of the list) and without the bidirectional
/// embeddings, overrides, isolates and marks (U+202A to U+202E, U+2066 to U+2069, U+200E, U+200F,
/// U+061C), which make a name show in another order than it is written and can turn the rows
/// after it around.
bool isAcceptableName(std::string_view name);

}  // namespace scoreserver
