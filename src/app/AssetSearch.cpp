/*
 * Picks the folder the game reads its assets from, testing candidates in a fixed order for
 * scenes/build.json. forThisProgram gathers the candidates from the process, the compiled-in paths
 * and the environment; find stops at the first hit and notes each folder it tested for the error
 * line.
 */
#include "app/AssetSearch.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool holdsAssets(const fs::path& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_regular_file(dir / "scenes" / "build.json", ec);
}

bool sameDir(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, ec);
}

}  // namespace

AssetSearch AssetSearch::forThisProgram() {
  AssetSearch search;
  std::error_code ec;
  // On failure the path stays empty, and find then skips both places that depend on the program's
  // folder.
  search.program = fs::read_symlink("/proc/self/exe", ec);
  search.buildDir = ZANTOR_BUILD_DIR;
  search.buildAssets = ZANTOR_ASSET_DIR;
  if (const char* env = std::getenv("ZANTOR_ASSETS")) search.environment = env;
  return search;
}

std::optional<fs::path> AssetSearch::find(std::string& error) const {
  std::vector<fs::path> tried;
  auto consider = [&](const fs::path& dir) {
    tried.push_back(dir);
    return holdsAssets(dir);
  };
  fs::path programDir = program.parent_path();
  if (!programDir.empty()) {
    // For /usr/bin/zantor this is /usr/share/zantor.
    fs::path installed = (programDir.parent_path() / "share" / "zantor").lexically_normal();
    if (consider(installed)) return installed;
  }
  // Compares the directories themselves, so a symlinked path to the build folder still matches.
  if (sameDir(programDir, buildDir) && consider(buildAssets)) return buildAssets;
  if (environment && !environment->empty() && consider(*environment)) {
    std::error_code ec;
    fs::path absolute = fs::absolute(*environment, ec);
    return ec ? fs::path(*environment) : absolute;
  }

  std::string places;
  for (const auto& dir : tried) places += (places.empty() ? "" : ", ") + dir.string();
  error = "no game assets found: ";
  error += places.empty() ? "the program's own folder is unknown" : "no scenes/build.json in " + places;
  if (!environment || environment->empty()) error += "; set ZANTOR_ASSETS to the game's assets folder";
  return std::nullopt;
}
