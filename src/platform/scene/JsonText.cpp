#include "platform/scene/JsonText.h"

#include "platform/core/JsonNesting.h"

namespace zt {

std::optional<nlohmann::ordered_json> parseJsonText(std::string_view text, std::string_view fileName,
                                                    std::string& error) {
  if (auto deep = jsonTooDeepAt(text)) {
    error = std::string(fileName) + ": invalid JSON: " + jsonTooDeepText(*deep);
    return std::nullopt;
  }
  try {
    return nlohmann::ordered_json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors and numbers too large for a double (an out_of_range error) both end up here.
    // The library's message starts with an internal tag ("[json.exception.parse_error.101] ");
    // the rest names the position.
    std::string what = e.what();
    if (size_t tagEnd = what.find("] "); what.rfind("[json.exception", 0) == 0 && tagEnd != std::string::npos) {
      what.erase(0, tagEnd + 2);
    }
    for (char& c : what) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    error = std::string(fileName) + ": invalid JSON: " + what;
    return std::nullopt;
  }
}

void failJson(const std::string& path, const std::string& what) { throw JsonFormatError{path, what}; }

void rejectUnknownKeys(const nlohmann::ordered_json& object, const std::string& path,
                       std::initializer_list<std::string_view> known) {
  for (const auto& item : object.items()) {
    bool isKnown = false;
    for (std::string_view k : known) isKnown = isKnown || item.key() == k;
    if (!isKnown) failJson(path, "unknown key \"" + item.key() + "\"");
  }
}

}  // namespace zt
