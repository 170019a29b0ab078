// zantor-level-check [--without-dash] [FILE...]: checks story levels without a player (all shipped
// levels when no file is named). One line per problem; exit 0 when every level holds, 1 when one
// does not, 2 for a bad command line or no assets. With --without-dash it asks one question
// instead: one line for each level whose exit a player who never dashes cannot reach, exit 1 when
// there is one. The assets are found as the game finds them.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/AssetSearch.h"
#include "level-check/LevelCheck.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = "usage: zantor-level-check [--without-dash] [FILE...]";

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> files;
  bool withoutDash = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage << "\nChecks story levels (all of assets/scenes/level1..6 when no file is named).\n"
                << "--without-dash: lists the levels whose exit cannot be reached without dashing.\n";
      return 0;
    }
    if (arg == "--without-dash") {
      withoutDash = true;
      continue;
    }
    if (!arg.empty() && arg[0] == '-') {
      std::cerr << "zantor-level-check: unknown option " << arg << "\n" << kUsage << "\n";
      return 2;
    }
    files.emplace_back(arg);
  }
  std::string error;
  auto assets = AssetSearch::forThisProgram().find(error);
  if (!assets) {
    std::cerr << "zantor-level-check: " << error << "\n";
    return 2;
  }
  if (files.empty())
    for (int n = 1; n <= 6; ++n) files.push_back(*assets / "scenes" / ("level" + std::to_string(n) + ".json"));
  bool allHold = true;
  for (const auto& file : files) {
    if (level_check::levelNumberOf(file) == 0) {
      std::cerr << "zantor-level-check: " << file.string() << " is not named levelN.json (N from 1 to 6)\n";
      return 2;
    }
    auto lines = withoutDash ? level_check::checkWithoutDash(file, *assets) : level_check::checkLevel(file, *assets);
    for (const auto& line : lines) {
      std::cout << line << "\n";
      allHold = false;
    }
  }
  return allHold ? 0 : 1;
}
