#pragma once
// Where a run finds the game's assets: an installed game keeps them in ../share/zantor beside its
// program, a build runs on the assets of the tree it was built from, and ZANTOR_ASSETS serves a
// program that has neither (moved elsewhere, or unpacked without its share folder).
#include <filesystem>
#include <optional>
#include <string>

/// The places to look for assets, in order, and the search over them.
struct AssetSearch {
  /// The running program's own file.
  std::filesystem::path program;
  /// The directory the build tree puts its programs in.
  std::filesystem::path buildDir;
  /// The assets of that build tree (the source tree's assets folder).
  std::filesystem::path buildAssets;
  /// The value of ZANTOR_ASSETS; nullopt when it is not set.
  std::optional<std::string> environment;

  /// This process: its own file (/proc/self/exe), the build tree it was compiled in, ZANTOR_ASSETS.
  static AssetSearch forThisProgram();

  /// The first of: PROGRAM_DIR/../share/zantor; the build tree's assets when the program sits in
  /// that build tree's program directory; ZANTOR_ASSETS. A place counts when it holds
  /// scenes/build.json. Nothing found: nullopt, and `error` is one line naming every place tried.
  std::optional<std::filesystem::path> find(std::string& error) const;
};
