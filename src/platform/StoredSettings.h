#pragma once
// The persistent key-value store of integers and strings, kept in one JSON file in the data
// directory ("settings.json"). Saving never leaves half a file behind; an unreadable file is moved
// aside, never silently overwritten.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zt {

/// Stored settings: has key, get/set integer and string, save.
class StoredSettings {
 public:
  /// Reads `dataDir`/settings.json when it exists. A file that cannot be read is renamed
  /// settings.json.unreadable-N and one line is logged; the store then starts empty.
  explicit StoredSettings(std::filesystem::path dataDir);

  bool hasKey(std::string_view key) const;
  /// The integer under `key`, or `fallback` when the key is missing or holds a string.
  int32_t getInt(std::string_view key, int32_t fallback = 0) const;
  /// The string under `key`, or `fallback` when the key is missing or holds an integer.
  std::string getString(std::string_view key, std::string_view fallback = "") const;
  void setInt(std::string_view key, int32_t value);
  void setString(std::string_view key, std::string value);
  void deleteKey(std::string_view key);
  /// Writes the store to disk: a temporary file, flushed, renamed over the old one. Logs one
  /// line and returns false when the disk refuses.
  bool save();
  /// Whether anything changed since the last save.
  bool dirty() const { return dirty_; }
  /// The file the store lives in.
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int32_t, std::string>;
  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

}  // namespace zt
