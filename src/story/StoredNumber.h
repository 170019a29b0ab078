#pragma once
// The story's stored counts and records read the same careful way: a value the game cannot use is
// kept under a key of its own rather than lost, said once in the log, and left for the default.
#include <cstdint>
#include <optional>
#include <string_view>

namespace zt {
class StoredSettings;
}

/// The integer stored under `key` when it is one from `lowest` to `highest`; nothing when the key
/// is absent. Anything else found there (a text, a number out of range) is copied to
/// "`key`.unreadable-N", logged as `Stored "KEY" is VALUE, not WHAT; kept as "KEY.unreadable-N",
/// read as READ_AS`, and removed (the settings are saved), so the caller's default applies.
std::optional<int32_t> readStoredNumber(zt::StoredSettings& settings, std::string_view key, int32_t lowest,
                                        int32_t highest, std::string_view what, std::string_view readAs);
