// Reads the includes of every source file: the engine's modules include only the modules below
// them, the engine never includes the game, and the game names a header's module when it includes
// one of the engine's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ZANTOR_SOURCE_DIR is a macro supplied by the build, so these tests read the source tree itself,
// which must be present where they run.
const fs::path kSource = fs::path(ZANTOR_SOURCE_DIR) / "src";

// What each module may include besides itself; docs/architecture.md draws the same picture.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"core", {}},
    {"scene", {"core"}},
    {"data", {"core"}},
    {"physics", {"core"}},
    {"net", {"core"}},
    {"audio", {"core", "scene"}},
    {"render", {"core", "scene"}},
    {"ui", {"core", "scene", "physics", "render"}},
    {"sdk", {"core", "scene", "data", "net", "ui"}},
    {"video", {"core", "scene", "data", "physics", "render", "ui"}},
};

// One quoted include: the file holding it, its line counted from 1, and the text between the
// quotes exactly as written.
struct Include {
  fs::path file;
  int line;
  std::string target;
};

// Reads the .h and .cpp files at any depth, line by line, and skips angle-bracket includes. The
// folder must exist, because the iterator throws otherwise.
std::vector<Include> includesUnder(const fs::path& dir) {
  // Compiled once and shared by later calls. The "re" delimiter is needed because the pattern
  // itself contains )" and would end a plain raw string early.
  static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
      ++number;
      std::smatch m;
      if (std::regex_search(text, m, quoted)) out.push_back({entry.path(), number, m[1]});
    }
  }
  return out;
}

std::string where(const Include& inc) {
  return fs::relative(inc.file, kSource).string() + ":" + std::to_string(inc.line) + " includes " + inc.target;
}

// "platform/ui/Button.h" gives "ui"; a header at the platform's root gives "".
std::string moduleOf(const std::string& platformPath) {
  // The path must begin with "platform/", which callers check first. "platform/ui/Button.h" leaves
  // "ui/Button.h", whose slash at index 2 gives "ui".
  auto rest = platformPath.substr(std::string("platform/").size());
  auto slash = rest.find('/');
  return slash == std::string::npos ? "" : rest.substr(0, slash);
}

// Goes from the folders to the table, while the next test goes from the table to the folders.
TEST(ModuleIncludes, EveryModuleIsKnownAndHasItsReadme) {
  for (const auto& entry : fs::directory_iterator(kSource / "platform")) {
    if (!entry.is_directory()) continue;
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(kMayInclude.count(name)) << "platform/" << name << " is not in the module table";
    EXPECT_TRUE(fs::is_regular_file(entry.path() / "README.md")) << "platform/" << name << " has no README.md";
  }
}

TEST(ModuleIncludes, ModulesIncludeOnlyModulesBelowThem) {
  for (const auto& [module, allowed] : kMayInclude) {
    for (const auto& inc : includesUnder(kSource / "platform" / module)) {
      // ASSERT, because moduleOf cuts off the prefix without looking at it.
      ASSERT_EQ(inc.target.rfind("platform/", 0), 0u) << where(inc) << ": the engine includes only its own headers";
      std::string target = moduleOf(inc.target);
      // The table is not followed transitively: sdk may include ui, and ui may include render, but
      // an sdk file including a render header fails.
      EXPECT_TRUE(target == module || allowed.count(target)) << where(inc);
    }
  }
}

TEST(ModuleIncludes, GameAndRunnerNameTheModuleOfEngineHeaders) {
  for (const char* folder : {"app", "maze", "ghosts", "screens", "story", "services"}) {
    if (!fs::exists(kSource / folder)) continue;
    for (const auto& inc : includesUnder(kSource / folder)) {
      if (inc.target.rfind("platform/", 0) != 0) continue;
      std::string module = moduleOf(inc.target);
      // A header at the platform's root gives "", which is not in the table, so the one permitted
      // root header is named here.
      EXPECT_TRUE(kMayInclude.count(module) || inc.target == "platform/PlatformComponents.h") << where(inc);
    }
  }
}

}  // namespace
