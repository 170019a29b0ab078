#pragma once
// JSON documents for asset loaders, with parse errors reduced to one line.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zt {

/// The document in `text`, or nothing with `error` set to "FILE: invalid JSON: ..." (the
/// parser's line and column included).
std::optional<nlohmann::ordered_json> parseJsonText(std::string_view text, std::string_view fileName, std::string& error);

}  // namespace zt
