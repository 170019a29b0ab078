#pragma once
// JSON documents for asset loaders, with parse errors reduced to one line.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zt {

/// The document in `text`, or nothing with `error` set to "FILE: invalid JSON: ..." (the
/// parser's line and column included).
std::optional<nlohmann::ordered_json> parseJsonText(std::string_view text, std::string_view fileName,
                                                    std::string& error);

/// A fault at a place in a loaded document ("states[2].fps"), thrown inside a loader and turned
/// into its one-line error there.
struct JsonFormatError {
  std::string path;
  std::string what;
};

/// Throws a `JsonFormatError`.
[[noreturn]] void failJson(const std::string& path, const std::string& what);

/// Throws for the first key of `object` that is not among `known`.
void rejectUnknownKeys(const nlohmann::ordered_json& object, const std::string& path,
                       std::initializer_list<std::string_view> known);

}  // namespace zt
