#pragma once
// The player's own directories, found by the XDG base directory rules, so stored data and the
// configuration land where a Linux desktop expects them and survive an uninstall of the game.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

/// Where a player's data and configuration live.
struct UserDirs {
  /// Reads one environment variable; nullopt when it is not set.
  using Lookup = std::function<std::optional<std::string>(const char* name)>;

  /// Stored settings and other data: $XDG_DATA_HOME/zantor, else ~/.local/share/zantor, else
  /// ./zantor-data when there is no home either.
  std::filesystem::path data;
  /// The user's config.json: $XDG_CONFIG_HOME/zantor, else ~/.config/zantor; empty when there is no
  /// home either.
  std::filesystem::path config;

  /// From `lookup`. An XDG variable that is empty or holds a relative path counts as not set, as
  /// the rules say.
  static UserDirs from(const Lookup& lookup);
  /// From this process's environment.
  static UserDirs fromEnvironment();
};
