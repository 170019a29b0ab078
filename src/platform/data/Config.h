#pragma once
// Configuration the game reads but no scene sets: service hosts, the score check suffix, advert
// unit ids, the cloud database address, the source-code page. Defaults live in
// assets/config/defaults.json; the user's config.json files override any of them.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

/// String settings by dotted key ("score.listHost").
class Config {
 public:
  /// Reads the defaults, then the user's overrides. A file that is not a JSON object of strings
  /// is skipped with one logged line naming the file and the problem.
  Config(const std::filesystem::path& defaultsFile, const std::filesystem::path& userFile);
  /// The same with several user files, read in order, so a value in a later one wins. A missing
  /// user file is no error.
  Config(const std::filesystem::path& defaultsFile, const std::vector<std::filesystem::path>& userFiles);
  /// An empty configuration.
  Config() = default;

  /// The value, or `fallback` when it is not set.
  std::string get(std::string_view key, std::string_view fallback = "") const;
  /// Whether the key is set to a non-empty value.
  bool has(std::string_view key) const;
  /// Sets a value (tests, command-line overrides).
  void set(std::string_view key, std::string value);

 private:
  void readFile(const std::filesystem::path& file, bool required);
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace zt
