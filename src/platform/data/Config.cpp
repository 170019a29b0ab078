/*
 * Fills one string map from JSON files read in order, so a later file replaces only the keys it
 * repeats. Both constructors here end in `readFile`, which merges a file once all its entries have
 * passed. Lookups use that map alone, and `set` writes straight into it.
 */
#include "platform/data/Config.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/JsonNesting.h"
#include "platform/core/Log.h"

namespace zt {

Config::Config(const std::filesystem::path& defaultsFile, const std::filesystem::path& userFile)
    : Config(defaultsFile, std::vector<std::filesystem::path>{userFile}) {}

Config::Config(const std::filesystem::path& defaultsFile, const std::vector<std::filesystem::path>& userFiles) {
  readFile(defaultsFile, true);
  for (const auto& file : userFiles) readFile(file, false);
}

void Config::readFile(const std::filesystem::path& file, bool required) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (required) warn("Configuration " + file.string() + " cannot be read; using built-in empty settings");
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (auto deep = jsonTooDeepAt(text.str())) {
    warn("Configuration " + file.string() + " " + jsonTooDeepText(*deep) + "; ignored");
    return;
  }
  // With exceptions turned off, a syntax error yields a discarded value, which the next check
  // catches.
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    warn("Configuration " + file.string() + " is not a JSON object; ignored");
    return;
  }
  // Entries gather here first, so {"a": "1", "b": 2} adds neither key.
  std::map<std::string, std::string, std::less<>> read;
  for (auto& [key, value] : doc.items()) {
    // Skipped before the type check, so these entries may hold any JSON value.
    if (key.rfind("//", 0) == 0) continue;  // documentation entries
    if (!value.is_string()) {
      warn("Configuration " + file.string() + ": \"" + key + "\" must be a string; file ignored");
      return;
    }
    read[key] = value.get<std::string>();
  }
  for (auto& [key, value] : read) values_[key] = value;
}

std::string Config::get(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string(fallback) : it->second;
}

// A key overridden with "" counts as unset here, yet `get` returns that "" and not its fallback.
bool Config::has(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() && !it->second.empty();
}

void Config::set(std::string_view key, std::string value) { values_[std::string(key)] = std::move(value); }

}  // namespace zt
